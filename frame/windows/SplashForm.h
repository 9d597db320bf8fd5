#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;

namespace frame {

// The borderless start-up picture that opens the program's one connection.
// Each attempt reads deploy.ini and ConnKind.ini again; a failed attempt says
// why and offers another try or leaving the program.
class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    // The reason of the last failed attempt (never holds the password).
    QString lastError() const { return m_lastError; }
    // True when the picture had been drawn before the first connection attempt.
    bool paintedBeforeConnecting() const { return m_paintedBeforeConnecting; }
    // How long the splash stays up at least, in milliseconds (tests shorten it).
    static void setMinimumShowTime(int ms) { s_minimumShowTime = ms; }

public slots:
    // One connection attempt; accepts the dialog on success.
    void attempt();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_image;
    QString m_lastError;
    bool m_started = false;
    bool m_painted = false;
    bool m_paintedBeforeConnecting = false;
    bool m_attempted = false;
    QElapsedTimer m_shown;
    static int s_minimumShowTime;
};

} // namespace frame
