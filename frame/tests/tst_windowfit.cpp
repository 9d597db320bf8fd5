// Windows open whole: list windows wide enough for their columns, MDI children
// never smaller than their contents need (also when the contents grow later),
// dialogs with every caption readable; checked on the frame's list window and
// on the programs' list windows and their dialogs.
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/ListWindow.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/WindowFit.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/AllPrograms.h"
#include "tests/support/TempDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using namespace frame;

namespace {

bool shown(const QWidget *w, const QWidget *window) { return w->isVisibleTo(window); }

// Every caption and button of the window shows whole, and every column of its
// grids is as wide as its title and lies inside the grid.
void checkWhole(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (shown(label, window) && !label->wordWrap() && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable("clipped: " + label->text()));
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (shown(button, window) && !button->text().isEmpty() && !qobject_cast<QTableView *>(button->parentWidget()))
            QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable("clipped: " + button->text()));
    }
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!shown(grid, window))
            continue;
        const QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(grid->columnWidth(c) >= header->sectionSizeHint(c), qPrintable("narrow column: " + title));
            // Values show whole (dates among them), up to the widest a fitted column gets.
            QVERIFY2(grid->columnWidth(c) >= qMin(360, static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c)), qPrintable("cut values: " + title));
            QVERIFY2(header->sectionViewportPosition(c) + grid->columnWidth(c) <= grid->viewport()->width(),
                     qPrintable("column out of sight: " + title));
        }
    }
}

// Drags the right edge of an MDI window by `dx` pixels with the mouse, as a clerk narrows it.
void dragRightEdge(QMdiSubWindow *sub, int dx)
{
    const QPoint edge(sub->width() - 2, sub->height() / 2);
    // The pointer coming over the edge shows the window may be resized there.
    QTest::mouseMove(sub, sub->rect().center());
    QTest::mouseMove(sub, edge);
    QTest::mousePress(sub, Qt::LeftButton, {}, edge);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(sub, edge + QPoint(dx * step / 4, 0));
    QTest::mouseRelease(sub, Qt::LeftButton, {}, edge + QPoint(dx, 0));
}

QWidget *activeChild(QMdiArea *area)
{
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// A list over a table whose titles and values are wider than the window's first size.
class WideList : public ListWindow {
public:
    explicit WideList(QWidget *parent = nullptr)
        : ListWindow("宽列表", "宽列表：",
                     new GridModel("wide", "id",
                                   {{"a", "教师代码（登录名）"},
                                    {"b", "所在班级的全称"},
                                    {"c", "班主任"},
                                    {"d", "出生日期", GridColumn::Date},
                                    {"e", "备注"}}),
                     parent)
    {
        setObjectName("WideList");
        addEditButtons();
        m_late = addPanelButton("btn_late", QString("教师评估导入").repeated(6), false);
        m_late->hide();
    }
    void showLateButton() { m_late->show(); }

protected:
    void loadRows() override { model()->load(QSqlDatabase::database("fit"), {}, "id"); }

private:
    QPushButton *m_late;
};

// A window of two steps: the first asks one thing, the second many.
QWidget *twoSteps(QStackedWidget **steps)
{
    auto *w = new QDialog;
    w->setObjectName("TwoSteps");
    w->setWindowTitle("两步");
    auto *layout = new QVBoxLayout(w);
    *steps = new QStackedWidget(w);
    layout->addWidget(*steps, 1);
    for (int rows : {1, 12}) {
        auto *page = new QWidget;
        page->setObjectName(QString("page_%1").arg(rows));
        auto *form = new QFormLayout(page);
        for (int r = 0; r < rows; ++r)
            form->addRow(QString("第%1项：").arg(r + 1), new QLineEdit(page));
        (*steps)->addWidget(page);
    }
    layout->addWidget(new QPushButton("下一步", w));
    return w;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fit");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE wide (id INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT, d DATE, e TEXT)"));
    }

    void init()
    {
        installDesktopHabits(*qApp);
        MessageBox::clear();
        read_only_user = false;
    }

    // The list opens as wide as its columns need, within the MDI area: with
    // values much wider than the area the window stops at the area's width.
    void listOpensWideEnoughForItsColumns_data()
    {
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<bool>("fitsInArea");
        QTest::newRow("titles only") << 0 << 1600 << true;
        QTest::newRow("long values") << 24 << 1600 << true;
        QTest::newRow("values wider than the area") << 400 << 1000 << false;
    }
    void listOpensWideEnoughForItsColumns()
    {
        QFETCH(int, valueLength);
        QFETCH(int, mainWidth);
        QFETCH(bool, fitsInArea);
        QSqlQuery q(QSqlDatabase::database("fit"));
        QVERIFY(q.exec("DELETE FROM wide"));
        if (valueLength > 0) {
            q.prepare("INSERT INTO wide (a, b, c, d, e) VALUES (?, ?, ?, '2026-12-31', ?)");
            const QString value(valueLength, QChar(0x4e2d));
            q.addBindValue(value);
            q.addBindValue(value);
            q.addBindValue(value);
            q.addBindValue(value);
            QVERIFY(q.exec());
        }
        MdiMainWindow main;
        main.resize(mainWidth, 1000);
        main.show();
        auto *list = show_form<WideList>(main.mdiArea());
        QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
        QVERIFY(sub->width() <= main.mdiArea()->viewport()->width());
        if (!fitsInArea) {
            QCOMPARE(sub->width(), main.mdiArea()->viewport()->width());
            return;
        }
        checkWhole(list);
        // The grid stretches with the window.
        const int gridWidth = list->grid()->width();
        sub->resize(sub->width() + 100, sub->height() + 50);
        QCOMPARE(list->grid()->width(), gridWidth + 100);
    }

    // A button shown after the window opened (a list used as a picker) widens
    // the window, and the window cannot be made narrower than its contents.
    void childGrowsWithItsContents()
    {
        QSqlQuery q(QSqlDatabase::database("fit"));
        QVERIFY(q.exec("DELETE FROM wide"));
        MdiMainWindow main;
        main.resize(1600, 1000);
        main.show();
        auto *list = show_form<WideList>(main.mdiArea());
        QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
        const int before = sub->width();
        list->showLateButton();
        QTRY_VERIFY(sub->width() > before);
        checkWhole(list);
        sub->resize(200, 100);
        QVERIFY(sub->width() >= sub->minimumSizeHint().width());
        checkWhole(list);
    }

    // A window whose caption is wider than its contents opens wide enough for
    // the caption beside its title bar's buttons; a longer caption needs more.
    void titleShowsWhole_data()
    {
        QTest::addColumn<bool>("inArea");
        QTest::newRow("dialog") << false;
        QTest::newRow("child window") << true;
    }
    void titleShowsWhole()
    {
        QFETCH(bool, inArea);
        MdiMainWindow main;
        main.resize(1200, 800);
        main.show();
        auto *dialog = new QDialog(inArea ? nullptr : &main);
        dialog->setObjectName("Choice");
        dialog->setWindowTitle("请选择要打印的报表种类和范围");
        (new QVBoxLayout(dialog))->addWidget(new QPushButton("打印", dialog));
        QWidget *outer = dialog;
        if (inArea) {
            auto *sub = main.mdiArea()->addSubWindow(dialog);
            keepWhole(sub);
            outer = sub;
        }
        outer->show();
        QFont bold = outer->font();
        bold.setBold(true);
        QVERIFY(outer->width() > QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()));
        testsupport::checkOpensWhole(dialog);
        const int width = captionWidth(outer);
        dialog->setWindowTitle(dialog->windowTitle().repeated(2));
        QVERIFY(captionWidth(outer) > width);
        if (!inArea)
            delete dialog;
    }

    // Pages shown one at a time size the window to the page in sight: the
    // short first step is not left half empty by the long second, which opens
    // whole when it comes, and the first comes back at its own size.
    void pageInSightSizesTheWindow_data()
    {
        QTest::addColumn<bool>("inArea");
        QTest::newRow("dialog") << false;
        QTest::newRow("child window") << true;
    }
    void pageInSightSizesTheWindow()
    {
        QFETCH(bool, inArea);
        MdiMainWindow main;
        main.resize(1200, 1000);
        main.show();
        QStackedWidget *steps = nullptr;
        QWidget *w = twoSteps(&steps);
        QWidget *shown = w;
        if (inArea) {
            QMdiSubWindow *sub = main.mdiArea()->addSubWindow(w);
            keepWhole(sub);
            shown = sub;
        } else {
            w->setParent(&main, Qt::Dialog);
        }
        shown->show();
        testsupport::checkOpensWhole(w);
        if (QTest::currentTestFailed())
            return;
        const int firstHeight = w->height();
        steps->setCurrentIndex(1);
        QVERIFY(w->height() > firstHeight);
        testsupport::checkOpensWhole(w);
        if (QTest::currentTestFailed())
            return;
        steps->setCurrentIndex(0);
        QCOMPARE(w->height(), firstHeight);
        testsupport::checkOpensWhole(w);
    }

    // A child taller than the main window's area opens inside it: the main
    // window grows to hold it, within the screen; a child taller than the
    // screen allows is made smaller, down to what its contents need.
    void childOpensInsideTheArea_data()
    {
        QTest::addColumn<double>("childHeight"); // in screen heights
        QTest::addColumn<bool>("mainGrows");
        QTest::newRow("the main window grows") << 0.8 << true;
        QTest::newRow("taller than the screen") << 1.5 << true;
        QTest::newRow("fits") << 0.3 << false;
    }
    void childOpensInsideTheArea()
    {
        QFETCH(double, childHeight);
        QFETCH(bool, mainGrows);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        MdiMainWindow main;
        main.resize(screen.width() * 2 / 3, screen.height() / 2);
        main.move(screen.topLeft());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QSize before = main.size();
        auto *child = new QWidget;
        child->setObjectName("Tall");
        child->setWindowTitle("新生录入");
        auto *layout = new QVBoxLayout(child);
        layout->addWidget(new QTableView(child), 1);
        auto *save = new QPushButton("保存", child);
        layout->addWidget(save);
        child->resize(400, int(screen.height() * childHeight));
        child->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = main.mdiArea()->addSubWindow(child);
        keepWhole(sub);
        sub->show();
        QCoreApplication::processEvents();
        QCOMPARE(main.size() != before, mainGrows);
        QVERIFY(main.frameGeometry().height() <= screen.height());
        QVERIFY(screen.contains(main.frameGeometry()));
        testsupport::checkOpensWhole(child);
    }

    // A window the clerk made narrower stays so when only a text in it grows:
    // RollBook's archive, narrowed by its edge with the mouse after 查询 found
    // 9 students, keeps the clerk's width when 查询 finds 10 ("共9条．" becomes
    // "共10条．"), though its grid does not show all its columns at that width.
    void narrowedWindowStaysNarrow_data() { testsupport::addEngineRows(); }
    void narrowedWindowStaysNarrow()
    {
        QFETCH(QString, engine);
        testsupport::RunningProgram p(testsupport::RollBook, engine);
        const QSqlDatabase db = p.db.db();
        const auto addStudent = [&db](int serial) {
            QSqlQuery q(db);
            q.prepare("INSERT INTO xj_student_info (stud_code, stud_name, grade_code, class_code) VALUES (?, ?, '0101', '010101')");
            q.addBindValue(QString("010101%1").arg(serial, 2, 10, QLatin1Char('0')));
            q.addBindValue(QString("学生%1").arg(serial));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        };
        for (int serial = 1; serial <= 9; ++serial)
            addStudent(serial);
        QWidget *archive = p.open("act_student");
        QVERIFY(archive);
        auto *sub = qobject_cast<QMdiSubWindow *>(archive->parentWidget());
        QVERIFY(sub);
        auto *count = archive->findChild<QLabel *>("lbl_count");
        auto *pages = archive->findChild<QTabWidget *>()->tabBar();
        const auto query = [&] {
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
            QTest::mouseClick(archive->findChild<QPushButton *>("btn_query"), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        query();
        QCOMPARE(count->text(), QString("共9条．"));
        const int opened = sub->width();
        QVERIFY2(opened > 1400, qPrintable(QString::number(opened)));
        dragRightEdge(sub, 1300 - opened);
        QCOMPARE(sub->width(), 1300);

        addStudent(10);
        query();
        QCOMPARE(count->text(), QString("共10条．"));
        QTest::qWait(0);
        QCOMPARE(sub->width(), 1300);
    }

    // The programs' list windows and their dialogs open whole. Each row is a
    // command of the main window, then buttons pressed in the window it opened.
    void programWindowsOpenWhole_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("rows"); // statement filling the list first
        const auto row = [](int program, const QStringList &steps, const QString &rows = {}) {
            QTest::addRow("%s: %s", testsupport::allPrograms()[program].name, qPrintable(steps.join(" > "))) << program << steps << rows;
        };
        row(0, {"act_grade", "btn_add"});
        row(0, {"act_class", "btn_add"});
        row(0, {"act_grade_group", "btn_add"});
        row(0, {"act_newclasstj"});
        row(1, {"act_class", "btn_add"});
        row(1, {"act_course", "btn_add"});
        row(1, {"act_examtype"});
        row(1, {"act_teacher_level", "btn_add"},
            "INSERT INTO xj_teacher (teacher_code, teacher_name, \"right\") "
            "VALUES ('zhangsan.teacher.2026', '张三丰', '任课教师')");
        row(1, {"act_teacher_class", "btn_add", "btn_pick"});
        row(1, {"act_exam_list"});
        row(2, {"act_teacher"});
        row(2, {"act_class_teacher"});
        row(2, {"act_pgbz"});
        row(3, {"act_grade", "btn_add"});
        row(3, {"act_class", "btn_add"},
            "INSERT INTO pk_class (grade_name, class_code, teacher, memo) VALUES ('高一年级', '01', '欧阳老师', "
            "'本班为实验班，周三下午第七节课后留校参加学科竞赛辅导，周五下午第八节课为班会课。')");
        row(3, {"act_course", "btn_add"});
        row(3, {"act_teacher", "btn_add"});
        row(3, {"act_appoint"});
        row(3, {"act_class_course"});
        row(4, {"act_teacher_search"});
        row(4, {"act_gain_mainten"});
        row(4, {"act_gain_mainten", "btn_query"}); // the grid is on the second page, shown by the query
        row(4, {"act_lwlz_mainten"});
    }
    void programWindowsOpenWhole()
    {
        QFETCH(int, program);
        QFETCH(QStringList, steps);
        QFETCH(QString, rows);
        const testsupport::Program &p = testsupport::allPrograms()[program];
        testsupport::TempDatabase t("sqlite");
        if (!rows.isEmpty()) {
            QSqlQuery q(t.db());
            QVERIFY2(q.exec(rows), qPrintable(q.lastError().text()));
        }
        Session::setProgram(p.info());
        std::unique_ptr<MdiMainWindow> main(p.create());
        main->resize(1600, 1000);
        main->show();
        auto *command = main->findChild<QAction *>(steps.first());
        QVERIFY2(command, qPrintable(steps.first()));
        command->trigger();
        for (const QString &button : steps.mid(1)) {
            QWidget *window = activeChild(main->mdiArea());
            QVERIFY2(window, qPrintable(button));
            checkWhole(window);
            if (QTest::currentTestFailed())
                return;
            auto *b = window->findChild<QAbstractButton *>(button);
            QVERIFY2(b, qPrintable(button));
            b->click();
        }
        QWidget *last = activeChild(main->mdiArea());
        QVERIFY(last);
        QCoreApplication::processEvents();
        checkWhole(last);
        MessageBox::setNextAnswer(QMessageBox::Yes);
    }
};

QTEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
