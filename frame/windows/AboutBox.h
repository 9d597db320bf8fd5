#pragma once
#include <QWidget>

class QLabel;

namespace frame {

// The about box: product, sub-system, version and the supplier's contact data
// from corp_Info.ini beside the programs, and the picture corp.bmp/.gif/.jpg.
// Opened by MdiMainWindow::openAbout().
class Tfrm_AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_AboutBox(QWidget *parent = nullptr);

    // Hands the web address to the desktop when it is an http, https or mailto address.
    void openAddress();
    QString address() const { return m_http; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTexts();

    QLabel *m_link;
    QString m_http;
    bool m_placed = false;
};

} // namespace frame
