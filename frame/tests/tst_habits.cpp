#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/FirstBoxFocus.h"
#include "frame/windows/Grid.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/ShowForm.h"
#include "tests/support/HabitChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QStyleOption>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace frame;

namespace {

// The line a clerk types into: the box itself, an editable list's line or a spin box's.
QLineEdit *lineOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    return box->findChild<QLineEdit *>();
}

QWidget *makeBox(const QString &kind, QWidget *parent)
{
    if (kind == "list") {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems({"60", "75"});
        return combo;
    }
    if (kind == "number") {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 150);
        spin->setSuffix("分");
        spin->setValue(60);
        return spin;
    }
    return new QLineEdit("60", parent);
}

// Shows a window and waits until it is the active one.
bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Shows a window and waits until the application has it as its active window
// (a window of its own may report itself active before the activation came).
bool showInFront(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

} // namespace

// Habits every window of the suite inherits from the frame.
class HabitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installDesktopHabits(*qApp); }

    // Enter on a focused button presses it, also where another button is the default.
    void enterPressesTheFocusedButton()
    {
        QDialog dialog;
        auto *box = new QLineEdit(&dialog);
        auto *ok = new QPushButton("确定", &dialog);
        auto *other = new QPushButton("浏览", &dialog);
        ok->setDefault(true);
        auto *layout = new QHBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(ok), static_cast<QWidget *>(other)})
            layout->addWidget(w);
        int okPressed = 0, otherPressed = 0;
        connect(ok, &QPushButton::clicked, [&] { ++okPressed; });
        connect(other, &QPushButton::clicked, [&] { ++otherPressed; });
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        QCOMPARE(otherPressed, 1);
        QCOMPARE(okPressed, 0);
        QWidget plain;
        auto *button = new QPushButton("查询", &plain);
        int pressed = 0;
        connect(button, &QPushButton::clicked, [&] { ++pressed; });
        plain.show();
        plain.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plain));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Enter);
        QCOMPARE(pressed, 1);
    }

    // The focus entering a box by Tab, Enter, the program or with its window
    // selects its whole text, so typing replaces the old value; a click places
    // the cursor where it was clicked.
    void boxSelectsItsTextOnEntry_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("selected");
        for (const char *kind : {"edit", "list", "number"})
            for (const auto &[how, selected] : {std::pair{"Tab", true}, {"Backtab", true}, {"Enter", true},
                                                {"program", true}, {"opening", true}, {"mouse", false}})
                QTest::addRow("%s by %s", kind, how) << kind << how << selected;
    }
    void boxSelectsItsTextOnEntry()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(bool, selected);
        QWidget w;
        auto *layout = new QHBoxLayout(&w);
        auto *before = new QLineEdit("2007010", &w);
        QWidget *box = makeBox(kind, &w);
        auto *after = new QLineEdit(&w);
        for (QWidget *c : {static_cast<QWidget *>(before), box, static_cast<QWidget *>(after)})
            layout->addWidget(c);
        enterMovesFocus({before});
        if (how == "opening")
            box->setFocus();
        QVERIFY(showActive(&w));
        QLineEdit *line = lineOf(box);
        if (how == "Tab" || how == "Enter" || how == "program") {
            before->setFocus(Qt::MouseFocusReason);
            if (how == "program")
                box->setFocus();
            else
                QTest::keyClick(before, how == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
        } else if (how == "Backtab") {
            after->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (how == "mouse") {
            before->setFocus(Qt::MouseFocusReason);
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 2, line->height() / 2));
        }
        QVERIFY(box->hasFocus());
        QCOMPARE(line->hasSelectedText(), selected);
        if (!selected)
            return;
        QCOMPARE(line->selectedText(), QString("60"));
        QTest::keyClicks(QApplication::focusWidget(), "81");
        QCOMPARE(line->text(), kind == "number" ? QString("81分") : QString("81"));
    }

    // A box filled as the focus enters it (a total of partial scores) is
    // selected with what it was filled with, also when it was clicked into.
    void boxFilledOnEntryIsSelected_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Enter") << false;
        QTest::newRow("mouse") << true;
    }
    void boxFilledOnEntryIsSelected()
    {
        QFETCH(bool, byMouse);
        QWidget w;
        auto *layout = new QHBoxLayout(&w);
        auto *part = new QLineEdit(&w);
        auto *total = new QLineEdit(&w);
        layout->addWidget(part);
        layout->addWidget(total);
        enterMovesFocus({part, total});
        struct Sum : QObject {
            QLineEdit *part, *total;
            Sum(QLineEdit *p, QLineEdit *t) : part(p), total(t) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (watched == total && event->type() == QEvent::FocusIn)
                    total->setText(QString::number(part->text().toInt()));
                return false;
            }
        } sum(part, total);
        total->installEventFilter(&sum);
        QVERIFY(showActive(&w));
        part->setFocus();
        if (byMouse)
            QTest::mouseClick(total, Qt::LeftButton, {}, QPoint(total->width() - 2, total->height() / 2));
        else
            QTest::keyClick(part, Qt::Key_Return);
        QVERIFY(total->hasFocus());
        QCOMPARE(total->selectedText(), QString("0"));
        QTest::keyClicks(total, "170");
        QCOMPARE(total->text(), QString("170"));
    }

    // A control that Enter takes the focus to is drawn focused, as one reached
    // by Tab is: in a window of its own and in an MDI child.
    void enterDrawsTheFocusAsTabDoes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("target");
        for (const char *window : {"dialog", "area"})
            for (const char *target : {"button", "check box", "box"})
                QTest::addRow("%s: %s", window, target) << window << target;
    }
    void enterDrawsTheFocusAsTabDoes()
    {
        QFETCH(QString, window);
        QFETCH(QString, target);
        // The same window twice: the target reached by Tab in one, by Enter in the other.
        QImage drawn[2];
        for (const bool byEnter : {false, true}) {
            QMainWindow main;
            auto *area = new QMdiArea(&main);
            main.setCentralWidget(area);
            auto *form = new QWidget;
            auto *layout = new QVBoxLayout(form);
            auto *box = new QLineEdit("2007", form);
            QWidget *reached = target == "button"      ? static_cast<QWidget *>(new QPushButton("确定", form))
                               : target == "check box" ? static_cast<QWidget *>(new QCheckBox("住校", form))
                                                       : static_cast<QWidget *>(new QLineEdit("01", form));
            layout->addWidget(box);
            layout->addWidget(reached);
            enterMovesFocus({box});
            QWidget *shown = form;
            if (window == "area") {
                main.resize(640, 480);
                QVERIFY(showInFront(&main));
                area->addSubWindow(form)->show();
                shown = &main;
            } else {
                form->setParent(&main, Qt::Dialog);
                QVERIFY(showInFront(form));
            }
            box->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(box, byEnter ? Qt::Key_Return : Qt::Key_Tab);
            QVERIFY(reached->hasFocus());
            QVERIFY2(testsupport::drawnFocused(reached),
                     qPrintable(QString("the %1 reached by %2 is not drawn focused").arg(target, byEnter ? "Enter" : "Tab")));
            QVERIFY(shown->isActiveWindow());
            drawn[byEnter] = reached->grab().toImage();
        }
        QCOMPARE(drawn[1], drawn[0]);
    }

    // Closing a window brings back the window it was opened from, the one the
    // clerk was at before: in the MDI area (not the child opened first) and
    // among windows of their own. A window the program closes while the clerk
    // is at another leaves him there.
    void closingHandsTheFrontBack()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1000, 700);
        QVERIFY(showInFront(&main));
        const auto open = [area](const QString &name) {
            auto *w = new QWidget;
            w->setObjectName(name);
            w->setAttribute(Qt::WA_DeleteOnClose);
            auto *layout = new QVBoxLayout(w);
            layout->addWidget(new QLineEdit(w));
            auto *close = new QPushButton("关闭", w);
            close->setObjectName("btn_close");
            layout->addWidget(close);
            connect(close, &QPushButton::clicked, w, [w] { closeForm(w); });
            QMdiSubWindow *sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            area->setActiveSubWindow(sub);
            return w;
        };
        open("wizard");
        QWidget *list = open("list");
        QWidget *dialog = open("dialog");
        testsupport::checkInFront(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_close"), Qt::LeftButton);
        testsupport::checkInFront(list);
        if (QTest::currentTestFailed())
            return;

        // Windows of their own: a dialog closed by its button gives the front
        // back to the window it was opened from, not to one opened earlier.
        QWidget earlier;
        earlier.setObjectName("earlier");
        QVERIFY(showInFront(&earlier));
        QVERIFY(showInFront(&main));
        QDialog *own = new QDialog(&main);
        own->setAttribute(Qt::WA_DeleteOnClose);
        auto *ownClose = new QPushButton("关闭", own);
        connect(ownClose, &QPushButton::clicked, own, &QDialog::reject);
        (new QVBoxLayout(own))->addWidget(ownClose);
        QVERIFY(showInFront(own));
        QTest::mouseClick(ownClose, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        testsupport::checkInFront(list);
        if (QTest::currentTestFailed())
            return;

        // The program closes a window the clerk left for another: he stays there.
        QPointer<QDialog> left = new QDialog(&main);
        left->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(showInFront(left));
        QVERIFY(showInFront(&earlier));
        left->close();
        QTest::qWait(0);
        QCOMPARE(QApplication::activeWindow(), &earlier);
    }

    // Escape in a dialog presses its "取消" (or its "关闭"), which asks first
    // where it asks; a list window keeps its "关闭" for the mouse; a box, an
    // open list or a grid's editor that takes Escape keeps it.
    void escapeCancelsDialogs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("answer"); // to "取消"'s question; 0: it asks none
        QTest::addColumn<QString>("keyIn");
        QTest::addColumn<bool>("closes");
        QTest::newRow("area: 确定 取消") << "area" << "确定 取消" << 0 << "box" << true;
        QTest::newRow("area: 确定 关闭") << "area" << "确定 关闭" << 0 << "box" << true;
        QTest::newRow("area: list's 关闭") << "area" << "添加 关闭" << 0 << "box" << false;
        QTest::newRow("dialog: 取消 asks, No") << "dialog" << "确定 取消" << int(QMessageBox::No) << "box" << false;
        QTest::newRow("dialog: 取消 asks, Yes") << "dialog" << "确定 取消" << int(QMessageBox::Yes) << "box" << true;
        QTest::newRow("dialog: 关闭") << "dialog" << "保存 关闭" << 0 << "box" << true;
        QTest::newRow("dialog: close check refuses") << "dialog" << "保存" << 0 << "box" << false;
        QTest::newRow("dialog: grid editor") << "dialog" << "确定 取消" << 0 << "editor" << false;
        QTest::newRow("dialog: open list") << "dialog" << "确定 取消" << 0 << "list" << false;
    }
    void escapeCancelsDialogs()
    {
        QFETCH(QString, window);
        QFETCH(QString, buttons);
        QFETCH(int, answer);
        QFETCH(QString, keyIn);
        QFETCH(bool, closes);
        MessageBox::clear();
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        QWidget *w = window == "area" ? new QWidget : new QDialog;
        auto *layout = new QVBoxLayout(w);
        auto *box = new QLineEdit(w);
        auto *list = new QComboBox(w);
        list->addItems({"男", "女"});
        auto *grid = new QTableWidget(1, 1, w);
        for (QWidget *c : {static_cast<QWidget *>(box), static_cast<QWidget *>(list), static_cast<QWidget *>(grid)})
            layout->addWidget(c);
        QMdiSubWindow *sub = window == "area" ? area->addSubWindow(w) : nullptr;
        QWidget *shown = sub ? static_cast<QWidget *>(sub) : w;
        for (const QString &text : buttons.split(' ')) {
            auto *b = new QPushButton(text, w);
            layout->addWidget(b);
            if (text != "取消" && text != "关闭")
                continue;
            connect(b, &QPushButton::clicked, shown, [shown, answer] {
                if (answer == 0 || MessageBox::confirm(shown, "确定要放弃输入吗？", "提示", QMessageBox::Yes | QMessageBox::No))
                    shown->close();
            });
        }
        struct Refuse : QObject {
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Close)
                    return false;
                event->ignore();
                return true;
            }
        } refuse;
        if (!buttons.contains("取消") && !buttons.contains("关闭"))
            w->installEventFilter(&refuse);
        if (answer)
            MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        if (sub) {
            QVERIFY(showActive(&main));
            sub->show();
        } else {
            QVERIFY(showActive(w));
        }

        QWidget *target = box;
        if (keyIn == "editor") {
            grid->setItem(0, 0, new QTableWidgetItem("1"));
            grid->setFocus();
            grid->editItem(grid->item(0, 0));
            target = QApplication::focusWidget();
            QVERIFY(target && grid->isAncestorOf(target));
        } else if (keyIn == "list") {
            list->setFocus();
            list->showPopup();
            QTRY_VERIFY(list->view()->isVisible());
            target = list->view();
        } else {
            box->setFocus();
        }
        const QPointer<QWidget> editor = target;
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(!shown->isVisible(), closes);
        QCOMPARE(MessageBox::shown().size(), answer ? 1 : 0);
        if (keyIn == "editor")
            QTRY_VERIFY(!editor || !editor->isVisible());
        if (keyIn == "list")
            QTRY_VERIFY(!list->view()->isVisible());
        delete w;
    }

    // Coming back to a window finds its box as it was left: the cursor where
    // the clerk put it, nothing selected.
    void boxKeepsItsCursorWhenTheWindowComesBack()
    {
        QWidget w;
        auto *layout = new QHBoxLayout(&w);
        auto *box = new QLineEdit("6081", &w);
        layout->addWidget(new QLineEdit(&w));
        layout->addWidget(box);
        QVERIFY(showActive(&w));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
        box->setCursorPosition(2);
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(!box->hasFocus());
        QVERIFY(showActive(&w));
        QVERIFY(box->hasFocus());
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 2);
    }

    // Qt's own buttons and texts read in Chinese.
    void qtTextsInChinese()
    {
        if (!installChineseTranslations(*qApp))
            QFAIL("Qt's Chinese translations are not installed (qt6-translations-l10n)");
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&').left(1), QString("是"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&').left(1), QString("否"));
    }

    // A window opens with the focus in its first box, passing over labels and read-only boxes.
    void firstBoxHasTheFocus()
    {
        QWidget w;
        auto *layout = new QHBoxLayout(&w);
        auto *button = new QPushButton("关闭", &w);
        auto *shown = new QLineEdit(&w);
        shown->setReadOnly(true);
        auto *first = new QLineEdit(&w);
        auto *second = new QLineEdit(&w);
        layout->addWidget(new QLabel("代码：", &w));
        for (QWidget *c : {static_cast<QWidget *>(button), static_cast<QWidget *>(shown), static_cast<QWidget *>(first),
                           static_cast<QWidget *>(second)})
            layout->addWidget(c);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        focusFirstControl(&w);
        QVERIFY(first->hasFocus());
        second->setFocus();
        focusFirstControl(&w); // a box already chosen keeps the focus
        QVERIFY(second->hasFocus());
    }

    // Pages whose first page holds only check boxes: the first check box, not
    // the tab bar, takes the focus (Space on it then does what the user expects).
    void firstCheckBoxBeforeTheTabBar()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *pages = new QTabWidget(&w);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *first = new QCheckBox("打印教师姓名", page);
        pageLayout->addWidget(first);
        pageLayout->addWidget(new QCheckBox("打印节次时间", page));
        pages->addTab(page, "打印");
        pages->addTab(new QWidget, "其他");
        layout->addWidget(pages);
        layout->addWidget(new QPushButton("确定", &w));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        focusFirstControl(&w);
        QVERIFY(first->hasFocus());
    }

    // A window of the program opened in the MDI area, or a dialog, has the
    // focus in its first box without doing anything itself; a message box
    // keeps its default button.
    void windowsOpenOnTheirFirstBox()
    {
        installFirstBoxFocus(*qApp);
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *child = new QWidget;
        auto *layout = new QHBoxLayout(child);
        auto *tabs = new QTabWidget(child);
        auto *page = new QWidget;
        auto *box = new QLineEdit(page);
        new QHBoxLayout(page);
        page->layout()->addWidget(new QPushButton("查询", page));
        page->layout()->addWidget(box);
        tabs->addTab(page, "条件");
        layout->addWidget(tabs);
        area->addSubWindow(child)->show();
        QTRY_COMPARE(QApplication::focusWidget(), box);

        QDialog dialog;
        auto *first = new QLineEdit(&dialog);
        auto *dialogLayout = new QHBoxLayout(&dialog);
        dialogLayout->addWidget(new QPushButton("浏览", &dialog));
        dialogLayout->addWidget(first);
        dialog.show();
        QVERIFY(first->hasFocus() || dialog.focusWidget() == first);

        QMessageBox question(QMessageBox::Question, "提示", "确定要删除吗？", QMessageBox::Yes | QMessageBox::No);
        question.setDefaultButton(QMessageBox::No);
        question.show();
        QCOMPARE(question.focusWidget(), question.button(QMessageBox::No));
    }

    // Columns fit their titles and contents on first show; the last one takes the rest.
    void gridFitsItsColumns()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "habits");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, code TEXT, name TEXT, born DATE)");
        exec(db, "INSERT INTO t VALUES (1, 'T01', '张三', '2026-12-31')");
        auto *model = new GridModel("t", "id",
                                    {{"code", "教师代码（登录名）"}, {"name", "姓名"}, {"born", "出生日期", GridColumn::Date}});
        Grid grid(model);
        model->load(db);
        grid.resize(900, 300);
        grid.show();
        QHeaderView *header = grid.horizontalHeader();
        QVERIFY(header->stretchLastSection());
        QVERIFY(grid.columnWidth(0) >= header->fontMetrics().horizontalAdvance("教师代码（登录名）"));
        QVERIFY(grid.columnWidth(2) >= header->fontMetrics().horizontalAdvance("2026-12-31"));
    }

    // A list shows what it holds whole also after its window opened: when an
    // item's text grows and when the font grows.
    void listFollowsItsItemsAndFont_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("longer item") << "item";
        QTest::newRow("larger font") << "font";
    }
    void listFollowsItsItemsAndFont()
    {
        QFETCH(QString, change);
        QDialog window;
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new QLabel("学期", &window));
        auto *list = new QComboBox(&window);
        list->addItems({"上半学期", "下半学期"});
        row->addWidget(list);
        QVERIFY(showActive(&window));
        QTRY_VERIFY2(testsupport::comboBoxCut(list).isEmpty(), qPrintable(testsupport::comboBoxCut(list)));
        if (change == "item") {
            list->setItemText(1, "下半学期（含暑期社会实践）");
        } else {
            QFont larger = window.font();
            larger.setPointSizeF(larger.pointSizeF() * 2);
            window.setFont(larger);
        }
        QTRY_VERIFY2(testsupport::comboBoxCut(list).isEmpty(), qPrintable(testsupport::comboBoxCut(list)));
    }

    // A very long message shows its first lines; the whole text is under the details.
    void longMessageShowsItsFirstLines()
    {
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QString("重复的考号 %1").arg(i, 8, 10, QChar('0'));
        QString shownText, details;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownText = box->text();
            details = box->detailedText();
            box->accept();
        });
        MessageBox::setScripted(false);
        MessageBox::information(nullptr, lines.join('\n'));
        MessageBox::setScripted(true);
        QVERIFY(shownText.contains("重复的考号 00000020"));
        QVERIFY(!shownText.contains("重复的考号 00000021"));
        QVERIFY(shownText.contains("共60行"));
        QCOMPARE(details, lines.join('\n'));
    }

    // The picture "main" fills the MDI area once, stretched, not tiled.
    void backgroundIsStretched()
    {
        QTemporaryDir dir;
        Session::setAppDir(dir.path());
        Session::setProgram(ProgramInfo::scoreDesk());
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        picture.setPixel(1, 0, qRgb(0, 255, 0));
        picture.setPixel(0, 1, qRgb(0, 0, 255));
        picture.setPixel(1, 1, qRgb(255, 255, 255));
        QVERIFY(picture.save(dir.filePath("main.bmp")));

        MdiMainWindow main;
        main.resize(640, 480);
        main.show();
        QWidget *viewport = main.mdiArea()->viewport();
        const QImage shown = viewport->grab().toImage();
        const int w = shown.width(), h = shown.height();
        QVERIFY(w > 100 && h > 100);
        QCOMPARE(QColor(shown.pixel(w / 8, h / 8)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(w - w / 8, h / 8)), QColor(Qt::green));
        QCOMPARE(QColor(shown.pixel(w / 8, h - h / 8)), QColor(Qt::blue));
        QCOMPARE(QColor(shown.pixel(w - w / 8, h - h / 8)), QColor(Qt::white));
    }
};

QTEST_MAIN(HabitsTest)
#include "tst_habits.moc"
