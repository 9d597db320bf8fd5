// The basic-data lists of Timetabler edited in place: each cell is checked as
// the list's dialog checks its box, on SQLite and PostgreSQL.
#include "timetable/windows/ClassWindows.h"
#include "timetable/windows/CourseWindows.h"
#include "timetable/windows/GradeWindows.h"
#include "timetable/windows/PrepMeetingWindows.h"
#include "timetable/windows/TeachingTableWindows.h"
#include "timetable/windows/TeacherWindows.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "tests/support/TempDatabase.h"

#include <QComboBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace timetable;
using frame::MessageBox;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

namespace {

// Two grades with two classes, two courses, two teachers, two preparation
// meetings and two preset teachers each; the rows of 初一 come first.
void fillBasics(const QSqlDatabase &db)
{
    // Rows are inserted grade by grade, so every row of 初一 gets a smaller id than any row of 初二,
    // and SELECT MIN(id) in the tests below always lands on a row of 初一. The head teacher of each
    // class is 班主任 plus its code, which is why a refused head teacher leaves 班主任01.
    for (const QString g : {"初一", "初二"}) {
        exec(db, "INSERT INTO pk_grade (grade_name) VALUES (?)", {g});
        for (const QString c : {"01", "02"})
            exec(db, "INSERT INTO pk_class (grade_name, class_code, teacher, memo) VALUES (?, ?, ?, '')",
                 {g, c, "班主任" + c});
        // 语文 is a 主课 with priority 3 and 音乐 a 副课 with priority 4; the course tests expect exactly
        // these two priorities to follow the type.
        exec(db, "INSERT INTO pk_course (grade_name, course, type, pri, memo) VALUES (?, '语文', '主课', 3, '')", {g});
        exec(db, "INSERT INTO pk_course (grade_name, course, type, pri, memo) VALUES (?, '音乐', '副课', 4, '')", {g});
        for (const QString t : {"张三", "李四"})
            exec(db, "INSERT INTO pk_teacher (grade_name, course, teacher, cando, memo) VALUES (?, '语文', ?, '', '')",
                 {g, t});
        // The two meetings of a grade differ only in the_hour (1 and 2), so setting the first
        // row's hour to 2 makes it equal to the second; the "meeting repeated" row expects that to
        // be accepted.
        for (int hour : {1, 2})
            exec(db, "INSERT INTO pk_prep_course (grade_name, course, week, am_pm, the_hour, memo) "
                     "VALUES (?, '语文', '一', '上午', ?, '')",
                 {g, hour});
        // Both preset rows of a grade give 语文 to 张三, one for each class, so the first row's
        // teacher starts as 张三.
        for (const QString c : {"01", "02"})
            exec(db, "INSERT INTO pk_teach_course (grade_name, course, class_code, teacher) VALUES (?, '语文', ?, '张三')",
                 {g, c});
    }
}

// Any name not listed, such as pk_teach_course_result in gridLocks, falls through to the plan
// browser, so a misspelt table also opens the browser.
std::unique_ptr<TimetableList> openList(const QString &table)
{
    if (table == "pk_grade")
        return std::make_unique<Tfrm_grade>();
    if (table == "pk_class")
        return std::make_unique<Tfrm_class>();
    if (table == "pk_course")
        return std::make_unique<Tfrm_course>();
    if (table == "pk_teacher")
        return std::make_unique<Tfrm_teacher>();
    if (table == "pk_prep_course")
        return std::make_unique<Tfrm_prep_course>();
    if (table == "pk_teach_course")
        return std::make_unique<Tfrm_teach_course>();
    return std::make_unique<Tfrm_teach_course_brower>();
}

// The view is looked up by its objectName "grid"; findChild returns null when a window has no
// child of that name.
QTableView *gridOf(QWidget *w) { return w->findChild<QTableView *>("grid"); }

// The grid index of a field in the row with the id.
QModelIndex cellOf(TimetableList *w, const QString &field, qint64 id)
{
    // The row comes from the list model's key lookup and the column from its field lookup, while
    // the index itself is taken from the view's model, so setData and data go through what the
    // grid shows.
    frame::GridModel *m = w->model();
    return gridOf(w)->model()->index(m->rowOfKey(id), m->columnOf(field));
}

QStringList tableNow(const QSqlDatabase &db, const QString &table)
{
    QStringList rows;
    // The table name is pasted into the SQL text, so only names from the test data reach it.
    for (QSqlQuery q = exec(db, "SELECT * FROM " + table + " ORDER BY id"); q.next();)
        for (int i = 0; i < q.record().count(); ++i)
            rows << q.value(i).toString();
    return rows;
}

} // namespace

class BasicGridsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so MessageBox::last and MessageBox::shown report only what the
    // current row caused.
    void init() { MessageBox::clear(); }

    // An accepted cell is in the table once the row is left (a course's at
    // once, its priority with it); a refused one shows the dialog's message
    // and the stored value stays.
    void cellsCheckedAsTheDialogs_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        // The refusal texts are compared verbatim with the last message box, so they must match
        // the lists' checks character for character.
        const QString gradeTaken = "此年级名称已经存在，不能添加或修改。";
        const QString classTaken = "此年级的班级已经存在，不能添加或修改。";
        const QString courseTaken = "此年级的课程已经存在，不能添加或修改。";
        const QString teacherTaken = "此年级的教师和课程已经存在，不能添加或修改。";
        // Twenty-one copies of one character, one more than the 20-character limit that the width
        // messages give.
        const QString long21(21, QChar(0x738b));
        for (const QString &e : testsupport::engines()) {
            // The engine is prefixed to each row name so the names stay unique across engines. In
            // the rows below, " 初一(1) " is expected back trimmed, 初二 already names the other
            // grade, 初二 already has a class 01, and 初三 has no pk_grade row yet is accepted. An
            // emptied lesson is refused like "5a".
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(e + " " + name)); };
            *row("grade renamed") << e << "pk_grade" << "grade_name" << " 初一(1) " << "" << "初一(1)";
            *row("grade name taken") << e << "pk_grade" << "grade_name" << "初二" << gradeTaken << "初一";
            *row("grade name too wide") << e << "pk_grade" << "grade_name" << long21 << "年级名称最多20个字！"
                                        << "初一";
            *row("head teacher") << e << "pk_class" << "teacher" << "王老师" << "" << "王老师";
            *row("head teacher too wide") << e << "pk_class" << "teacher" << long21 << "班主任最多20个字！"
                                          << "班主任01";
            *row("class memo") << e << "pk_class" << "memo" << "实验班" << "" << "实验班";
            *row("class number") << e << "pk_class" << "class_code" << "05" << "" << "05";
            *row("class number taken") << e << "pk_class" << "class_code" << "02" << classTaken << "01";
            *row("class to a grade that has it") << e << "pk_class" << "grade_name" << "初二" << classTaken << "初一";
            *row("class to a new grade") << e << "pk_class" << "grade_name" << "初三" << "" << "初三";
            *row("course memo") << e << "pk_course" << "memo" << "每周作文" << "" << "每周作文";
            *row("course renamed") << e << "pk_course" << "course" << "数学" << "" << "数学";
            *row("course name taken") << e << "pk_course" << "course" << "音乐" << courseTaken << "语文";
            *row("course to minor") << e << "pk_course" << "type" << "副课" << "" << "副课";
            *row("course type unknown") << e << "pk_course" << "type" << "选修" << "类型只能是“主课”或“副课”！"
                                        << "主课";
            *row("duties") << e << "pk_teacher" << "cando" << "教研组长" << "" << "教研组长";
            *row("teacher renamed") << e << "pk_teacher" << "teacher" << "王五" << "" << "王五";
            *row("teacher taken") << e << "pk_teacher" << "teacher" << "李四" << teacherTaken << "张三";
            *row("teacher to a course without him") << e << "pk_teacher" << "course" << "音乐" << "" << "音乐";
            *row("lesson") << e << "pk_prep_course" << "the_hour" << "5" << "" << "5";
            *row("lesson not a number") << e << "pk_prep_course" << "the_hour" << "5a" << "节次必须是数字！" << "1";
            *row("lesson emptied") << e << "pk_prep_course" << "the_hour" << "" << "节次必须是数字！" << "1";
            *row("meeting day") << e << "pk_prep_course" << "week" << "三" << "" << "三";
            *row("meeting repeated") << e << "pk_prep_course" << "the_hour" << "2" << "" << "2";
            *row("preset teacher") << e << "pk_teach_course" << "teacher" << "李四" << "" << "李四";
            *row("preset teacher too wide") << e << "pk_teach_course" << "teacher" << long21
                                            << "教师最多20个字！" << "张三";
        }
    }
    void cellsCheckedAsTheDialogs()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        // Each data row gets its own temporary database, so no row sees another row's edits.
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillBasics(db);
        std::unique_ptr<TimetableList> w = openList(table);
        w->show();
        QTableView *grid = gridOf(w.get());
        // MIN(id) is the first row inserted: grade 初一, class 初一 01, course 语文 of 初一, teacher 张三,
        // meeting hour 1, or the preset class 01.
        const qint64 id = scalar(db, "SELECT MIN(id) FROM " + table).toLongLong();
        const QString storedSql = "SELECT " + field + " FROM " + table + " WHERE id = ?";
        // The value before the edit is kept to prove that tables other than pk_course wait until
        // the row is left.
        const QString before = scalar(db, storedSql, {id}).toString();
        const QModelIndex cell = cellOf(w.get(), field, id);
        // The edited cell is made current first, as the operator's cursor would be, so that moving
        // away later counts as leaving its row.
        grid->setCurrentIndex(cell);

        // setData must return true exactly when the row expects no refusal.
        QCOMPARE(grid->model()->setData(cell, typed), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
            // Only a course is written before its row is left.
            QCOMPARE(scalar(db, storedSql, {id}).toString(), table == "pk_course" ? stored : before);
        } else {
            QCOMPARE(MessageBox::last().text, refusal);
        }
        // Moves to the same column of another row (row 1 when the cell is in row 0, otherwise row
        // 0); this leaving is what writes a pending edit for the deferred tables.
        grid->setCurrentIndex(grid->model()->index(cell.row() == 0 ? 1 : 0, cell.column()));
        // After leaving, the stored value is the expected one; for a refused edit that is still
        // the original value.
        QCOMPARE(scalar(db, storedSql, {id}).toString(), stored);
        QCOMPARE(cellOf(w.get(), field, id).data().toString(), stored);
        // For example, "course to minor" expects priority 4, while "course renamed" keeps the type
        // 主课 and so expects priority 3.
        if (table == "pk_course")
            QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE id = ?", {id}).toInt(), stored == "副课" ? 4 : 3);
        // Re-reading the list proves the grid's value now comes from the table and not from a
        // leftover edit.
        w->refresh_query();
        QCOMPARE(cellOf(w.get(), field, id).data().toString(), stored);
    }

    // A course's type sets its priority with it; a type typed again as it
    // stands leaves a priority set by hand.
    void courseTypeSetsPriority_data() { testsupport::addEngineRows(); }
    void courseTypeSetsPriority()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillBasics(db);
        // 音乐 starts as a 副课 with priority 4; it is set to 7 by hand so that any automatic change
        // would show.
        const qint64 music = scalar(db, "SELECT MIN(id) FROM pk_course WHERE course = '音乐'").toLongLong();
        exec(db, "UPDATE pk_course SET pri = 7 WHERE id = ?", {music});
        Tfrm_course w;
        w.show();
        QAbstractItemModel *m = gridOf(&w)->model();
        // " 副课 " is the current type once trimmed, so it is accepted and the hand-set 7 must
        // survive.
        QVERIFY(m->setData(cellOf(&w, "type", music), " 副课 "));
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE id = ?", {music}).toInt(), 7);
        // A real change of type is written at once, and the priority follows it to 3.
        QVERIFY(m->setData(cellOf(&w, "type", music), "主课"));
        QCOMPARE(scalar(db, "SELECT type FROM pk_course WHERE id = ?", {music}).toString(), QString("主课"));
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE id = ?", {music}).toInt(), 3);

        // The cell's editor offers the two types.
        QTableView *grid = gridOf(&w);
        const QModelIndex cell = cellOf(&w, "type", music);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // The combo box exists only while the cell's editor is open, so it is looked up after
        // grid->edit.
        auto *box = grid->findChild<QComboBox *>("combo_type");
        QVERIFY(box);
        QCOMPARE(box->currentText(), QString("主课"));
        QCOMPARE(box->count(), 2);
        box->setCurrentText("副课");
        box->setFocus();
        // Tab takes the focus out of the editor, which commits its text; the table must then hold
        // 副课 with priority 4.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(scalar(db, "SELECT type FROM pk_course WHERE id = ?", {music}).toString(), QString("副课"));
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE id = ?", {music}).toInt(), 4);
    }

    // Every column of the basic lists is edited in place; read-only operators
    // and the teaching plan browser edit nothing.
    void gridLocks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("editable");
        for (const QString &e : testsupport::engines()) {
            for (const char *table :
                 {"pk_grade", "pk_class", "pk_course", "pk_teacher", "pk_prep_course", "pk_teach_course"}) {
                // Each basic list appears twice: editable as opened, and locked by setReadOnly.
                QTest::newRow(qPrintable(e + " " + table)) << e << table << false << true;
                QTest::newRow(qPrintable(e + " " + table + " read-only")) << e << table << true << false;
            }
            // The plan browser row expects nothing to be editable even without read-only.
            QTest::newRow(qPrintable(e + " plan browser")) << e << "pk_teach_course_result" << false << false;
        }
    }
    void gridLocks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(bool, readOnly);
        QFETCH(bool, editable);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillBasics(db);
        // The browser lists pk_teach_course_result, so two result rows are added; the second gives
        // row 1 to move to at the end.
        exec(db, "INSERT INTO pk_teach_course_result (grade_name, course, class_code, teacher, course_hour, "
                 "course_hour_first) VALUES ('初一', '语文', '01', '张三', 5, 5)");
        exec(db, "INSERT INTO pk_teach_course_result (grade_name, course, class_code, teacher, course_hour, "
                 "course_hour_first) VALUES ('初一', '语文', '02', '张三', 5, 5)");
        std::unique_ptr<TimetableList> w = openList(table);
        // The lock is set before show, as the main window would set it.
        w->setReadOnly(readOnly);
        w->show();
        QTableView *grid = gridOf(w.get());
        const QStringList before = tableNow(db, table);
        const qint64 id = scalar(db, "SELECT MIN(id) FROM " + table).toLongLong();
        QCOMPARE(grid->editTriggers() != QAbstractItemView::NoEditTriggers, editable);
        // Each column of the model is checked; for a locked window a typed "9" must also be
        // refused by setData.
        for (const frame::GridColumn &c : w->model()->columns()) {
            const QModelIndex cell = cellOf(w.get(), c.field, id);
            QCOMPARE(bool(cell.flags() & Qt::ItemIsEditable), editable);
            if (!editable) {
                grid->setCurrentIndex(cell);
                QVERIFY(!grid->model()->setData(cell, "9"));
            }
        }
        // Leaving row 0 would write any pending edit, so the unchanged snapshot proves that
        // nothing reached the table.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(tableNow(db, table), before);
    }

    // The dialogs keep refusing a change that leaves the key as it is, while
    // the grid changes a note of the same row.
    void dialogAndGridShareTheKeyTest_data() { testsupport::addEngineRows(); }
    void dialogAndGridShareTheKeyTest()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillBasics(db);
        // The first class is 初一 01.
        const int id = scalar(db, "SELECT MIN(id) FROM pk_class").toInt();
        // Saving 01 keeps the row's own code and 02 takes the other class's; both get the same
        // refusal, while 03 is free and is saved, so the row's code becomes 03.
        QCOMPARE(saveClass(db, id, "初一", "01", "王老师", "").refusal, QString("此年级的班级已经存在，不能添加或修改。"));
        QCOMPARE(saveClass(db, id, "初一", "02", "王老师", "").refusal, QString("此年级的班级已经存在，不能添加或修改。"));
        QVERIFY(saveClass(db, id, "初一", "03", "王老师", "").ok());
        Tfrm_class w;
        w.show();
        // A memo edit of the same row passes in the grid, but code 02 is refused because the other
        // class still holds it.
        QVERIFY(gridOf(&w)->model()->setData(cellOf(&w, "memo", id), "实验班"));
        QVERIFY(!gridOf(&w)->model()->setData(cellOf(&w, "class_code", id), "02"));
    }
};

// QTEST_MAIN creates the application and runs each private slot with its _data rows; the moc
// include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(BasicGridsTest)
#include "tst_basic_grids.moc"
