#pragma once
#include <QDialog>

class QLabel;

namespace frame {

// The borderless start-up picture that opens the program's one connection.
// It connects once its picture is on the screen and closes as soon as the
// connection stands. Each attempt reads deploy.ini and ConnKind.ini again; a
// failed attempt says why and offers another try or leaving the program.
class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    // The reason of the last failed attempt (never holds the password).
    QString lastError() const { return m_lastError; }
    // True when the picture had been drawn before the first connection attempt.
    bool paintedBeforeConnecting() const { return m_paintedBeforeConnecting; }

public slots:
    // One connection attempt; accepts the dialog on success.
    void attempt();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_image;
    QString m_lastError;
    bool m_painted = false;
    bool m_paintedBeforeConnecting = false;
    bool m_attempted = false;

    void startConnecting();
};

} // namespace frame
