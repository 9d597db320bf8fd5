/*
 * Checks the settings stores for classes, courses, exam types, class groups, course teachers, web
 * accounts and teacher class rights. Each slot runs once per engine row that addEngineRows
 * supplies, each time against a fresh TempDatabase. Rows go in through the settings API and are
 * read back with plain SQL through exec, scalar, count and column, so the assertions pin what is
 * stored in the tables rather than the API's own view of it. addRoll seeds the evaluation roll
 * that the import paths read.
 */
#include "ScoreFixture.h"
#include "scores/ClassSettings.h"
#include "scores/CourseSettings.h"
#include "scores/TeacherSettings.h"
#include "frame/Database.h"
#include "frame/PasswordHash.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

class SettingsTest : public QObject {
    Q_OBJECT
private:
    // Returns the first column of the query's single row as a 64-bit key. The class add returns a
    // check result rather than the new row's key, so tests use this to find the id of a row they
    // have just added.
    static qint64 idOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
    {
        return scalar(db, sql, binds).toLongLong();
    }
    // Seeds the evaluation roll with two teachers of grade 0101, each paired with one class and
    // course: 010101 with 语文 and 010102 with 数学. The import tests expect exactly these two
    // pairings back, so any change here moves their counts.
    static void addRoll(const QSqlDatabase &db)
    {
        exec(db, "INSERT INTO eva_teacher_list (id, teacher_name, grade_code) VALUES ('T01', '王老师', '0101')");
        exec(db, "INSERT INTO eva_teacher_list (id, teacher_name, grade_code) VALUES ('T02', '李老师', '0101')");
        exec(db, "INSERT INTO eva_class_teacher (grade_code, class_code, id, teacher_name, course_name) "
                 "VALUES ('0101', '010101', 'T01', '王老师', '语文')");
        exec(db, "INSERT INTO eva_class_teacher (grade_code, class_code, id, teacher_name, course_name) "
                 "VALUES ('0101', '010102', 'T02', '李老师', '数学')");
    }

private slots:
    // Each _data slot adds one row per database engine, so the slot below runs once for each
    // engine.
    void classChecksAndEdits_data() { testsupport::addEngineRows(); }
    // The cases are added in order against one database, so each later case sees the rows stored
    // by the cases before it.
    void classChecksAndEdits()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        using C = ClassSettings::Check;
        struct Case {
            ClassRow row;
            C expected;
        };
        // Blank-only grade or class codes count as empty, and a head count must be a non-negative
        // whole number. The Duplicate case uses grade 0109 but still collides with 010101 from the
        // first case, so the duplicate check compares class codes across every grade.
        const QList<Case> cases = {
            {{"0101", "010101", "一班", "", "张"}, C::Ok},
            {{"0102", "010201", "O'Brien 班", "45", "O'Neil"}, C::Ok},
            {{" ", "010102", "", "", ""}, C::EmptyGrade},
            {{"0101", "  ", "", "", ""}, C::EmptyClass},
            {{"0109", "010101", "", "", ""}, C::Duplicate}, // a class code of any grade
            {{"0101", "010103", "", "4a", ""}, C::BadHeadCount},
            {{"0101", "010104", "", "-3", ""}, C::BadHeadCount},
        };
        for (const Case &c : cases)
            QCOMPARE(ClassSettings::add(db, c.row), c.expected);
        // Only the two Ok cases are stored; every refused case leaves no row behind.
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 2);
        // The first case gave an empty head count, and it is stored as 0.
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE class_code = '010101'"), 0);
        QCOMPARE(scalar(db, "SELECT class_name FROM ac_class WHERE class_code = '010201'").toString(),
                 QString("O'Brien 班"));
        // The message for a check result is fixed text that callers show unchanged.
        QCOMPARE(ClassSettings::message(C::Duplicate), QString("此班级代码已存在！"));

        // A change may take a code another row has; an empty head count is 0.
        const qint64 second = idOf(db, "SELECT id FROM ac_class WHERE class_code = '010201'");
        // change does not make the duplicate check that add makes. Moving the second class onto
        // 010101 succeeds, and two rows then share that code.
        QCOMPARE(ClassSettings::change(db, second, {"0101", "010101", "二班", "", "赵"}), C::Ok);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class WHERE class_code = '010101'"), 2);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE id = ?", {second}), 0);
        // The head count is still validated on change, so "x" is refused.
        QCOMPARE(ClassSettings::change(db, second, {"0101", "010101", "二班", "x", "赵"}), C::BadHeadCount);
        ClassSettings::remove(db, second);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 1);
    }

    void headCountsAndImport_data() { testsupport::addEngineRows(); }
    // addGrade files 5 students in each of classes 010101 to 010103, while every class row is
    // added with a head count of 1.
    void headCountsAndImport()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addGrade(db, "0101", 3, 5);
        for (const QString &c : {"010101", "010102", "010103"})
            ClassSettings::add(db, {"0101", c, c, "1", ""});
        const qint64 first = idOf(db, "SELECT id FROM ac_class WHERE class_code = '010101'");
        const qint64 second = idOf(db, "SELECT id FROM ac_class WHERE class_code = '010102'");
        const qint64 third = idOf(db, "SELECT id FROM ac_class WHERE class_code = '010103'");
        // updateHeadCounts changes only the ids it is given. The first class keeps 1, and the
        // other two take 5, the number of students filed in each.
        ClassSettings::updateHeadCounts(db, {second, third});
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE id = ?", {first}), 1);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE id = ?", {second}), 5);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE id = ?", {third}), 5);

        // One class of grade 0201 in the register table that importFromRegister reads.
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum, charge_teacher) "
                 "VALUES ('0201', '020101', '高一1班', 48, '钱')");
        // The import replaces the class list instead of adding to it. After one register row comes
        // in, the three classes above are gone and 020101 carries the register's head count of 48.
        QCOMPARE(ClassSettings::importFromRegister(db), 1);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class"), 1);
        QCOMPARE(count(db, "SELECT prsnum FROM ac_class WHERE class_code = '020101'"), 48);
        QCOMPARE(ClassSettings::grades(db), QStringList{"0201"});
    }

    void coursesTypesAndGroups_data() { testsupport::addEngineRows(); }
    // Courses, exam types and class groups are each taken through add, change and remove, with the
    // stored columns read back after every step.
    void coursesTypesAndGroups()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        CourseSettings::add(db, " 语文 ", {"0101", "上半学期", ""});
        // The same course name can be added again; both rows stay, and the ORDER BY id read shows
        // the first row renamed and the second unchanged.
        CourseSettings::add(db, "语文", {"0101", "上半学期", ""}); // no duplicate test for courses
        const qint64 id = idOf(db, "SELECT min(id) FROM ac_course_list");
        CourseSettings::change(db, id, "数学");
        QCOMPARE(frame::column(db, "SELECT course_name FROM ac_course_list ORDER BY id"),
                 (QStringList{"数学", "语文"}));
        CourseSettings::remove(db, id);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_course_list"), 1);

        ExamTypes::add(db, "期末考试");
        const qint64 type = idOf(db, "SELECT id FROM ac_exam_type");
        ExamTypes::change(db, type, "月考");
        QCOMPARE(scalar(db, "SELECT exam_type FROM ac_exam_type").toString(), QString("月考"));
        ExamTypes::remove(db, type);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_type"), 0);

        // The group keeps the grade code from add through the change, while its name and class
        // code are replaced.
        ClassGroups::add(db, "0101", "快班", " 0102 ");
        const qint64 group = idOf(db, "SELECT id FROM ac_class_group");
        ClassGroups::change(db, group, "慢班", "03");
        QSqlQuery q = exec(db, "SELECT grade_code, group_name, class_code FROM ac_class_group");
        QVERIFY(q.next());
        // Concatenating the three columns checks all of them in one comparison.
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QString("0101慢班03"));
        ClassGroups::remove(db, group);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_class_group"), 0);
    }

    void courseTeachers_data() { testsupport::addEngineRows(); }
    void courseTeachers()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The test expects one row per class, 010101 to 010103, from the class list "010203" with
        // the last argument 2, and a return value of 3.
        QCOMPARE(CourseTeachers::add(db, "语文", "0101", "010203", "王", 2), 3);
        QCOMPARE(frame::column(db, "SELECT class_code FROM ac_course_teacher ORDER BY class_code"),
                 (QStringList{"010101", "010102", "010103"}));
        const qint64 id = idOf(db, "SELECT min(id) FROM ac_course_teacher");
        // A row saved as it stands is not its own duplicate.
        QString refusal = "not asked";
        // Saving a row exactly as it stands must not be refused as a duplicate of itself.
        QVERIFY(CourseTeachers::change(db, id, "语文", "010101", "王", &refusal));
        QCOMPARE(refusal, QString());
        QCOMPARE(frame::column(db, "SELECT teacher || class_code || course_name FROM ac_course_teacher ORDER BY id"),
                 (QStringList{"王010101语文", "王010102语文", "王010103语文"}));
        // Without a refusal pointer, change still writes the new course, class and teacher.
        CourseTeachers::change(db, id, "数学", "010109", "李");
        QCOMPARE(count(db, "SELECT count(*) FROM ac_course_teacher WHERE class_code = '010109' AND teacher = '李'"), 1);
        CourseTeachers::remove(db, id);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_course_teacher"), 2);

        addRoll(db);
        // The import replaces the table. The two rows left from above are gone, and only the two
        // pairings from addRoll remain.
        QCOMPARE(CourseTeachers::importFromEvaluation(db), 2);
        QCOMPARE(frame::column(db, "SELECT teacher || class_code || course_name FROM ac_course_teacher ORDER BY 1"),
                 (QStringList{"李老师010102数学", "王老师010101语文"}));
        // A roll naming a teacher's class twice (a class list "0101") gives the class once.
        exec(db, "INSERT INTO eva_class_teacher (grade_code, class_code, id, teacher_name, course_name) "
                 "VALUES ('0101', '010101', 'T01', '王老师', '语文')");
        // Importing again after the roll gains a repeated row still gives two rows, so repeated
        // imports neither pile up nor repeat a class.
        QCOMPARE(CourseTeachers::importFromEvaluation(db), 2);
        QCOMPARE(frame::column(db, "SELECT teacher || class_code || course_name FROM ac_course_teacher ORDER BY 1"),
                 (QStringList{"李老师010102数学", "王老师010101语文"}));
    }

    void webAccountsKeepHashesOnly_data() { testsupport::addEngineRows(); }
    void webAccountsKeepHashesOnly()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Reads the stored password column for one account; it is NULL when the account has no
        // password.
        const auto pass = [&db](qint64 id) {
            return scalar(db, "SELECT pass FROM xj_teacher WHERE teacher_id = ?", {id});
        };

        // add returns the new teacher_id, which grows with each add. A non-empty password is
        // stored as a hash, and an empty one as NULL.
        const qint64 wang = WebAccounts::add(db, "wang", "王", "s3cret", WebAccounts::kLeader);
        const qint64 li = WebAccounts::add(db, "li", "李", "", WebAccounts::kCourseTeacher);
        QVERIFY(wang > 0 && li > wang);
        QVERIFY(frame::isPasswordHash(pass(wang).toString()));
        QVERIFY(frame::checkPassword(pass(wang).toString(), "s3cret").matches);
        QVERIFY(pass(li).isNull());
        // The column is quoted because RIGHT is an SQL keyword. The leader role is stored as its
        // display text.
        QCOMPARE(scalar(db, "SELECT \"right\" FROM xj_teacher WHERE teacher_id = ?", {wang}).toString(),
                 QString("领导"));

        // A change without a password keeps the stored one; a new one replaces it.
        const QString before = pass(wang).toString();
        // Changing an account with an empty password leaves the stored hash exactly as it was.
        WebAccounts::change(db, wang, "wang2", "王二", "", WebAccounts::kCourseTeacher);
        QCOMPARE(pass(wang).toString(), before);
        WebAccounts::change(db, wang, "wang2", "王二", "n3w", WebAccounts::kCourseTeacher);
        QVERIFY(frame::checkPassword(pass(wang).toString(), "n3w").matches);
        WebAccounts::clearPassword(db, wang);
        QVERIFY(pass(wang).isNull());
        // No stored value holds either plaintext password, checked with LIKE over every row.
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher WHERE pass LIKE '%s3cret%' OR pass LIKE '%n3w%'"), 0);
        WebAccounts::remove(db, li);
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher"), 1);
    }

    // Two rows per engine. Replace mode expects only the two roll teachers and their two rights;
    // append mode also keeps the old account and its right, so 3 of each.
    void webAccountImport_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("rights");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + ": replace")) << e << false << 2 << 2;
            QTest::newRow(qPrintable(e + ": append")) << e << true << 3 << 3;
        }
    }
    void webAccountImport()
    {
        QFETCH(QString, engine);
        QFETCH(bool, append);
        QFETCH(int, accounts);
        QFETCH(int, rights);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addRoll(db);
        // The existing account and its class right are what let the counts tell replace mode from
        // append mode.
        WebAccounts::add(db, "old", "旧", "x", WebAccounts::kLeader);
        TeacherClassRights::add(db, "old", "010101", "语文", 4);

        QCOMPARE(WebAccounts::importFromEvaluation(db, append), 2);
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher"), accounts);
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher_class"), rights);
        // An imported account uses the roll id as teacher_code and a hash of that same id as its
        // password, and it gets the course-teacher role.
        QSqlQuery q = exec(db, "SELECT pass, teacher_name, \"right\" FROM xj_teacher WHERE teacher_code = 'T01'");
        QVERIFY(q.next());
        QVERIFY(frame::checkPassword(q.value(0).toString(), "T01").matches);
        QCOMPARE(q.value(1).toString(), QString("王老师"));
        QCOMPARE(q.value(2).toString(), QString("任课教师"));
        QCOMPARE(
            count(db, "SELECT count(*) FROM xj_teacher_class WHERE teacher_code = 'T02' AND class_code = '010102'"), 1);
    }

    void classRights_data() { testsupport::addEngineRows(); }
    void classRights()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // add looks the login name up among the web accounts and refuses an unknown one without
        // writing anything.
        QVERIFY(!TeacherClassRights::add(db, "nobody", "010101", "语文", 4));
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher_class"), 0);
        WebAccounts::add(db, "wang", "王", "", WebAccounts::kCourseTeacher);
        // The class code is trimmed, and the grade code is taken from its first four characters,
        // so " 0201013 " is stored as 0201/0201013.
        QVERIFY(TeacherClassRights::add(db, "wang", " 0201013 ", "数学", 4));
        QCOMPARE(scalar(db, "SELECT grade_code || '/' || class_code FROM xj_teacher_class").toString(),
                 QString("0201/0201013"));
        // Changing does not look the login name up.
        const qint64 id = idOf(db, "SELECT teacher_id FROM xj_teacher_class");
        // change accepts an unknown login and recomputes the grade code from the new class: 010102
        // gives 0101.
        TeacherClassRights::change(db, id, "nobody", "010102", "英语", 4);
        QCOMPARE(scalar(db, "SELECT teacher_code || grade_code || class_code || course_name FROM xj_teacher_class")
                     .toString(),
                 QString("nobody0101010102英语"));
        TeacherClassRights::remove(db, id);
        QCOMPARE(count(db, "SELECT count(*) FROM xj_teacher_class"), 0);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
