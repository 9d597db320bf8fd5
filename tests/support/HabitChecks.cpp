#include "HabitChecks.h"

#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/windows/DesktopHabits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDate>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <optional>

namespace testsupport {

namespace {

QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The focus is on `w` itself or on a part of it (an editable list's line, a date box's field).
bool focusIsOn(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// The box's whole text is selected (a spin box's without its prefix and suffix), or it shows none.
bool wholeTextSelected(QWidget *box, QLineEdit *line)
{
    QString whole = line->text();
    if (qobject_cast<QAbstractSpinBox *>(box)) {
        whole.remove(0, box->property("prefix").toString().size());
        whole.chop(box->property("suffix").toString().size());
    }
    return whole.isEmpty() || line->selectedText() == whole;
}

// Gives an empty box a text the focus can find there; returns what to put back.
std::optional<QString> giveText(QWidget *box, QLineEdit *line)
{
    if (!line->text().isEmpty() || qobject_cast<QAbstractSpinBox *>(box))
        return std::nullopt;
    const QString before = line->text();
    line->setText(QStringLiteral("12"));
    return before;
}

void putBack(QLineEdit *line, const std::optional<QString> &text)
{
    if (text)
        line->setText(*text);
}

// The focus entering each text box of `stops` from elsewhere in the window by
// the program selects its whole text; a click places the cursor instead.
void checkEntrySelects(const QList<QWidget *> &stops, QWidget *elsewhere)
{
    for (QWidget *box : stops) {
        QLineEdit *line = frame::typedLine(box);
        if (!line)
            continue;
        const std::optional<QString> kept = giveText(box, line);
        elsewhere->setFocus(Qt::MouseFocusReason);
        box->setFocus();
        QVERIFY2(wholeTextSelected(box, line),
                 qPrintable(QString("the program's focus in %1 left \"%2\" unselected").arg(nameOf(box), line->text())));
        elsewhere->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 2, line->height() / 2));
        QVERIFY2(focusIsOn(box), qPrintable("a click gives no focus to " + nameOf(box)));
        QVERIFY2(line->text().isEmpty() || !line->hasSelectedText(),
                 qPrintable(QString("a click into %1 selected \"%2\" instead of placing the cursor")
                                .arg(nameOf(box), line->selectedText())));
        putBack(line, kept);
    }
}

} // namespace

void showActive(QMainWindow *main)
{
    main->resize(1600, 1000);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
}

void showActiveWindow(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QWidget *activeChild(QMainWindow *main)
{
    auto *area = main->findChild<QMdiArea *>();
    if (!area)
        return nullptr;
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void checkFocusIn(QWidget *expected)
{
    QVERIFY(expected);
    QVERIFY2(focusIsOn(expected), qPrintable(QString("the focus is on %1, not on %2")
                                                  .arg(nameOf(QApplication::focusWidget()), nameOf(expected))));
}

void checkEnterWalks(const QList<QWidget *> &stops, QAbstractButton *button)
{
    QVERIFY(button);
    for (int i = 0; i + 1 < stops.size(); ++i) {
        QVERIFY(stops[i]);
        stops[i]->setFocus(Qt::TabFocusReason);
        QVERIFY2(focusIsOn(stops[i]), qPrintable(nameOf(stops[i]) + " takes no focus"));
        // The next box shows a text the clerk types over once Enter took him there.
        QLineEdit *next = stops[i + 1] ? frame::typedLine(stops[i + 1]) : nullptr;
        const std::optional<QString> kept = next ? giveText(stops[i + 1], next) : std::nullopt;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(focusIsOn(stops[i + 1]), qPrintable(QString("Enter in %1 went to %2, not to %3")
                                                         .arg(nameOf(stops[i]), nameOf(QApplication::focusWidget()),
                                                              nameOf(stops[i + 1]))));
        if (next) {
            QVERIFY2(wholeTextSelected(stops[i + 1], next),
                     qPrintable(QString("Enter into %1 left \"%2\" unselected").arg(nameOf(stops[i + 1]), next->text())));
            putBack(next, kept);
        }
    }
    checkEntrySelects(stops, button);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY2(button->hasFocus(), qPrintable(nameOf(button) + " takes no focus"));
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY2(pressed.count() == 1, qPrintable("Enter on " + nameOf(button) + " does not press it"));
}

void checkColumnsFitTitles(QTableView *grid)
{
    QVERIFY(grid);
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(title),
                 qPrintable(QString("column \"%1\" is %2 wide, its title %3")
                                .arg(title)
                                .arg(header->sectionSize(c))
                                .arg(metrics.horizontalAdvance(title))));
    }
}

void checkMessageButtonsInChinese(QWidget *parent)
{
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            shown << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::Cancel)->click();
    });
    frame::MessageBox::setScripted(false);
    const bool ok = frame::MessageBox::confirm(parent, QStringLiteral("确定要删除吗？"));
    frame::MessageBox::setScripted(true);
    QVERIFY(!ok);
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));

    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("是"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("否"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("保存"));

    // Qt's file dialog (the frame's FileDialog outside tests): no English label.
    QFileDialog files(parent);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                             QFileDialog::Reject}) {
        const QString text = files.labelText(label).remove(mnemonic);
        QVERIFY2(!text.isEmpty() && !text.contains(latin), qPrintable("the file dialog shows " + text));
    }
}

void checkListWindow(QMainWindow *main, const ListHabits &list)
{
    auto *command = main->findChild<QAction *>(list.command);
    QVERIFY2(command, qPrintable("no command " + list.command));
    command->trigger();
    QWidget *window = activeChild(main);
    QVERIFY2(window, qPrintable(list.command + " opened no window"));
    // An unnamed grid is the window's only one.
    auto *grid = list.grid.isEmpty() ? window->findChild<QTableView *>() : window->findChild<QTableView *>(list.grid);
    checkFocusIn(list.firstInList.isEmpty() ? grid : window->findChild<QWidget *>(list.firstInList));
    if (QTest::currentTestFailed())
        return;
    checkColumnsFitTitles(grid);
    if (QTest::currentTestFailed())
        return;

    auto *add = window->findChild<QAbstractButton *>(list.addButton);
    QVERIFY2(add, qPrintable("no button " + list.addButton));
    // The dialog, opened afresh by the list's button, and its stops.
    const auto open = [&](QList<QWidget *> *stops) -> QWidget * {
        add->click();
        QWidget *dialog = activeChild(main);
        if (!dialog || dialog == window) {
            QTest::qFail(qPrintable(list.addButton + " opened no dialog"), __FILE__, __LINE__);
            return nullptr;
        }
        stops->clear();
        for (const QString &name : list.stops) {
            *stops << dialog->findChild<QWidget *>(name);
            if (!stops->last()) {
                QTest::qFail(qPrintable("no control " + name), __FILE__, __LINE__);
                return nullptr;
            }
        }
        checkFocusIn(stops->first());
        return QTest::currentTestFailed() ? nullptr : dialog;
    };
    QList<QWidget *> stops;
    QWidget *dialog = open(&stops);
    if (!dialog)
        return;
    checkEscapeCloses(dialog);
    if (QTest::currentTestFailed() || !(dialog = open(&stops)))
        return;
    checkEnterWalks(stops, dialog->findChild<QAbstractButton *>(list.okButton));
}

void checkEscapeCloses(QWidget *window)
{
    QVERIFY(window);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && (focus == window || window->isAncestorOf(focus)), "the focus is not in the window");
    const QPointer<QWidget> w = window;
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY2(!w || !w->isVisible(), qPrintable("Escape left " + nameOf(window) + " open"));
}

QWidget *checkEntryWindow(QMainWindow *main, const QString &command, const QStringList &stops, const QString &button)
{
    auto *action = main->findChild<QAction *>(command);
    if (!action) {
        QTest::qFail(qPrintable("no command " + command), __FILE__, __LINE__);
        return nullptr;
    }
    action->trigger();
    QWidget *window = activeChild(main);
    if (!window) {
        QTest::qFail(qPrintable(command + " opened no window"), __FILE__, __LINE__);
        return nullptr;
    }
    QList<QWidget *> controls;
    for (const QString &name : stops) {
        controls << window->findChild<QWidget *>(name);
        if (!controls.last()) {
            QTest::qFail(qPrintable("no control " + name), __FILE__, __LINE__);
            return nullptr;
        }
    }
    checkFocusIn(controls.first());
    if (!QTest::currentTestFailed())
        checkEnterWalks(controls, window->findChild<QAbstractButton *>(button));
    return window;
}

void addListHabitColumns()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("firstInList");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("addButton");
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<QString>("okButton");
}

ListHabits fetchListHabits()
{
    QFETCH(QString, command);
    QFETCH(QString, firstInList);
    QFETCH(QString, grid);
    QFETCH(QString, addButton);
    QFETCH(QStringList, stops);
    QFETCH(QString, okButton);
    return {command, firstInList, grid, addButton, stops, okButton};
}

void checkPreviewTitled(const QString &title)
{
    QPrintPreviewDialog *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ReportPreview") && w->isVisible())
            preview = qobject_cast<QPrintPreviewDialog *>(w);
    QVERIFY2(preview, "no report preview is open");
    QCOMPARE(preview->windowTitle(), title);
    auto *pdf = preview->findChild<QAction *>(QStringLiteral("actionExportPdf"));
    QVERIFY(pdf);
    frame::FileDialog::clear();
    pdf->trigger(); // nothing queued: the clerk cancels
    QCOMPARE(frame::FileDialog::lastProposed(), title + QStringLiteral(".pdf"));
}

void pickWithMouse(QComboBox *combo, const QString &text)
{
    QVERIFY(combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2)); // the arrow
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex item = view->model()->index(combo->findText(text), combo->modelColumn());
    QVERIFY2(item.isValid(), qPrintable(text + " is not in the list"));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // the list takes no release sooner after opening
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QTRY_VERIFY(!view->isVisible());
}

void checkDateInChinese(QMainWindow *main)
{
    const QDate today = QDate::currentDate();
    const QString date = QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
    QStringList shown;
    for (QLabel *label : main->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("系统时间")))
            shown << label->text();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(date), qPrintable(shown.first()));
}

void checkHelpFileMissing(QMainWindow *main, const QString &fileName)
{
    auto *help = main->findChild<QAction *>(QStringLiteral("act_help"));
    QVERIFY2(help, "no command act_help");
    frame::MessageBox::clear();
    help->trigger();
    QCOMPARE(frame::MessageBox::shown().size(), 1);
    QCOMPARE(frame::MessageBox::last().text, QStringLiteral("找不到帮助文件“%1”！").arg(fileName));
}

} // namespace testsupport
