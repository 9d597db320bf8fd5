/*
 * Drives the grade, class, grade-group and code-layout windows as a clerk would, finding buttons,
 * line edits and grids by object name, clicking, typing, or calling setData on the grid models.
 * MessageBox records each message and answers questions from a queued answer, so a test reads
 * last() or shown() after each step. init puts the recorded messages, the read-only flag, the
 * session's program and the shared code layout back before every case. Database cases repeat per
 * engine row on a fresh TempDatabase, usually filled by fillSchool. The grade and class lists are
 * reached through SettingsList, so one data-driven test covers both grids.
 */
#include "SchoolFixture.h"
#include "windows/ClassListWindow.h"
#include "windows/GradeListWindow.h"
#include "windows/CodeLayoutWindow.h"
#include "windows/GradeGroupWindow.h"
#include "windows/MainWindow.h"

#include "students/StudCodeLayout.h"

#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// The button's name is the failure text, so a missing button names itself; the click runs the
// window's handler at once.
void click(QWidget *w, const char *button)
{
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY2(b, button);
    b->click();
}

// setText fires textChanged but not textEdited, so handlers tied only to keystrokes are not
// reached this way.
void type(QWidget *w, const char *box, const QString &text)
{
    auto *e = w->findChild<QLineEdit *>(box);
    QVERIFY2(e, box);
    e->setText(text);
}

// Each list window here names its table view "grid"; findChild gives null otherwise.
QTableView *gridOf(QWidget *w) { return w->findChild<QTableView *>("grid"); }

// The settings list of "grade" or "class", and the table and code field of its rows.
struct SettingsList {
    // Owned here so each data row gets a fresh list window, destroyed when the test returns.
    std::unique_ptr<ListWindow> window;
    // table and codeField let a test build the SELECT that reads back the stored row of the cell
    // it edited.
    QString table;
    QString codeField;
};

SettingsList openList(const QString &which)
{
    // Any name other than "grade" opens the class list.
    if (which == "grade")
        return {std::make_unique<TFgrade_design>(), "xj_grade_info", "grade_code"};
    return {std::make_unique<TFclass_design>(), "xj_class_info", "class_code"};
}

// The grid index of a field in the first shown row.
QModelIndex firstRowCell(ListWindow *w, const QString &field)
{
    // The column number comes from the window's own model but the index from the grid's model, so
    // the two must number their columns alike; row 0 is the first row the grid shows.
    return gridOf(w)->model()->index(0, w->model()->columnOf(field));
}

} // namespace

class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so no message, read-only flag or changed
    // layout carries over to the next case.
    void init()
    {
        MessageBox::clear();
        read_only_user = false;
        Session::setProgram(ProgramInfo::rollBook());
        // code_layout() hands back the shared layout by reference; the default layout gives the
        // 4-digit grade and 6-digit class codes the messages below expect.
        code_layout() = StudCodeLayout{};
    }

    void gradeWindow_data() { testsupport::addEngineRows(); }
    void gradeWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        TFgrade_design w;
        w.show();
        click(&w, "btn_add");
        // dialog() is the one maintenance dialog the window reuses for adding and editing, so the
        // same pointer serves both steps below.
        Tfrm_grade_mainten *d = w.dialog();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("新增年级"));
        type(d, "edit_gradecode", "0101");
        // 13 Chinese characters are 26 bytes, one over the name limit; the refusal is a warning
        // captioned 错误 and the grid gains no row.
        type(d, "edit_gradename", QString(13, QChar(0x521d)));
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Warning);
        QCOMPARE(MessageBox::last().text, QString("年级名称在25字以内，且不能为空！"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);

        type(d, "edit_gradename", "初一");
        click(d, "btn_ok");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        click(d, "btn_ok"); // the dialog kept its texts
        QCOMPARE(MessageBox::last().text, QString("此年级代码已经存在，不能添加！"));

        // The single row is current, so editing opens on it with the code box disabled; the code
        // cannot be changed from here.
        click(&w, "btn_modi");
        QCOMPARE(d->windowTitle(), QString("修改年级"));
        QVERIFY(!d->findChild<QLineEdit *>("edit_gradecode")->isEnabled());
        type(d, "edit_gradename", "七年级");
        click(d, "btn_ok");
        // Column 2 of the grid shows grade_name.
        QCOMPARE(gridOf(&w)->model()->index(0, 2).data().toString(), QString("七年级"));

        // The delete question takes the queued answer: No keeps the row, Yes removes it.
        MessageBox::setNextAnswer(QMessageBox::No);
        click(&w, "btn_del");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确认要删除此记录吗？"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);
    }

    void classWindow_data() { testsupport::addEngineRows(); }
    void classWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // fillSchool(db, 2, 3) gives six grades of two classes with three students each, so the
        // grid opens on 12 rows.
        fillSchool(db, 2, 3);
        TFclass_design w;
        w.show();
        QTableView *grid = gridOf(&w);
        QCOMPARE(grid->model()->rowCount(), 12);

        // Editing with the count box emptied writes 0 and renames the class for its students.
        click(&w, "btn_modi");
        // Editing opens on the first row, class 010101, which the checks below read back.
        Tfrm_class_mainten *d = w.dialog();
        QVERIFY(!d->findChild<QLineEdit *>("edit_classcode")->isEnabled());
        type(d, "edit_prsnum", "");
        type(d, "edit_classname", "实验班");
        click(d, "btn_ok");
        // If a message was shown, its text becomes the failure text.
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_name = ?", {"实验班"}), 3);
        QCOMPARE(scalar(db, "SELECT class_prsnum FROM xj_class_info WHERE class_code = ?", {"010101"}).toInt(), 0);

        // Adding clears the boxes for the next class; a refusal names the failing box.
        click(&w, "btn_add");
        type(d, "edit_gradecode", "0101");
        type(d, "edit_classcode", "");
        click(d, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("班级代码为6位，且不能为空！"));
        // The refused box gets the focus, so the clerk can retype it at once.
        QCOMPARE(d->focusWidget(), d->findChild<QLineEdit *>("edit_classcode"));
        type(d, "edit_classcode", "010103");
        click(d, "btn_ok");
        // After an accepted add, the class code box is emptied for the next class, and the new
        // 010103 makes 13 rows.
        QCOMPARE(d->findChild<QLineEdit *>("edit_classcode")->text(), QString());
        QCOMPARE(grid->model()->rowCount(), 13);

        // Head counts from the third row down.
        exec(db, "UPDATE xj_class_info SET class_prsnum = 99");
        // The counts were changed behind the window's back, so the grid is reloaded before a row
        // is selected.
        w.refresh_query();
        grid->selectRow(2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Counting starts at the current third row, 010103: the first two classes keep 99, 010103
        // has no students and gets 0, and 010201 gets its 3.
        click(&w, "btn_count");
        QCOMPARE(column(db, "SELECT class_prsnum FROM xj_class_info ORDER BY class_code").mid(0, 4),
                 QStringList({"99", "99", "0", "3"}));

        // A class with students: the question says the students stay, and they do.
        grid->selectRow(0);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(&w, "btn_del");
        // The question gives the class's head count and says its students are kept.
        QVERIFY(MessageBox::last().text.contains("共3人"));
        QVERIFY(MessageBox::last().text.contains("仍保留"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE class_code = ?", {"010101"}), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_code = ?", {"010101"}), 3);

        // Title clicks sort ascending first, then descending.
        grid->horizontalHeader()->sectionClicked(2);
        // Emitting the header's sectionClicked signal directly stands in for a click on the
        // class-code title. With 010101 deleted, the lowest code is 010102 and the highest is
        // 020302, the last class of the last grade.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("010102"));
        grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("020302"));
    }

    void classReportFollowsTheGrid()
    {
        TempDatabase t("sqlite");
        fillSchool(t.db(), 2, 1);
        // classReport() is expected to find rep_class.html in the report folder of the temporary
        // program folder, so the template is copied there first.
        QDir(t.appDir()).mkpath("report");
        QVERIFY(QFile::copy(QStringLiteral(STUDENTS_REPORT_DIR "/rep_class.html"),
                            t.appDir() + "/report/rep_class.html"));
        TFclass_design w;
        w.show();
        gridOf(&w)->horizontalHeader()->sectionClicked(2);
        gridOf(&w)->horizontalHeader()->sectionClicked(2); // class codes descending
        const QString html = w.classReport().html();
        QVERIFY(html.contains("班级明细表"));
        // fillSchool names each teacher 师 plus the class code, so this cell belongs to class
        // 020302.
        QVERIFY(html.contains("<td>师020302</td>"));
        // The report follows the grid's descending order, so 020302 comes before 010101.
        QVERIFY(html.indexOf("020302") < html.indexOf("010101"));
        QVERIFY(html.contains("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd")));

        // Printing opens a preview as a child of the window, and no message may appear.
        click(&w, "btn_print");
        testsupport::checkPreviewTitled("班级明细表");
        auto *preview = w.findChild<QPrintPreviewDialog *>();
        QVERIFY(preview);
        QVERIFY(MessageBox::shown().isEmpty());
        preview->close();
    }

    // The class list's preview, opened from 班级设置 with the mouse, shows the
    // page as wide as the preview, its text readable at once.
    void classListPreviewAtPageWidth_data() { testsupport::addEngineRows(); }
    void classListPreviewAtPageWidth()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fillSchool(t.db(), 2, 1);
        QDir(t.appDir()).mkpath("report");
        QVERIFY(QFile::copy(QStringLiteral(STUDENTS_REPORT_DIR "/rep_class.html"), t.appDir() + "/report/rep_class.html"));
        TFmain main;
        // The list is opened through the main window's command and clicked with the mouse, the
        // same route a clerk takes.
        testsupport::showActive(&main);
        main.command("act_class")->trigger();
        QWidget *list = testsupport::activeChild(&main);
        QVERIFY(list);
        QTest::mouseClick(list->findChild<QPushButton *>("btn_print"), Qt::LeftButton);
        testsupport::checkPreviewAtPageWidth();
        auto *preview = list->findChild<QPrintPreviewDialog *>();
        QVERIFY(preview);
        preview->close();
    }

    // An edited cell is checked as the dialog checks it; an accepted one is in
    // the table once the row is left, a refused one leaves the stored value.
    void gridsEditInPlace_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        const QString gradeRefusal = "年级名称在25字以内，且不能为空！";
        const QString countRefusal = "人数应为5位以内的数字！";
        // Each row name begins with the engine, which keeps names unique across engines.
        for (const QString &e : testsupport::engines()) {
            // newRow returns a reference, while a lambda's deduced return type would be a value,
            // so the lambda returns the address and each row is written through *row. A refused
            // row expects fillSchool's values: 年级0101, 1班, 师010101 and a count of 3.
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(e + " " + name)); };
            *row("grade name") << e << "grade" << "grade_name" << " 七年级 " << "" << "七年级";
            *row("grade name of 26 bytes") << e << "grade" << "grade_name" << QString(13, QChar(0x521d))
                                           << gradeRefusal << "年级0101";
            *row("grade name emptied") << e << "grade" << "grade_name" << " " << gradeRefusal << "年级0101";
            *row("class name") << e << "class" << "class_name" << "实验班" << "" << "实验班";
            *row("class name too long") << e << "class" << "class_name" << QString(51, 'x') << "班级名称在50字以内！"
                                        << "1班";
            *row("teacher") << e << "class" << "charge_teacher" << "王老师" << "" << "王老师";
            *row("teacher too long") << e << "class" << "charge_teacher" << QString(11, QChar(0x738b))
                                     << "班主任姓名在10字以内！" << "师010101";
            *row("count") << e << "class" << "class_prsnum" << "45" << "" << "45";
            *row("count emptied") << e << "class" << "class_prsnum" << "" << "" << "0";
            *row("count not a number") << e << "class" << "class_prsnum" << "4a" << countRefusal << "3";
            *row("count of six digits") << e << "class" << "class_prsnum" << "123456" << countRefusal << "3";
            *row("count below zero") << e << "class" << "class_prsnum" << "-1" << countRefusal << "3";
        }
    }
    void gridsEditInPlace()
    {
        QFETCH(QString, engine);
        QFETCH(QString, list);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        SettingsList l = openList(list);
        ListWindow *w = l.window.get();
        w->show();
        QTableView *grid = gridOf(w);
        const QModelIndex cell = firstRowCell(w, field);
        // The cell is made current first, as a clerk's edit would be, so that moving on later
        // leaves this row.
        grid->setCurrentIndex(cell);
        // The row's code, read before any change, finds the row in the database afterwards.
        const QString code = cell.siblingAtColumn(w->model()->columnOf(l.codeField)).data().toString();
        const QString storedSql = "SELECT " + field + " FROM " + l.table + " WHERE " + l.codeField + " = ?";

        // setData answers whether the value was accepted, so a refused edit must return false.
        QCOMPARE(grid->model()->setData(cell, typed), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        } else {
            QCOMPARE(MessageBox::last().text, refusal);
            QCOMPARE(MessageBox::last().caption, QString("错误"));
            QCOMPARE(MessageBox::last().icon, MsgIcon::Warning);
        }
        // Moving to row 1 leaves the edited row, which is when an accepted value is written.
        grid->setCurrentIndex(grid->model()->index(1, cell.column()));
        // Both table and grid must show the stored value: the new one if accepted, the fill value
        // if refused; surrounding blanks are dropped, as " 七年级 " shows.
        QCOMPARE(scalar(db, storedSql, {code}).toString(), stored);
        QCOMPARE(grid->model()->index(0, cell.column()).data().toString(), stored);
        // A class rename must also reach that class's students.
        if (field == "class_name")
            QCOMPARE(column(db, "SELECT DISTINCT class_name FROM xj_student_info WHERE class_code = ?", {code}),
                     QStringList{stored});
        // After a reload the grid shows what the table holds, not a value kept only in the model.
        w->refresh_query();
        QCOMPARE(firstRowCell(w, field).data().toString(), stored);
    }

    // A grade name is held until the row is left; leaving it writes it.
    void gradeNameWrittenOnRowLeave()
    {
        TempDatabase t("sqlite");
        fillSchool(t.db(), 1, 1);
        TFgrade_design w;
        w.show();
        QTableView *grid = gridOf(&w);
        const QModelIndex cell = firstRowCell(&w, "grade_name");
        grid->setCurrentIndex(cell);
        // setData accepts at once, but the table keeps 年级0101 until another row becomes current.
        QVERIFY(grid->model()->setData(cell, "七年级"));
        const QString sql = "SELECT grade_name FROM xj_grade_info WHERE grade_code = '0101'";
        QCOMPARE(scalar(t.db(), sql).toString(), QString("年级0101"));
        grid->setCurrentIndex(grid->model()->index(2, cell.column()));
        QCOMPARE(scalar(t.db(), sql).toString(), QString("七年级"));
    }

    // The codes the dialog will not change stay as they are in the grid too;
    // read-only operators edit nothing.
    void gridLocks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("editable");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + " grades")) << e << "grade" << QStringList{"grade_code"}
                                                     << QStringList{"grade_name"};
            QTest::newRow(qPrintable(e + " classes"))
                << e << "class" << QStringList{"grade_code", "class_code"}
                << QStringList{"class_name", "class_prsnum", "charge_teacher"};
        }
    }
    void gridLocks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, list);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, editable);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        SettingsList l = openList(list);
        ListWindow *w = l.window.get();
        w->show();
        QTableView *grid = gridOf(w);
        const QString dump = "SELECT * FROM " + l.table + " ORDER BY id";
        // Flattens every column of every row, in id order, so a single comparison shows whether
        // anything in the table changed.
        const auto tableNow = [&] {
            QStringList rows;
            for (QSqlQuery q = exec(db, dump); q.next();)
                for (int i = 0; i < q.record().count(); ++i)
                    rows << q.value(i).toString();
            return rows;
        };
        const QStringList before = tableNow();

        for (const QString &key : keys) {
            const QModelIndex cell = firstRowCell(w, key);
            // Code cells are neither editable in the view nor accepted through setData called
            // directly.
            QVERIFY2(!(cell.flags() & Qt::ItemIsEditable), qPrintable(key));
            QVERIFY(!grid->model()->setData(cell, "0909"));
        }
        for (const QString &field : editable)
            QVERIFY2(firstRowCell(w, field).flags() & Qt::ItemIsEditable, qPrintable(field));

        w->setReadOnly(true);
        // Read-only turns off the grid's edit triggers, and the normally editable fields then
        // refuse setData as well.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (const QString &field : editable) {
            const QModelIndex cell = firstRowCell(w, field);
            QVERIFY2(!(cell.flags() & Qt::ItemIsEditable), qPrintable(field));
            grid->setCurrentIndex(cell);
            QVERIFY(!grid->model()->setData(cell, "9"));
        }
        // Leaving the row would write any pending value, so the table must still match the earlier
        // dump.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QCOMPARE(tableNow(), before);

        w->setReadOnly(false);
        QVERIFY(firstRowCell(w, editable.first()).flags() & Qt::ItemIsEditable);
    }

    // A class renamed in the grid whose students cannot be renamed keeps its name.
    void classRenameFailsWhole_data() { testsupport::addEngineRows(); }
    void classRenameFailsWhole()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        TFclass_design w;
        w.show();
        // The student table is dropped after the window has loaded its rows, so only the students'
        // rename can fail.
        exec(db, "DROP TABLE xj_student_info");
        QTableView *grid = gridOf(&w);
        const QModelIndex cell = firstRowCell(&w, "class_name");
        grid->setCurrentIndex(cell);
        // setData fails and shows an error captioned 错误 when the students cannot be renamed.
        QVERIFY(!grid->model()->setData(cell, "实验班"));
        QCOMPARE(MessageBox::last().caption, QString("错误"));
        grid->setCurrentIndex(grid->model()->index(1, cell.column()));
        // Neither the grid nor the class table takes the new name, even after the row is left.
        QCOMPARE(firstRowCell(&w, "class_name").data().toString(), QString("1班"));
        QCOMPARE(scalar(db, "SELECT class_name FROM xj_class_info WHERE class_code = '010101'").toString(),
                 QString("1班"));
    }

    void gradeGroupWindow_data() { testsupport::addEngineRows(); }
    void gradeGroupWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // fillSchool(db, 3, 2): three classes per grade with two students each, so classes 01 and
        // 02 hold 4 students.
        fillSchool(db, 3, 2);
        exec(db, "DELETE FROM ac_grade_group");
        exec(db, "UPDATE xj_student_info SET group_name = ''");
        Tfrm_Grade_Group w;
        w.show();
        auto *grade = w.findChild<QComboBox *>("combo_grade");
        // The grade combo opens on the first grade, and the add dialog takes its grade from the
        // combo.
        QCOMPARE(grade->currentText(), QString("0101"));
        grade->setCurrentText("0102");

        click(&w, "btn_add");
        Tfrm_grade_group_mainten *d = w.dialog();
        QCOMPARE(d->findChild<QLineEdit *>("edit_gradecode")->text(), QString("0102"));
        type(d, "edit_groupname", "理科");
        type(d, "edit_classlist", "0102030");
        click(d, "btn_ok");
        // Group refusals are information messages captioned 提示, not the warnings of the grade and
        // class dialogs.
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        QCOMPARE(MessageBox::last().text, QString("班级列表有误，应为每个班级编号的最后2位！"));
        type(d, "edit_classlist", "0102");
        click(d, "btn_ok");
        QCOMPARE(gridOf(&w)->model()->rowCount(), 1);
        // After an accepted add, the group name box is emptied for the next group.
        QCOMPARE(d->findChild<QLineEdit *>("edit_groupname")->text(), QString());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE group_name = ?", {"理科"}), 4);

        // Editing twice: the second edit takes out what the first put in.
        click(&w, "btn_modi");
        // The edit opens on the only group, now holding classes 01 and 02.
        type(d, "edit_classlist", "03");
        click(d, "btn_ok");
        type(d, "edit_classlist", "02");
        click(d, "btn_ok");
        // Only class 02's students keep the group: the first edit took out 01 and put in 03, and
        // the second took 03 out again.
        QCOMPARE(column(db, "SELECT DISTINCT class_code FROM xj_student_info WHERE group_name = ?", {"理科"}),
                 QStringList{"010202"});

        // This delete question is answered with OK, not Yes.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(&w, "btn_del");
        QCOMPARE(MessageBox::last().text, QString("确定要删除吗？"));
        QCOMPARE(gridOf(&w)->model()->rowCount(), 0);
        // Deleting the only group clears the group from every student.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE group_name <> ''"), 0);
    }

    void codeLayoutWindow()
    {
        TempDatabase t("sqlite");
        TStudCodeSetupForm w;
        w.show();
        auto *max = w.findChild<QLineEdit *>("edMaxLen");
        // The window opens on the default layout, with a maximum of 8 and a class part of 2.
        QCOMPARE(max->text(), QString("8"));
        QCOMPARE(w.findChild<QLineEdit *>("edClassLen")->text(), QString("2"));
        max->clear();
        // The key is typed as a real keystroke; a maximum above 8 is refused at once with a
        // message that has no icon, and the box goes back to 8.
        QTest::keyClicks(max, "9");
        QCOMPARE(MessageBox::last().text, QString("学号最大长度不能超过8位"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::None);
        QCOMPARE(max->text(), QString("8"));

        // With the other parts as they are, a serial length of 3 pushes the sum past the maximum
        // of 8, so OK is refused.
        type(&w, "edStudCodeLen", "3");
        click(&w, "btn_ok");
        QCOMPARE(MessageBox::last().text, QString("长度之和不能大于最大长度"));
        // A refused OK writes no StudCode_para.ini.
        QVERIFY(!QFile::exists(Session::appFile("StudCode_para.ini")));

        type(&w, "edStudCodeLen", "2");
        type(&w, "edClassLen", "0");
        click(&w, "btn_ok");
        // The class part may not be 0.
        QCOMPARE(MessageBox::last().text, QString("班级代码所占长度不能为0！"));

        type(&w, "edClassLen", "2");
        type(&w, "edStudCodeLen", "1");
        // Cleared so that the check below sees only messages from this last OK.
        MessageBox::clear();
        click(&w, "btn_ok");
        QVERIFY(MessageBox::shown().isEmpty());
        // An accepted layout closes the window.
        QVERIFY(!w.isVisible());
        // The accepted layout becomes the shared code_layout, ending the code at 7. It is also
        // written to StudCode_para.ini under StudCodePara, and loading that file gives back the
        // same layout.
        QCOMPARE(code_layout().code_end, 7);
        QCOMPARE(IniFile(Session::appFile("StudCode_para.ini")).readString("StudCodePara", "StudCodeLen"),
                 QString("1"));
        QCOMPARE(StudCodeLayoutFile::load(Session::appFile("StudCode_para.ini")), code_layout());
    }
};

// QTEST_MAIN builds a full QApplication, which the windows need.
QTEST_MAIN(SettingsWindowsTest)
#include "tst_settingswindows.moc"
