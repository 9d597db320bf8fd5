/*
 * Routes every message box either to a real QMessageBox or, in scripted mode, to one process-wide
 * Script record, which logs each box and returns an answer without showing anything. Scripted mode
 * follows setScripted once that has been called; until then it is on only on the "offscreen"
 * platform. A scripted answer comes first from a single FIFO queue that holds both standard-button
 * values and choose() indices, then from the handler, and then from the box's default. On screen,
 * a very long text is cut to its first lines, and the full text goes into the box's details.
 * information, warning and error each show a single OK button.
 */
#include "MessageBox.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QQueue>

namespace frame {

namespace {

struct Script {
    // Values 0 and 1, set by setScripted, take precedence over the platform test.
    int scripted = -1; // -1: decided by the platform
    QQueue<int> answers;
    std::function<int(const ShownMessage &)> handler;
    QList<ShownMessage> shown;
};

Script &script()
{
    // The record is created on first use and shared by every caller; clear empties it but keeps
    // the scripted setting.
    static Script s;
    return s;
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QStringList standardButtonNames(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    const QList<QPair<QMessageBox::StandardButton, QString>> all = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"},
        {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Retry, "Retry"}, {QMessageBox::Abort, "Abort"},
        {QMessageBox::Ignore, "Ignore"}, {QMessageBox::Close, "Close"}};
    for (const auto &[b, name] : all)
        if (buttons & b)
            names << name;
    return names;
}

// The scripted answer for a box, or `fallback` when nothing is queued.
int scriptedAnswer(const ShownMessage &m, int fallback)
{
    Script &s = script();
    // Each box is recorded before its answer is chosen, including boxes answered from the queue.
    s.shown.append(m);
    // A queued value is returned as it is, without checking it against the box's buttons, and it
    // takes precedence over the handler.
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.handler)
        return s.handler(m);
    return fallback;
}

} // namespace

void MessageBox::setScripted(bool on) { script().scripted = on ? 1 : 0; }

bool MessageBox::isScripted()
{
    if (script().scripted >= 0)
        return script().scripted == 1;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void MessageBox::setNextAnswer(Button answer) { script().answers.enqueue(int(answer)); }
void MessageBox::setNextChoice(int index) { script().answers.enqueue(index); }
void MessageBox::setHandler(std::function<int(const ShownMessage &)> handler) { script().handler = std::move(handler); }
const QList<ShownMessage> &MessageBox::shown() { return script().shown; }
// Returns a copy, or an empty ShownMessage when no box has been shown.
ShownMessage MessageBox::last() { return script().shown.isEmpty() ? ShownMessage{} : script().shown.last(); }

void MessageBox::clear()
{
    script().shown.clear();
    script().answers.clear();
    script().handler = nullptr;
}

namespace {
constexpr int kLinesShown = 20;

// A text longer than a screen (hundreds of duplicated codes) shows its first
// lines; the whole text is under the box's details, where it scrolls.
void setText(QMessageBox &box, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Texts of up to 25 lines are shown whole; a 26-line text shows its first 20 lines plus a line
    // giving the count of 26, and the full text goes under details.
    if (lines.size() <= kLinesShown + 5) {
        box.setText(text);
        return;
    }
    box.setText(lines.mid(0, kLinesShown).join(QLatin1Char('\n')) + QStringLiteral("\n……（共%1行）").arg(lines.size()));
    box.setDetailedText(text);
}
} // namespace

MessageBox::Button MessageBox::show(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                                    QMessageBox::StandardButtons buttons, Button defaultButton)
{
    if (isScripted()) {
        Button fallback = defaultButton;
        // Without a default, the first of Ok, Yes, Retry and Close that the box offers is used:
        // Ok|Cancel gives Ok and Yes|No gives Yes. A box offering none of these keeps NoButton.
        if (fallback == QMessageBox::NoButton) {
            for (Button b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry, QMessageBox::Close})
                if (buttons & b) {
                    fallback = b;
                    break;
                }
        }
        return Button(scriptedAnswer({caption, text, icon, standardButtonNames(buttons)}, int(fallback)));
    }
    // The text is left empty here because setText sets it, possibly shortened.
    QMessageBox box(qtIcon(icon), caption, QString(), buttons, parent);
    setText(box, text);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return Button(box.exec());
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, caption, text, MsgIcon::Information);
}

void MessageBox::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, caption, text, MsgIcon::Warning);
}

void MessageBox::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, caption, text, MsgIcon::Error);
}

bool MessageBox::confirm(QWidget *parent, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons)
{
    const Button b = show(parent, caption, text, MsgIcon::Question, buttons);
    // Any other answer, Cancel and No included, gives false.
    return b == QMessageBox::Ok || b == QMessageBox::Yes;
}

int MessageBox::choose(QWidget *parent, const QString &caption, const QString &text, MsgIcon icon,
                       const QStringList &buttonTexts, int defaultIndex)
{
    if (isScripted())
        return scriptedAnswer({caption, text, icon, buttonTexts}, defaultIndex);
    QMessageBox box(qtIcon(icon), caption, QString(), QMessageBox::NoButton, parent);
    setText(box, text);
    QList<QAbstractButton *> added;
    for (const QString &t : buttonTexts)
        added << box.addButton(t, QMessageBox::AcceptRole);
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added[defaultIndex]));
    box.exec();
    // A clickedButton that is not in added, such as none, gives -1.
    return int(added.indexOf(box.clickedButton()));
}

} // namespace frame
