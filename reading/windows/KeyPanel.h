#pragma once
#include <QList>
#include <QWidget>

class QLabel;

namespace reading {

// The answer key at a glance: five columns titled "1--20" .. "81--100", twenty
// labels; label k shows the key codes 5k-4 .. 5k.
class KeyPanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyPanel(QWidget *parent = nullptr);
    // Shows a key line: its first examCodeLength + 1 characters (mark and exam code) are skipped.
    void showKey(const QString &keyLine, int examCodeLength);
    void clearKey();
    QString labelText(int k) const;

private:
    QList<QLabel *> m_labels;
};

} // namespace reading
