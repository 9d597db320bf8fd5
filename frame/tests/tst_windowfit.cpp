// Windows open whole: list windows wide enough for their columns, MDI children
// never smaller than their contents need (also when the contents grow later),
// dialogs with every caption readable; checked on the frame's list window and
// on the programs' list windows and their dialogs.
#include "frame/GridModel.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/ListWindow.h"
#include "frame/windows/MdiMainWindow.h"
#include "tests/support/TempDatabase.h"

#include "evaluation/windows/MainWindow.h"
#include "scores/windows/MainWindow.h"
#include "staff/windows/MainWindow.h"
#include "students/windows/MainWindow.h"
#include "timetable/windows/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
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

struct Program {
    const char *name;
    ProgramInfo (*info)();
    std::function<MdiMainWindow *()> create;
};

const Program programs[] = {
    {"RollBook", &ProgramInfo::rollBook, [] { return new students::TFmain; }},
    {"ScoreDesk", &ProgramInfo::scoreDesk, [] { return new scores::Tfrm_main; }},
    {"MeritBoard", &ProgramInfo::meritBoard, [] { return new evaluation::Tfrm_main; }},
    {"Timetabler", &ProgramInfo::timetabler, [] { return new timetable::Tfrm_main; }},
    {"StaffDesk", &ProgramInfo::staffDesk, [] { return new staff::Tfrm_main; }},
};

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

    // The programs' list windows and their dialogs open whole. Each row is a
    // command of the main window, then buttons pressed in the window it opened.
    void programWindowsOpenWhole_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("rows"); // statement filling the list first
        const auto row = [](int program, const QStringList &steps, const QString &rows = {}) {
            QTest::addRow("%s: %s", programs[program].name, qPrintable(steps.join(" > "))) << program << steps << rows;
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
        const Program &p = programs[program];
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
