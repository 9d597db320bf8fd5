// Grid columns show their titles and values whole as a clerk meets them: rows
// that come after the grid first showed (entered through a dialog, numbered by
// a command, saved on another page) widen their columns too, in the programs'
// own windows and in any table view of a program, whatever its model.
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/ColumnFit.h"
#include "frame/windows/Grid.h"
#include "timetable/CurrentGrade.h"
#include "timetable/GridOps.h"
#include "tests/support/AllPrograms.h"
#include "tests/support/GridTyping.h"
#include "tests/support/HabitChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace frame;

namespace {

template <class W = QWidget> W *child(QWidget *in, const QString &name)
{
    W *w = in->findChild<W *>(name);
    if (!w)
        qFatal("no %s named %s", W::staticMetaObject.className(), qPrintable(name));
    return w;
}

void click(QWidget *window, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Clicks into the box (a list's line for a list) and types the text.
void typeInto(QWidget *window, const QString &name, const QString &text)
{
    QWidget *box = child(window, name);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        box = combo->lineEdit();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeKeys(box, text);
}

void showTab(QWidget *window, int index)
{
    QTabBar *tabs = child<QTabWidget>(window, "pages")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Each shown column is at least as wide as its title and as the values of the
// first rows (up to the widest a column opens); `wanted` must be among them.
void checkColumnsWhole(QTableView *grid, const QString &wanted = {})
{
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemModel *m = grid->model();
    QFont bold = header->font();
    bold.setBold(true);
    const int titleMargin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int textMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    bool seen = wanted.isEmpty();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        const int titleWidth = QFontMetrics(bold).horizontalAdvance(title) + 2 * titleMargin;
        QVERIFY2(grid->columnWidth(c) >= titleWidth,
                 qPrintable(QString("title %1 cut: %2 < %3").arg(title).arg(grid->columnWidth(c)).arg(titleWidth)));
        for (int r = 0; r < qMin(m->rowCount(), 20); ++r) {
            const QString value = m->index(r, c).data().toString();
            seen = seen || value == wanted;
            const int width = qMin(kWidestFittedColumn, grid->fontMetrics().horizontalAdvance(value) + 2 * textMargin);
            QVERIFY2(grid->columnWidth(c) >= width, qPrintable(QString("%1 in %2 cut: %3 < %4")
                                                                   .arg(value, title)
                                                                   .arg(grid->columnWidth(c))
                                                                   .arg(width)));
        }
    }
    QVERIFY2(seen, qPrintable(wanted + " not in the grid"));
}

} // namespace

class GridColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installDesktopHabits(*qApp); }
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::clear();
        read_only_user = false;
    }

    // RollBook's intake list: the status numbers made after the list showed
    // widen their column.
    void intakeStatusNumbers_data() { testsupport::addEngineRows(); }
    void intakeStatusNumbers()
    {
        QFETCH(QString, engine);
        testsupport::RunningProgram p(testsupport::RollBook, engine);
        for (int i = 1; i <= 3; ++i)
            exec(p.db.db(),
                 "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, all_score, flag_group, stud_archive) "
                 "VALUES ('0101', ?, '男', ?, '', ?)",
                 {QString("学生%1").arg(i), 600 - i, QString::number(i)});
        QWidget *intake = p.open("act_dispart");
        showTab(intake, 1);
        auto *grid = child<QTableView>(intake, "DBGrid1");
        checkColumnsWhole(grid);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        click(intake, "btn_status");
        auto *status = intake->findChild<QWidget *>("Tfrm_btn_status");
        QVERIFY(status && status->isVisible());
        status->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), status);
        typeInto(status, "cmb_grade", "0101");
        typeInto(status, "ed_stud_status", "20260101000001");
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(status, "btn_start");
        QCOMPARE(MessageBox::last().text, QString("学籍号生成完毕！"));
        status->hide();
        checkColumnsWhole(grid, "20260101000003");
    }

    // MeritBoard: a standard item and a teacher's class list typed into their
    // dialogs after the list showed shorter ones.
    void evaluationEntries_data() { testsupport::addEngineRows(); }
    void evaluationEntries()
    {
        QFETCH(QString, engine);
        testsupport::RunningProgram p(testsupport::MeritBoard, engine);
        exec(p.db.db(), "INSERT INTO eva_teacher_list (id, teacher_name, grade_code, class_code, course_name) "
                        "VALUES ('0001', '王', '0101', '01', '语文')");
        exec(p.db.db(), "INSERT INTO eva_score_stand (id, item_name, grade_code, course_name, score) "
                        "VALUES ('1', '备课', '0101', '语文', 10)");

        QWidget *standards = p.open("act_pgbz");
        auto *items = standards->findChild<QTableView *>();
        QCOMPARE(items->model()->rowCount(), 1);
        click(standards, "btn_add");
        QWidget *dialog = testsupport::activeChild(p.main.get());
        typeInto(dialog, "edit_id", "2");
        typeInto(dialog, "edit_item", "教学态度认真负责");
        typeInto(dialog, "edit_score", "20");
        click(dialog, "btn_ok");
        QCOMPARE(items->model()->rowCount(), 2);
        checkColumnsWhole(items, "教学态度认真负责");
        if (QTest::currentTestFailed())
            return;

        QWidget *roll = p.open("act_teacher");
        auto *teachers = roll->findChild<QTableView *>();
        click(roll, "btn_add");
        dialog = testsupport::activeChild(p.main.get());
        typeInto(dialog, "edit_id", "0002");
        typeInto(dialog, "edit_teacher", "欧阳");
        typeInto(dialog, "edit_grade", "0101");
        typeInto(dialog, "edit_class", "0102030405");
        typeInto(dialog, "edit_coursename", "数学");
        click(dialog, "btn_ok");
        QCOMPARE(teachers->model()->rowCount(), 2);
        checkColumnsWhole(teachers, "0102030405");
    }

    // StaffDesk: an award saved on the entry page shows whole on the browse
    // page, which was filled with shorter ones before.
    void staffBrowsePage_data() { testsupport::addEngineRows(); }
    void staffBrowsePage()
    {
        QFETCH(QString, engine);
        testsupport::RunningProgram p(testsupport::StaffDesk, engine);
        exec(p.db.db(), "INSERT INTO xj_teacher_info (teacher_code, name, sex, course_group) VALUES ('T1', '张三', '男', '语')");
        exec(p.db.db(), "INSERT INTO xx_tea_gain (gain_year, teacher_code, teacher, item_name) VALUES ('2024', 'T1', '张三', '说课')");
        QWidget *gain = p.open("act_gain");
        typeInto(gain, "edit_gain_year", "2025");
        typeInto(gain, "edit_teacher_code", "T1");
        QTest::keyClick(child(gain, "edit_teacher_code"), Qt::Key_Tab);
        typeInto(gain, "edit_item_name", "优质课比赛一等奖");
        click(gain, "btn_save");
        showTab(gain, 1);
        auto *grid = child<QTableView>(gain, "grid");
        QCOMPARE(grid->model()->rowCount(), 2);
        checkColumnsWhole(grid, "优质课比赛一等奖");
    }

    // Timetabler's plan beside the timetable in "课程表调整": rows that come
    // when the grade is picked in its list keep every column, 节数 the last,
    // inside the grid, as when the window opens on a grade set already.
    void timetablePlanAfterTheGradeIsChosen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("picked"); // false: the grade is set before the window opens
        for (const QString &engine : testsupport::engines()) {
            QTest::addRow("%s, picked in the list", qPrintable(engine)) << engine << true;
            QTest::addRow("%s, set before", qPrintable(engine)) << engine << false;
        }
    }
    void timetablePlanAfterTheGradeIsChosen()
    {
        QFETCH(QString, engine);
        QFETCH(bool, picked);
        testsupport::RunningProgram p(testsupport::Timetabler, engine);
        const QSqlDatabase db = p.db.db();
        exec(db, "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        exec(db, "INSERT INTO pk_course_time (grade_name, week_day, day_hour, am_hour, pm_hour, night_hour) "
                 "VALUES ('初一', 5, 7, 4, 3, 0)");
        // More courses than the plan shows at once: it scrolls.
        const QStringList courses{"语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史",
                                  "地理", "音乐", "美术", "体育", "信息技术", "心理健康", "综合实践活动"};
        for (int i = 0; i < courses.size(); ++i)
            exec(db, "INSERT INTO pk_teach_course_result (grade_name, class_code, course, type, pri, course_hour, "
                     "course_hour_first, teacher) VALUES ('初一', '01', ?, '主课', 3, 2, 2, ?)",
                 {courses[i], QString("教师%1").arg(i + 1)});
        timetable::prepare_grid_rows(db);
        timetable::current_grade = picked ? QString() : QString("初一");
        QWidget *editor = p.open("act_course_adjust");
        QVERIFY(editor);
        if (picked)
            testsupport::pickWithMouse(child<QComboBox>(editor, "cmb_grade"), "初一");
        if (QTest::currentTestFailed())
            return;
        auto *plan = child<QTableView>(editor, "grid_plan");
        QCOMPARE(plan->model()->rowCount(), courses.size());
        const int last = plan->model()->columnCount() - 1;
        QCOMPARE(plan->model()->headerData(last, Qt::Horizontal).toString(), QString("节数"));
        QTRY_VERIFY2(plan->verticalScrollBar()->isVisible(), "the plan does not scroll");
        QTRY_VERIFY2(plan->columnViewportPosition(last) + plan->columnWidth(last) <= plan->viewport()->width(),
                     qPrintable(QString("节数 reaches to %1, the plan shows %2")
                                    .arg(plan->columnViewportPosition(last) + plan->columnWidth(last))
                                    .arg(plan->viewport()->width())));
        QCOMPARE(missingColumnsWidth(plan), 0);
        timetable::current_grade.clear();
    }

    // A table view over a model of its own (a summary, a sheet read from a
    // file) fits its columns as a grid does, also when its rows and titles come
    // after it showed; a value longer than the widest column shows whole as
    // the cell's tooltip.
    void anyTableView()
    {
        QWidget window;
        auto *view = new QTableView(&window);
        QStandardItemModel model(0, 3);
        view->setModel(&model);
        view->resize(900, 300);
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        model.setHorizontalHeaderLabels({"班级代码", "任课班级列表", "项目名称"});
        const QString long_(60, QChar(0x6559));
        model.appendRow({new QStandardItem("010101"), new QStandardItem("0102030405060708"), new QStandardItem(long_)});
        QTRY_VERIFY(view->columnWidth(1) >= view->fontMetrics().horizontalAdvance("0102030405060708"));
        checkColumnsWhole(view);
        QCOMPARE(view->columnWidth(2), kWidestFittedColumn);

        const QRect cut = view->visualRect(model.index(0, 2));
        QHelpEvent help(QEvent::ToolTip, cut.center(), view->viewport()->mapToGlobal(cut.center()));
        QApplication::sendEvent(view->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), long_);
        QToolTip::hideText();

        // A column the clerk widened keeps its width when rows come again.
        view->setColumnWidth(0, 300);
        model.appendRow({new QStandardItem("01"), new QStandardItem("01"), new QStandardItem("01")});
        QTest::qWait(0);
        QCOMPARE(view->columnWidth(0), 300);
    }
};

QTEST_MAIN(GridColumnsTest)
#include "tst_gridcolumns.moc"
