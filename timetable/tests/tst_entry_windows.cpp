// Timetabler's entry windows as a clerk uses them with keys and mouse: the
// weekly hours' total follows each typed count, and a changed row's dialog
// closes after its save while a new row's stays for the next entry.
#include "WindowDriving.h"

#include "timetable/windows/MainWindow.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/Grid.h"
#include "tests/support/GridTyping.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace timetable;
using namespace driving;
using frame::exec;
using frame::MessageBox;
using testsupport::TempDatabase;

namespace {

QWidget *open(Tfrm_main &main, const QString &command)
{
    main.findChild<QAction *>(command)->trigger();
    return testsupport::activeChild(&main);
}

// Clicks the grid's row whose cell in `column` reads `text`.
void clickRow(QTableView *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex cell = grid->model()->index(r, column);
        if (cell.data().toString() == text) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            return;
        }
    }
    QFAIL(qPrintable("no row " + text));
}

// Clicks into the box (an editable list's line), selects its text and types over it.
void typeOver(QWidget *dialog, const QString &name, const QString &text)
{
    QWidget *box = child<QWidget>(dialog, name);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        box = combo->lineEdit();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeKeys(box, text);
}

} // namespace

class EntryWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frame::installDesktopHabits(*qApp); }
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::clear();
    }

    // 6 + 6 + 5 + 2 typed into the counts shows 19 as soon as the last is
    // committed, without leaving its row; the counts are stored as typed.
    void weeklyTotalFollowsEachCount_data() { testsupport::addEngineRows(); }
    void weeklyTotalFollowsEachCount()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        exec(t.db(), "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        for (const char *course : {"语文", "数学", "英语", "体育"})
            exec(t.db(), "INSERT INTO pk_course (grade_name, course, type, pri) VALUES ('初一', ?, '主课', 3)",
                 {QString::fromUtf8(course)});
        Tfrm_main main;
        testsupport::showActive(&main);
        QWidget *weekly = open(main, "act_week_time");
        auto *grid = child<QTableView>(weekly, "grid_course");
        auto *total = child<QLineEdit>(weekly, "edit_allhour");
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(total->text(), QString("0"));
        int sum = 0;
        const int counts[] = {6, 6, 5, 2};
        for (int row = 0; row < 4; ++row) {
            testsupport::typeIntoCell(grid, row, "课时", QString::number(counts[row]));
            sum += counts[row];
            QTRY_COMPARE(total->text(), QString::number(sum));
        }
        QCOMPARE(grid->currentIndex().row(), 3);
        QCOMPARE(frame::scalar(t.db(), "SELECT SUM(course_hour) FROM pk_grade_week_time WHERE grade_name = '初一'").toInt(),
                 19);
    }

    // "修改" opens the row's dialog; its save writes the change and closes the
    // dialog, so the next entry cannot overwrite the row just changed.
    // "新增" keeps the dialog for entry after entry.
    void changeClosesAddStays_data() { testsupport::addEngineRows(); }
    void changeClosesAddStays()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        exec(t.db(), "INSERT INTO pk_grade (grade_name) VALUES ('初一')");
        exec(t.db(), "INSERT INTO pk_class (grade_name, class_code, teacher, memo) VALUES ('初一', '01', '刘', '')");
        exec(t.db(), "INSERT INTO pk_course (grade_name, course, type, pri) VALUES ('初一', '语文', '主课', 3)");
        exec(t.db(), "INSERT INTO pk_teacher (grade_name, teacher, course, cando, memo) VALUES ('初一', '张三', '语文', '', '')");
        Tfrm_main main;
        testsupport::showActive(&main);

        struct Change {
            const char *command, *column, *row, *dialog, *box, *typed, *check;
        };
        const Change changes[] = {
            {"act_teacher", "teacher", "张三", "Tfrm_teacher_mainten", "edit_teacher", "张三丰",
             "SELECT teacher FROM pk_teacher"},
            {"act_class", "class_code", "01", "Tfrm_class_mainten", "combo_class", "02", "SELECT class_code FROM pk_class"},
            {"act_course", "course", "语文", "Tfrm_course_mainten", "combo_course", "数学", "SELECT course FROM pk_course"},
            {"act_grade", "grade_name", "初一", "Tfrm_grade_mainten", "edit_grade", "初二", "SELECT grade_name FROM pk_grade"},
        };
        for (const Change &c : changes) {
            QWidget *list = open(main, c.command);
            auto *grid = list->findChild<frame::Grid *>();
            const int column = grid->gridModel()->columnOf(c.column);
            clickRow(grid, column, QString::fromUtf8(c.row));
            click(list, "btn_modi");
            QWidget *dialog = testsupport::activeChild(&main);
            QCOMPARE(dialog->objectName(), QString(c.dialog));
            QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("修改")));
            typeOver(dialog, c.box, QString::fromUtf8(c.typed));
            click(dialog, "btn_ok");
            QCOMPARE(frame::scalar(t.db(), c.check).toString(), QString::fromUtf8(c.typed));
            QTRY_VERIFY2(!main.findChild<QWidget *>(c.dialog), c.dialog);
            QCOMPARE(testsupport::activeChild(&main), list);
            QCOMPARE(grid->model()->index(0, column).data().toString(), QString::fromUtf8(c.typed));
            MessageBox::setNextAnswer(QMessageBox::Ok);
            click(list, "btn_close");
        }

        // A new teacher: the dialog stays, its teacher box emptied for the next one.
        QWidget *teachers = open(main, "act_teacher");
        click(teachers, "btn_add");
        QWidget *dialog = testsupport::activeChild(&main);
        typeOver(dialog, "cmb_grade", "初二");
        typeOver(dialog, "combo_course", "数学");
        typeOver(dialog, "edit_teacher", "李四");
        click(dialog, "btn_ok");
        QCOMPARE(frame::scalar(t.db(), "SELECT COUNT(*) FROM pk_teacher").toInt(), 2);
        QTest::qWait(0);
        QCOMPARE(testsupport::activeChild(&main), dialog);
        QVERIFY(child<QLineEdit>(dialog, "edit_teacher")->text().isEmpty());
        QVERIFY(child<QLineEdit>(dialog, "edit_teacher")->hasFocus());
    }
};

QTEST_MAIN(EntryWindowsTest)
#include "tst_entry_windows.moc"
