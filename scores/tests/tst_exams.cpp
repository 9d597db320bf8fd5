/*
 * Tests exam creation and removal with their roster rows, class-run splitting, score parsing and
 * two-decimal display, the card-type reader setting and course-row deletion. Database cases run
 * once per engine. Each one fills a fresh TempDatabase through fillSchool and then checks
 * ac_exam_list and ac_current_score directly.
 */
#include "ScoreFixture.h"
#include "frame/ClassRun.h"
#include "scores/Exams.h"
#include "scores/Score.h"
#include "scores/ScoreDeskState.h"
#include "frame/Database.h"
#include "frame/IniFile.h"
#include "tests/support/TempDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace scores;
using namespace scorestest;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

class ExamsTest : public QObject {
    Q_OBJECT
private:
    static ExamSpec spec(const QString &grade, const QString &group = {})
    {
        // Every test exam is a 期中考试 in the first term of the first year, dated 2026-11-05, which
        // the roster checks read back.
        return {grade, "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), group};
    }

    // Grade 0101: classes 01..03 with 4 students each and a class "0101012" of 2;
    // grade 0102 has students too, who must never join a 0101 roster.
    static void fillSchool(const QSqlDatabase &db)
    {
        // Twelve students in 010101–010103, plus two in class 0101012, make the fourteen roster
        // rows of the whole grade.
        addGrade(db, "0101", 3, 4);
        addStudent(db, "0101", "0101012", "01019901", "甲");
        addStudent(db, "0101", "0101012", "01019902", "乙");
        // Grade 0102 has 2 × 3 = 6 students.
        addGrade(db, "0102", 2, 3);
        // Runs 0102, 01, 012 and 01023 exercise two classes, one class, a short run and a
        // left-over digit.
        addGradeGroup(db, "0101", "两班", "0102");
        addGradeGroup(db, "0101", "一班", "01");
        addGradeGroup(db, "0101", "短号", "012");
        addGradeGroup(db, "0101", "余位", "01023");
        // The same group name in grade 0102 must not leak into grade 0101's roster.
        addGradeGroup(db, "0102", "两班", "02");
    }

private slots:
    void classRunsAreCutByClassLen_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("classLen");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("two classes") << "0102" << 2 << QStringList{"01", "02"};
        QTest::newRow("one class") << "01" << 2 << QStringList{"01"};
        // With width two, a three-character run is kept whole, while a five-character run loses
        // its last character.
        QTest::newRow("shorter than two taken whole") << "012" << 2 << QStringList{"012"};
        QTest::newRow("left-over digit dropped") << "01023" << 2 << QStringList{"01", "02"};
        QTest::newRow("three wide") << "001002" << 3 << QStringList{"001", "002"};
        QTest::newRow("blanks around") << " 010203 " << 2 << QStringList{"01", "02", "03"};
        QTest::newRow("empty") << "" << 2 << QStringList{};
        // Width 0 takes the whole run as one number.
        QTest::newRow("no width") << "0102" << 0 << QStringList{"0102"};
    }
    void classRunsAreCutByClassLen()
    {
        QFETCH(QString, run);
        QFETCH(int, classLen);
        QFETCH(QStringList, numbers);
        QCOMPARE(frame::splitClassRun(run, classLen), numbers);
        QStringList codes;
        for (const QString &n : numbers)
            codes << "0101" + n;
        // classCodesOfRun must agree with splitClassRun, prefixing the grade to each number.
        QCOMPARE(frame::classCodesOfRun("0101", run, classLen), codes);
    }

    void scoresKeepTwoDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "77" << true << "77.00";
        // 2.675 as a double lies just below 2.675, so plain rounding of the double would give
        // 2.67; this case pins 2.68.
        QTest::newRow("half up") << "2.675" << true << "2.68";
        QTest::newRow("half away from zero") << "-2.675" << true << "-2.68";
        QTest::newRow("point only after") << "88." << true << "88.00";
        QTest::newRow("leading point") << ".5" << true << "0.50";
        // A blank entry parses successfully but carries no score, so nothing is shown.
        QTest::newRow("empty is no score") << " " << true << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("letters") << "8O" << false << "";
        QTest::newRow("exponent") << "1e2" << false << "";
    }
    void scoresKeepTwoDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        bool parsed = false;
        const auto value = parseScore(typed, &parsed);
        QCOMPARE(parsed, ok);
        // Only a parsed value is formatted; refusals and blanks compare as an empty string.
        QCOMPARE(value ? scoreText(*value) : QString(), shown);
    }

    void scoreColumnsHoldDecimals_data() { testsupport::addEngineRows(); }
    void scoreColumnsHoldDecimals()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        for (const double v : {77.0, 77.5, 99.99, 0.01})
            exec(t.db(), "INSERT INTO ac_current_score (exam_id, course_name, exam_score) VALUES (1, 'x', ?)", {v});
        const QStringList stored = frame::column(t.db(), "SELECT exam_score FROM ac_current_score ORDER BY exam_score");
        QStringList shown;
        for (const QString &s : stored)
            shown << scoreText(s);
        // Whole and one-decimal values gain the missing zeros: 77 shows as 77.00.
        QCOMPARE(shown, (QStringList{"0.01", "77.00", "77.50", "99.99"}));
        // Numbers compare as numbers on both engines.
        QCOMPARE(count(t.db(), "SELECT count(*) FROM ac_current_score WHERE exam_score >= ?", {77.5}), 2);
    }

    void readerTypeComesFromCardTypeIni_data()
    {
        QTest::addColumn<QString>("stored"); // "-" = no file
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        // With no file, the setting falls back to 0 and still counts as valid.
        QTest::newRow("no file") << "-" << 0 << true;
        QTest::newRow("six") << "6" << 6 << true;
        QTest::newRow("blanks") << " 3 " << 3 << true;
        QTest::newRow("not a number") << "abc" << 0 << false;
        // A fraction, letters or an empty value give 0, marked invalid.
        QTest::newRow("fraction") << "2.5" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
    }
    void readerTypeComesFromCardTypeIni()
    {
        QFETCH(QString, stored);
        QFETCH(int, value);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString path = dir.filePath("card_type.ini");
        // The dash marker writes no file, so readReaderType finds the path missing.
        if (stored != "-")
            frame::IniFile(path).writeString("CardType", "cardint", stored);
        const ReaderTypeSetting s = readReaderType(path);
        QCOMPARE(s.value, value);
        QCOMPARE(s.valid, valid);
    }

    void rosterOfGradeOrGroup_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("classes");
        const QStringList whole{"010101", "0101012", "010102", "010103"};
        for (const QString &e : testsupport::engines()) {
            // Rows are named after the engine so that each engine's case shows separately.
            const auto row = [&e](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(e + ": " + name)) << e;
            };
            row("whole grade") << "" << whole;
            row("group of two classes") << "两班" << QStringList{"010101", "010102"};
            row("group of one class") << "一班" << QStringList{"010101"};
            // Run 012 names the class 0101012 itself.
            row("short run is one class number") << "短号" << QStringList{"0101012"};
            row("left-over digit dropped") << "余位" << QStringList{"010101", "010102"};
            // An unknown group name falls back to the whole grade's classes.
            row("unknown group takes the grade") << "没有这组" << whole;
        }
    }
    void rosterOfGradeOrGroup()
    {
        QFETCH(QString, engine);
        QFETCH(QString, group);
        QFETCH(QStringList, classes);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db);

        const ExamCreation made = Exams::create(db, spec("0101", group), 2);
        QVERIFY(made.duplicateCodes.isEmpty());
        QVERIFY(made.examId > 0);
        // The roster spans exactly the expected classes, in class-code order.
        QCOMPARE(distinctClasses(db, made.examId), classes);
        const int students = count(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ?", {made.examId});
        // rosterRows reports the rows written, which must equal the number of students in those
        // classes.
        QCOMPARE(made.rosterRows, students);
        int inClasses = 0;
        for (const QString &c : classes)
            inClasses += count(db, "SELECT count(*) FROM xj_student_info WHERE class_code = ?", {c});
        QCOMPARE(students, inClasses);

        // Roster rows carry the exam's attributes and the student's current codes.
        QSqlQuery q =
            exec(db,
                 "SELECT grade_code, exam_type, stud_year, term, exam_time, group_name, course_name, "
                 "exam_code, bool_formal, stud_status FROM ac_current_score WHERE exam_id = ? AND stud_code = ?",
                 {made.examId, classes.first() == "0101012" ? "01019901" : classes.first() + "01"});
        // Class 0101012's students do not follow the class-plus-serial pattern, hence the special
        // case for the student looked up; exactly one row comes back because no course rows exist
        // yet.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("0101"));
        QCOMPARE(q.value(1).toString(), QString("期中考试"));
        QCOMPARE(q.value(2).toString(), QString("第一学年"));
        QCOMPARE(q.value(3).toString(), QString("上半学期"));
        QCOMPARE(q.value(4).toString(), QString("2026-11-05"));
        // The group name is stored as given, even when an unknown group fell back to the whole
        // grade.
        QCOMPARE(q.value(5).toString(), group);
        QVERIFY(q.value(6).isNull());
        // Exam and status codes are copied from the student, whose fixture codes start with 9 and
        // S.
        QVERIFY(q.value(7).toString().startsWith("9"));
        QCOMPARE(q.value(8).toString(), QString("1"));
        QVERIFY(q.value(9).toString().startsWith("S"));
        QVERIFY(!q.next());

        QSqlQuery e =
            exec(db,
                 "SELECT grade_code, group_name, exam_time, stud_year, term, exam_type FROM ac_exam_list "
                 "WHERE exam_id = ?",
                 {made.examId});
        QVERIFY(e.next());
        QCOMPARE(e.value(0).toString(), QString("0101"));
        QCOMPARE(e.value(1).toString(), group);
        QCOMPARE(e.value(2).toString(), QString("2026-11-05"));
        QCOMPARE(e.value(3).toString(), QString("第一学年"));
        QCOMPARE(e.value(4).toString(), QString("上半学期"));
        QCOMPARE(e.value(5).toString(), QString("期中考试"));
    }

    void duplicateCodesRefuseTheExam_data() { testsupport::addEngineRows(); }
    void duplicateCodesRefuseTheExam()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db);
        // 01010101 and 01010301 repeat codes already in grade 0101; 01020101 repeats one in grade
        // 0102, which lies outside this check.
        addStudent(db, "0101", "010102", "01010101", "重复一");
        addStudent(db, "0101", "010103", "01010301", "重复二");
        addStudent(db, "0102", "010201", "01020101", "别的年级");

        // The check covers the whole grade even when a group is given.
        const ExamCreation made = Exams::create(db, spec("0101", "一班"), 2);
        // A refused exam has id 0 and lists the repeated codes in order.
        QCOMPARE(made.examId, qint64(0));
        QCOMPARE(made.duplicateCodes, (QStringList{"01010101", "01010301"}));
        // Nothing is written to either table when the check fails.
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 0);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score"), 0);
        // The message joins the codes with a slash after each one.
        QCOMPARE(Exams::duplicateMessage(made.duplicateCodes),
                 QString("本年级有重复的学号，请修改后，再添加考试记录！！！\r\n重复学号列表：01010101/01010301/"));
    }

    void sameExamTwiceGivesTwoRosters_data() { testsupport::addEngineRows(); }
    void sameExamTwiceGivesTwoRosters()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db);
        const qint64 first = Exams::create(db, spec("0101"), 2).examId;
        const qint64 second = Exams::create(db, spec("0101"), 2).examId;
        // Identical specs are not merged: each call makes a new exam with a larger id.
        QVERIFY(first > 0 && second > first);
        // Each exam gets fourteen rows, the whole of grade 0101.
        for (const qint64 id : {first, second})
            QCOMPARE(count(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ?", {id}), 14);
    }

    void deletingExamsAndCourses_data() { testsupport::addEngineRows(); }
    void deletingExamsAndCourses()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db);
        const qint64 a = Exams::create(db, spec("0101"), 2).examId;
        const qint64 b = Exams::create(db, spec("0102"), 2).examId;
        // A roster row written by an older program with course_name '' rather than NULL.
        exec(db, "UPDATE ac_current_score SET course_name = '' WHERE exam_id = ? AND stud_code = '01010101'", {a});
        for (const qint64 id : {a, b}) {
            // addCourseRows copies the '' row too, so grade 0101 gets 14 rows per course and grade
            // 0102 gets six.
            addCourseRows(db, id, "语文", 90.5);
            addCourseRows(db, id, "数学", 77);
        }
        // Roster rows with NULL or '' course names are not listed as courses.
        QCOMPARE(Exams::courseNames(db, a), (QStringList{"数学", "语文"}));
        const auto rowsOf = [&db](qint64 id, const QString &where) {
            return count(db, "SELECT count(*) FROM ac_current_score WHERE exam_id = ? AND " + where, {id});
        };

        // Removing 数学 deletes its 14 rows and reports that count.
        QCOMPARE(Exams::removeCourseScores(db, a, "数学"), 14);
        QCOMPARE(rowsOf(a, "course_name = '数学'"), 0);
        QCOMPARE(rowsOf(a, "course_name = '语文'"), 14);

        // kAllCourses removes every course row but keeps all 14 roster rows, including the one
        // with ''.
        Exams::removeCourseScores(db, a, Exams::kAllCourses);
        QCOMPARE(rowsOf(a, "1 = 1"), 14);
        QCOMPARE(rowsOf(a, "(course_name IS NULL OR course_name = '')"), 14);
        QCOMPARE(rowsOf(a, "course_name = ''"), 1);
        QVERIFY(Exams::courseNames(db, a).isEmpty());
        // Exam b keeps its 6 roster rows and 2 × 6 course rows.
        QCOMPARE(rowsOf(b, "1 = 1"), 6 * 3);

        // Removing the exam takes its remaining rows and its ac_exam_list entry, and leaves exam b
        // whole.
        Exams::remove(db, a);
        QCOMPARE(rowsOf(a, "1 = 1"), 0);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list WHERE exam_id = ?", {a}), 0);
        QCOMPARE(rowsOf(b, "1 = 1"), 6 * 3);
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 1);
    }

    void failedRosterLeavesNoExam_data() { testsupport::addEngineRows(); }
    void failedRosterLeavesNoExam()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db);
        // A roster that cannot be written (the table is gone) must not leave its exam behind.
        exec(db, "DROP TABLE ac_current_score");
        // create throws DbError, and no ac_exam_list row survives the failed roster.
        QVERIFY_THROWS_EXCEPTION(frame::DbError, Exams::create(db, spec("0101"), 2));
        QCOMPARE(count(db, "SELECT count(*) FROM ac_exam_list"), 0);
    }
};

// A GUI-less test application is enough here.
QTEST_GUILESS_MAIN(ExamsTest)
#include "tst_exams.moc"
