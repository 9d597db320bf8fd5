#pragma once
#include <QMessageBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace frame {

enum class MsgIcon { None, Information, Warning, Error, Question };

// What a message box showed; tests read these.
struct ShownMessage {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    QStringList buttons;
};

// Every message box of the suite goes through here. In scripted mode (tests,
// on by default on the offscreen platform) nothing is shown: each box is
// recorded and answered from the queue, or by the handler, or with its default.
class MessageBox {
public:
    using Button = QMessageBox::StandardButton;

    static Button show(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::NoButton);
    static void information(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"));
    static void warning(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"));
    static void error(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("错误！"));
    // OK/Cancel or Yes/No questions; true when the answer is OK or Yes.
    static bool confirm(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("提示"),
                        QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel);
    // A box with buttons of its own texts; returns the index of the pressed one (-1 when closed).
    static int choose(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                      const QStringList &buttonTexts, int defaultIndex = 0);

    // --- for tests ---
    static void setScripted(bool on);
    static bool isScripted();
    // Answers are taken in order; a choose() box takes the index from the integer queue.
    static void setNextAnswer(Button answer);
    static void setNextChoice(int index);
    // Called for every box while set; returns the button (or choice index) to take.
    static void setHandler(std::function<int(const ShownMessage &)> handler);
    static const QList<ShownMessage> &shown();
    static ShownMessage last();
    static void clear();
};

} // namespace frame
