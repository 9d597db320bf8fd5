/*
 * Exercises the new-student intake: how ranked students are dealt into classes, class division
 * with its student codes and head counts, the checks on division requests, marking the best
 * students as a group, generating status numbers, saving to the archive, moving and renumbering
 * students, batch deletion, statistics, manual entry and spreadsheet import. Most slots are
 * data-driven over the engines from testsupport::engines(). Each row builds its own TempDatabase,
 * so no two rows share data. The anonymous helpers stage students into xj_new_student_info with
 * predictable scores, then read placements or codes back as one string so that a single comparison
 * checks them.
 */
#include "SchoolFixture.h"
#include "students/ClassDivision.h"
#include "students/ClassList.h"
#include "students/GroupKinds.h"
#include "students/IntakeStatistics.h"
#include "students/IntakeSteps.h"
#include "students/NewStudentImport.h"
#include "students/SerialWalk.h"
#include "students/StagedStudent.h"

#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Stages `n` students of grade 0101 named S1..Sn with scores 100 - i (S1 best),
// sexes alternating from 男, status numbers in order, and the given marker.
void stage(const QSqlDatabase &db, int n, const QString &marker = {}, int firstNo = 1)
{
    // All rows of one call are inserted under a single transaction, which is committed after the
    // loop.
    Transaction tx(db);
    // For each i from firstNo the row is: name Si, sex 男 when i is odd, total 100 - i, score1 = i,
    // score2 = 50 - i, a status built from the zero-padded index, and archive number 1000 + i. For
    // example i = 3 gives S3, 男, 97, 3, 47, 32010000100003 and 1003. Starting at firstNo lets a
    // later call continue the names and status numbers without clashing with earlier ones.
    for (int i = firstNo; i < firstNo + n; ++i)
        exec(db,
             "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, all_score, score1, score2, "
             "stud_status, flag_group, stud_archive) VALUES ('0101', ?, ?, ?, ?, ?, ?, ?, ?)",
             {QString("S%1").arg(i), i % 2 ? "男" : "女", 100 - i, i, 50 - i,
              QString("320100001%1").arg(i, 5, 10, QChar('0')), marker, QString::number(1000 + i)});
    tx.commit();
}

// "name:class" of every staged student in id order.
QString placement(const QSqlDatabase &db)
{
    // Builds a string such as "S1:01 S2:02". mid(4) drops the grade prefix 0101 from the
    // six-character class code, and a student with no class shows as "S1:".
    QStringList out;
    QSqlQuery q = exec(db, "SELECT stud_name, class_code FROM xj_new_student_info ORDER BY id");
    while (q.next())
        out << q.value(0).toString() + ":" + q.value(1).toString().mid(4);
    return out.join(' ');
}

// Lists "name=code" for one class, ordered by student code, e.g. "S3=01010101 S5=01010102".
QString codesOf(const QSqlDatabase &db, const QString &classCode)
{
    return frame::column(db, "SELECT stud_name || '=' || stud_code FROM xj_new_student_info WHERE class_code = ? "
                             "ORDER BY stud_code",
                         {classCode})
        .join(' ');
}

// Builds a request for grade 0101 from a run of two-digit class numbers typed together.
DivisionRequest request(const QString &classes)
{
    DivisionRequest r;
    r.grade = "0101";
    // Each class number is two characters, so "010203" gives a class count of "3". An odd-length
    // list rounds down, and a one-character list gives "0".
    r.classCount = QString::number(classes.size() / 2);
    r.classList = classes;
    return r;
}

} // namespace

// Qt Test slots for the intake. Each foo_data slot supplies the rows that the matching foo slot
// fetches, often one row per database engine.
class IntakeTest : public QObject {
    Q_OBJECT
private slots:
    void dealing_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("positions");
        // The expected positions follow (r + r / n) mod n: each block of n ranks starts one class
        // further on. With three classes, rank 3 goes to 1, rank 6 to 2 and rank 9 back to 0.
        QTest::newRow("three classes") << 3 << QList<int>{0, 1, 2, 1, 2, 0, 2, 0, 1, 0};
        QTest::newRow("one class") << 1 << QList<int>{0, 0, 0};
        QTest::newRow("two classes") << 2 << QList<int>{0, 1, 1, 0, 0, 1};
    }
    void dealing()
    {
        // dealPosition is checked rank by rank against the table and needs no database.
        QFETCH(int, n);
        QFETCH(QList<int>, positions);
        for (int r = 0; r < positions.size(); ++r)
            QCOMPARE(dealPosition(r, n), positions[r]);
    }

    void division_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("students");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<bool>("bySex");
        QTest::addColumn<QString>("expected");
        for (const QString &e : testsupport::engines()) {
            // Staged totals fall as the index rises, so S1 ranks best. "Ten into three" is
            // therefore the three-class dealing table, read as classes 01, 02 and 03.
            QTest::addRow("%s: ten into three", qPrintable(e))
                << e << 10 << "010203" << false
                << "S1:01 S2:02 S3:03 S4:02 S5:03 S6:01 S7:03 S8:01 S9:02 S10:01";
            // S1 and S4 share class 01 because the second block of two starts one class further
            // on.
            QTest::addRow("%s: n*n", qPrintable(e))
                << e << 4 << "0102" << false << "S1:01 S2:02 S3:02 S4:01";
            // Class 03 receives no student here, but it still gets a class row with a head count
            // of zero, which the loop in division checks.
            QTest::addRow("%s: fewer than n", qPrintable(e)) << e << 2 << "010203" << false << "S1:01 S2:02";
            // Boys S1 S3 S5 and girls S2 S4 S6, each pass from block 1 with its own order.
            QTest::addRow("%s: sex split, reversed orders", qPrintable(e))
                << e << 6 << "010203" << true << "S1:01 S2:03 S3:02 S4:02 S5:03 S6:01";
        }
    }
    // Stages the students, checks and divides the request with fixed orders, then compares
    // placements and class rows. The orders are boys 010203 and girls 030201, and they matter only
    // when bySex is set.
    void division()
    {
        QFETCH(QString, engine);
        QFETCH(int, students);
        QFETCH(QString, classes);
        QFETCH(bool, bySex);
        QFETCH(QString, expected);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, students);
        ClassDivision division(db, StudCodeLayout{});
        DivisionRequest r = request(classes);
        r.bySex = bySex;
        r.boyOrder = "010203";
        r.girlOrder = "030201";
        // check returns an empty Refused for an acceptable request; divide is called only after
        // that.
        QVERIFY(!division.check(r));
        division.divide(r);
        QCOMPARE(placement(db), expected);
        // Every listed class has a row with its head count, empty ones too.
        for (const QString &number : cutClassList(classes, 2))
            QCOMPARE(scalar(db, "SELECT class_prsnum FROM xj_class_info WHERE class_code = ?", {"0101" + number})
                         .toInt(),
                     count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE class_code = ?", {"0101" + number}));
        // There is exactly one class row per listed class, including a class that stays empty.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info"), int(classes.size() / 2));
    }

    void numberingCoversTheClassAndPadsToTheLayout_data() { testsupport::addEngineRows(); }
    // First divides one class that already holds a marked pair. Then it shows the default layout
    // refusing a class too large for two-digit serials, and a wider serial layout accepting the
    // same class.
    void numberingCoversTheClassAndPadsToTheLayout()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // A marked group already in class 01, and ordinary students with a tie and a missing score.
        stage(db, 2, "A", 1);
        // Only S1 and S2 exist at this point, so both get class 010101 and a total of 50.
        exec(db, "UPDATE xj_new_student_info SET class_code = '010101', all_score = 50");
        stage(db, 3, {}, 3);
        exec(db, "UPDATE xj_new_student_info SET all_score = 97 WHERE stud_name = 'S5'");  // ties S3
        exec(db, "UPDATE xj_new_student_info SET all_score = NULL WHERE stud_name = 'S4'"); // sorts last
        ClassDivision division(db, StudCodeLayout{});
        division.divide(request("01"));
        // Serials follow rank across the whole class, marked students included. S3 and S5 both
        // have 97, and S3's smaller status number puts it first. The marked pair at 50 follows,
        // and S4 with no score comes last.
        QCOMPARE(codesOf(db, "010101"), QString("S3=01010101 S5=01010102 S1=01010103 S2=01010104 S4=01010105"));

        // 103 students in one class: by the default layout their codes would pass
        // 8 characters, so nothing is written; with 3-digit serials they fit.
        stage(db, 100, {}, 10);
        // Snapshot taken so that the next step can show the refused division wrote nothing.
        const QString before = placement(db);
        try {
            // Class 02 would hold the three unmarked students S3 to S5 plus the hundred new ones,
            // 103 in all. The marked pair stays out of a division with an empty marker.
            division.divide(request("02"));
            QFAIL("a class of 103 got two-digit serials");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QString("班级010102有103名学生，学号将超过8位，不能分班！"));
        }
        QCOMPARE(placement(db), before);
        // request("3") derives a class count of 0 from a one-character list, so the count is set
        // by hand.
        DivisionRequest narrow = request("3");
        narrow.classCount = "1";
        // With this layout the class number is one character and serials have three digits, as the
        // expected codes show. S3 ranks first and gets 001. S109 has the lowest score among scored
        // students (-9) and gets 102, ahead of S4, whose null score puts it last.
        ClassDivision(db, StudCodeLayout::fromParts(8, 2, 2, 1, 3)).divide(narrow);
        QCOMPARE(scalar(db, "SELECT stud_code FROM xj_new_student_info WHERE stud_name = 'S3'").toString(),
                 QString("01013001"));
        QCOMPARE(scalar(db, "SELECT stud_code FROM xj_new_student_info WHERE stud_name = 'S109'").toString(),
                 QString("01013102"));
    }

    // Equal scores rank by status number, then by id (the order rows were staged);
    // the fixture stages them so that neither order alone gives the same result.
    void tiesRankByStatusThenId_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("expected"); // placement for several classes, codes for one
        for (const QString &e : testsupport::engines()) {
            // The three students tied on 90 take ranks 0 to 2 by status: T3, T2, T1. T6 (status
            // ending 08) takes rank 3 and class 02. T4 and T5 share a status ending 09, so id
            // decides: they take ranks 4 and 5 and land in 03 and 01.
            QTest::addRow("%s: dealt", qPrintable(e)) << e << "010203"
                                                       << "T1:03 T2:02 T3:01 T4:03 T5:01 T6:02";
            // With one class, the same ranking becomes serials 01 to 06.
            QTest::addRow("%s: numbered", qPrintable(e))
                << e << "01" << "T3=01010101 T2=01010102 T1=01010103 T6=01010104 T4=01010105 T5=01010106";
        }
    }
    void tiesRankByStatusThenId()
    {
        QFETCH(QString, engine);
        QFETCH(QString, classes);
        QFETCH(QString, expected);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // name, score, status: T1..T3 tie on 90 with status numbers against the staging
        // order; T4 and T5 tie on 80 with one status number, T6 ties them with a smaller one.
        const QList<std::tuple<QString, int, QString>> students{
            {"T1", 90, "32010000100003"}, {"T2", 90, "32010000100002"}, {"T3", 90, "32010000100001"},
            {"T4", 80, "32010000100009"}, {"T5", 80, "32010000100009"}, {"T6", 80, "32010000100008"}};
        // Rows are inserted with no class, code or marker, in list order, so id order follows the
        // list.
        for (const auto &[name, score, status] : students)
            exec(db, "INSERT INTO xj_new_student_info (grade_code, stud_name, stud_sex, all_score, stud_status, "
                     "flag_group) VALUES ('0101', ?, '男', ?, ?, '')",
                 {name, score, status});
        ClassDivision division(db, StudCodeLayout{});
        division.divide(request(classes));
        // A two-character list means one class, where the codes show the rank order; with more
        // classes the placement shows it.
        QCOMPARE(classes.size() == 2 ? codesOf(db, "010101") : placement(db), expected);
        if (classes.size() == 2) {
            // The grouping step takes the best by the same rule.
            exec(db, "UPDATE xj_new_student_info SET class_code = NULL, stud_code = NULL");
            // Marking the best two picks T3 and T2, the two smallest status numbers among the
            // three tied at 90. Listed by id, they appear as T2,T3.
            QVERIFY(!division.groupBest("0101", "A", "2"));
            QCOMPARE(frame::column(db, "SELECT stud_name FROM xj_new_student_info WHERE flag_group = 'A' ORDER BY id")
                         .join(','),
                     QString("T2,T3"));
        }
    }

    void divisionKeepsClassNamesAndTeachers_data() { testsupport::addEngineRows(); }
    // A class row that exists before the division keeps its name and teacher. Only its head count
    // is rewritten, from 9 to the single student class 01 receives, and class 02 is created with
    // 2.
    void divisionKeepsClassNamesAndTeachers()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum, charge_teacher) "
                 "VALUES ('0101', '010101', '实验班', 9, '李老师')");
        stage(db, 3);
        ClassDivision(db, StudCodeLayout{}).divide(request("0102"));
        QSqlQuery q = exec(db, "SELECT class_name, charge_teacher, class_prsnum FROM xj_class_info ORDER BY class_code");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QString("实验班李老师1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toInt(), 2);
    }

    void markedGroupRanksByTotal_data() { testsupport::addEngineRows(); }
    // Eight students, with S1 to S4 marked A. A division with a marker deals only that group; one
    // with an empty marker deals the unmarked rows.
    void markedGroupRanksByTotal()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 4, "A");
        stage(db, 4, {}, 5);
        ClassDivision division(db, StudCodeLayout{});
        // score2 = 50 - i ranks like the total; score1 = i the other way round.
        DivisionRequest r = request("0102");
        r.partialBasis = true;
        r.partialScores = {1};
        r.marker = "A";
        division.divide(r);
        // The first four placement entries, 23 characters, cover the marked students; S5 to S8
        // have no class yet.
        QCOMPARE(placement(db).left(23), QString("S1:01 S2:02 S3:02 S4:01"));
        r.marker.clear();
        r.classList = "0304";
        division.divide(r);
        // mid(24) skips the marked entries and the space after them. The unmarked students fill
        // the new list 0304.
        QCOMPARE(placement(db).mid(24), QString("S5:03 S6:04 S7:04 S8:03"));
    }

    void divisionChecks_data()
    {
        // Each row trips the first check it fails, so the fields checked later are valid. The
        // "good" row expects no message.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("boys");
        QTest::addColumn<QString>("girls");
        QTest::addColumn<QString>("message");
        // A blank grade is refused, which shows the grade is trimmed before the empty test.
        QTest::newRow("grade") << " " << "0102" << "" << "" << "年级代码不能为空！";
        QTest::newRow("list") << "0101" << "" << "" << "" << "请输入班级编号！";
        QTest::newRow("list width") << "0101" << "01020" << "" << "" << "班级编号有错误，请重新输入！";
        QTest::newRow("orders missing") << "0101" << "0102" << "0102" << "" << "请输入男女生分班顺序！";
        QTest::newRow("boy width") << "0101" << "0102" << "010" << "0201" << "男生班级编号有错误，请重新输入！";
        QTest::newRow("girl width") << "0101" << "0102" << "0102" << "020" << "女生班级编号有错误，请重新输入！";
        // A single girl class against two listed classes is refused with the shared message.
        QTest::newRow("girl count") << "0101" << "0102" << "0102" << "02" << "男生或女生的班级编号输入有误，请检查后重新输入！";
        QTest::newRow("class outside the list") << "0101" << "0102" << "0103" << "0201"
                                                << "男生或女生的班级编号输入有误，请检查后重新输入！";
        QTest::newRow("good") << "0101" << "0102" << "0201" << "0102" << "";
    }
    // A class list that gives another number of classes than "分班个数" is refused
    // before anything is dealt: class codes typed with a comma lose the comma to the
    // digit filter and would make six classes of two.
    void divisionClassCountMatchesTheList_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("message");
        QTest::newRow("codes run together") << "2" << "010101010102"
                                            << "班级代码中有6个班号（每个班号2位，连续输入），与分班个数2不符，请重新输入！";
        QTest::newRow("one too few") << "3" << "0102"
                                     << "班级代码中有2个班号（每个班号2位，连续输入），与分班个数3不符，请重新输入！";
        // The count is read as a number after trimming, so "02" and " 3 " match lists of two and
        // three classes.
        QTest::newRow("leading zero") << "02" << "0102" << "";
        QTest::newRow("matching") << " 3 " << "010203" << "";
    }
    void divisionClassCountMatchesTheList()
    {
        QFETCH(QString, count);
        QFETCH(QString, classes);
        QFETCH(QString, message);
        DivisionRequest r = request(classes);
        r.classCount = count;
        // check runs on a default QSqlDatabase, so these refusals need no database.
        const Refused got = ClassDivision(QSqlDatabase(), StudCodeLayout{}).check(r);
        QCOMPARE(got ? got->message : QString(), message);
        if (got)
            QCOMPARE(got->field, QString("ed3_class_code"));
    }
    void divisionChecks()
    {
        QFETCH(QString, grade);
        QFETCH(QString, classes);
        QFETCH(QString, boys);
        QFETCH(QString, girls);
        QFETCH(QString, message);
        DivisionRequest r = request(classes);
        r.grade = grade;
        // bySex is on so that the order checks apply.
        r.bySex = true;
        r.boyOrder = boys;
        r.girlOrder = girls;
        const Refused got = ClassDivision(QSqlDatabase(), StudCodeLayout{}).check(r);
        QCOMPARE(got ? got->message : QString(), message);
    }

    void failingDivisionChangesNothing_data() { testsupport::addEngineRows(); }
    // Injects a database failure partway through a division, then checks that no placement, class
    // row or student code survives it.
    void failingDivisionChangesNothing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 6);
        // The head count of class 02 cannot be written.
        if (t.isPostgres()) {
            // PostgreSQL needs a trigger function; the trigger refuses only the row for class
            // 010102.
            exec(db, "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END; $$ "
                     "LANGUAGE plpgsql");
            exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON xj_class_info FOR EACH ROW WHEN (NEW.class_code = "
                     "'010102') EXECUTE FUNCTION refuse()");
        } else {
            // SQLite raises the abort inside the trigger body; the condition is the same as on
            // PostgreSQL.
            exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON xj_class_info FOR EACH ROW WHEN NEW.class_code = "
                     "'010102' BEGIN SELECT RAISE(ABORT, 'injected'); END");
        }
        const QString before = placement(db);
        // The injected failure surfaces from divide as a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, ClassDivision(db, StudCodeLayout{}).divide(request("0102")));
        QCOMPARE(placement(db), before);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info"), 0);
        // Student codes assigned before the failure are gone as well.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_code IS NOT NULL"), 0);
    }

    void grouping_data() { testsupport::addEngineRows(); }
    // groupBest marks the best unmarked students of a grade with a marker and reports how many it
    // marked; rows that already have a marker are left out.
    void grouping()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 3);
        stage(db, 1, "B", 4);
        ClassDivision division(db, StudCodeLayout{});
        int marked = 0;
        // S1 and S2 are the best two unmarked rows. S4 keeps B, and S3 stays unmarked.
        QVERIFY(!division.groupBest("0101", "A", "2", &marked));
        QCOMPARE(marked, 2);
        QCOMPARE(frame::column(db, "SELECT COALESCE(flag_group, '') FROM xj_new_student_info ORDER BY id").join(','),
                 QString("A,A,,B"));
        // More than are left: all of them, and the step ends normally.
        QVERIFY(!division.groupBest("0101", "C", "10", &marked));
        QCOMPARE(marked, 1);
        // After the second call no unmarked row remains, so counting the empty marker gives 0.
        QCOMPARE(division.groupCount("0101", ""), 0);
        QCOMPARE(division.groupCount("0101", "A"), 2);
        // A count that is not a number, a blank grade, a blank marker and a blank count each come
        // back as a refusal message.
        QCOMPARE(division.groupBest("0101", "A", "x")->message, QString("输入人数错误！"));
        QCOMPARE(division.groupBest("", "A", "1")->message, QString("年级代码不能为空！"));
        QCOMPARE(division.groupBest("0101", "", "1")->message, QString("组标志不能为空！"));
        QCOMPARE(division.groupBest("0101", "A", " ")->message, QString("人数不能为空！"));
    }

    void statusNumbersFollowTheShownList_data() { testsupport::addEngineRows(); }
    // make_stud_status numbers the given ids in list order, starting from the first status number,
    // up to the requested count.
    void statusNumbersFollowTheShownList()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 4);
        // Clears the staged status numbers so that only generated ones show.
        exec(db, "UPDATE xj_new_student_info SET stud_status = ''");
        // The list sorted by score ascending, current row its second: S3, S2, S1.
        const QList<qint64> fromCurrent =
            {scalar(db, "SELECT id FROM xj_new_student_info WHERE stud_name = 'S3'").toLongLong(),
             scalar(db, "SELECT id FROM xj_new_student_info WHERE stud_name = 'S2'").toLongLong(),
             scalar(db, "SELECT id FROM xj_new_student_info WHERE stud_name = 'S1'").toLongLong()};
        // A count that is not a number, and a first number containing ".", both give the generic
        // error. A letter in the number gets the digits message instead.
        QCOMPARE(make_stud_status(db, fromCurrent, "32010000300001", "x")->message, QString("发生错误，请稍后再试！"));
        QCOMPARE(make_stud_status(db, fromCurrent, "3201000030000.", "3")->message, QString("发生错误，请稍后再试！"));
        QCOMPARE(make_stud_status(db, fromCurrent, "3201000030000a", "3")->message, QString("请输入数字类型的学籍号！"));
        QCOMPARE(make_stud_status(db, fromCurrent, "32010000399999", "3")->message,
                 QString("生成的学籍号将超过14位，请重新输入第一个学籍号！"));
        // None of the refused calls wrote anything.
        QCOMPARE(frame::column(db, "SELECT stud_status FROM xj_new_student_info ORDER BY id").join(','), QString(",,,"));
        // A count of 9 against three ids numbers only those three. S4 is not in the list and stays
        // empty.
        QVERIFY(!make_stud_status(db, fromCurrent, "32010000300001", "9"));
        QCOMPARE(frame::column(db, "SELECT stud_status FROM xj_new_student_info ORDER BY id").join(','),
                 QString("32010000300003,32010000300002,32010000300001,"));
    }

    void savingToTheArchive_data() { testsupport::addEngineRows(); }
    // checkSave refuses in this order: no grade, staged students without a class, archive rows
    // already in the grade, and a staged status number already present in the archive.
    void savingToTheArchive()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        IntakeSteps steps(db, StudCodeLayout{});
        QCOMPARE(steps.checkSave(" ")->message, QString("清选择或者输入要存入学生档案的新生年级"));
        stage(db, 4);
        // The four staged students have no class yet.
        QCOMPARE(steps.checkSave("0101")->message, QString("请先将选择年级的新生全部分班，再存入学生档案！"));
        ClassDivision(db, StudCodeLayout{}).divide(request("0103"));
        // A single archive row in the grade is enough for a refusal.
        exec(db, "INSERT INTO xj_student_info (grade_code, stud_status) VALUES ('0101', 'x')");
        QCOMPARE(steps.checkSave("0101")->message, QString("学生档案还没有进行过升级处理或者已经导入过，请检查！"));
        // Moved to another grade, the row still clashes, because its status number equals S2's.
        exec(db, "UPDATE xj_student_info SET grade_code = '0102', stud_status = '32010000100002'");
        QCOMPARE(steps.checkSave("0101")->message,
                 QString("此新生数据已存入正式学生档案或存在与学生档案相同的学籍号，不能够导入！"));
        exec(db, "DELETE FROM xj_student_info");
        QVERIFY(!steps.checkSave("0101"));
        // Dividing into 0103 put S1 and S4 in class 01 and S2 and S3 in class 03. Serials follow
        // rank within each class. The class name is built as grade + 年级 + class number + 班, and
        // group_name is empty.
        steps.saveToArchive("0101");
        QCOMPARE(frame::column(db, "SELECT stud_name || ' ' || stud_code || ' ' || class_name || ' ' || group_name "
                                   "FROM xj_student_info ORDER BY stud_code")
                     .join(','),
                 QString("S1 01010101 0101年级01班 ,S4 01010102 0101年级01班 ,S2 01010301 0101年级03班 ,"
                         "S3 01010302 0101年级03班 "));
        // Saving copies the rows; the staged rows remain.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 4);
    }

    void movingAStagedStudent_data() { testsupport::addEngineRows(); }
    // Moves one staged student to another code and class, after a set of refusals that leave the
    // row unchanged.
    void movingAStagedStudent()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 2);
        // S1 and S2 get 01010101 and 01010102 in class 010101.
        ClassDivision(db, StudCodeLayout{}).divide(request("01"));
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name) VALUES ('0101', '010105', '五班')");
        IntakeSteps steps(db, StudCodeLayout{});
        const qint64 id = scalar(db, "SELECT id FROM xj_new_student_info WHERE stud_name = 'S1'").toLongLong();
        // Each triple is code, class and expected message: a blank code, a seven-character code, a
        // code whose class part differs from the class, and codes already held.
        const QList<QStringList> refused{{"", "010105", "要调整到的学号或班级号不能为空！"},
                                         {"0101051", "010105", "要调整到的学号或班级号长度不正确！"},
                                         {"01010501", "010106", "要调整到的学号和班级号不匹配！"},
                                         {"01010101", "010101", "此学号已经存在，不能调整！"},
                                         {"01010102", "010101", "此学号已经存在，不能调整！"}};
        for (const QStringList &c : refused)
            QCOMPARE(steps.moveStaged(id, c[0], c[1], "")->message, c[2]);
        QCOMPARE(steps.className("010105"), QString("五班"));
        // The move writes the code, the class and the class name, with grade 0101 alongside.
        QVERIFY(!steps.moveStaged(id, "01010501", "010105", steps.className("010105")));
        QCOMPARE(frame::column(db, "SELECT stud_code || class_code || grade_code || class_name FROM "
                                   "xj_new_student_info WHERE id = ?",
                               {id})
                     .join(','),
                 QString("010105010101050101五班"));
    }

    void renumberingAnArchivedClass_data() { testsupport::addEngineRows(); }
    // renumberClass moves an archived class to a class number not yet in use, keeping each
    // student's serial.
    void renumberingAnArchivedClass()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 3, 2);
        // Gives one student serial 12, so the test shows serials are kept rather than counted
        // again.
        exec(db, "UPDATE xj_student_info SET stud_code = '01010312' WHERE stud_code = '01010302'");
        IntakeSteps steps(db, StudCodeLayout{});
        QCOMPARE(steps.renumberClass("", "010109")->message, QString("要调整的班级都不可为空！"));
        QCOMPARE(steps.renumberClass("010103", "010103")->message, QString("要源班与目标班相同，不可调整！"));
        QCOMPARE(steps.renumberClass("01010", "010109")->message, QString("班级代码必须是6位数字！"));
        // Moving onto an existing class is refused with caption 警告. The message asks for an unused
        // class to serve as a stepping stone.
        const Refused taken = steps.renumberClass("010103", "010102");
        QCOMPARE(taken->message, QString("要调整到的目标班级已经存在，不能调整，请输入一个不存在的目标班作为中间班！"));
        QCOMPARE(taken->caption, QString("警告"));
        // 01010302 had become 01010312 and now reads 01010912: only the class part of each code
        // changes.
        QVERIFY(!steps.renumberClass("010103", "010109"));
        QCOMPARE(frame::column(db, "SELECT stud_code || ' ' || class_code || ' ' || class_name || ' ' || grade_code "
                                   "FROM xj_student_info WHERE class_code = '010109' ORDER BY stud_code")
                     .join(','),
                 QString("01010901 010109 3班 0101,01010912 010109 3班 0101"));
    }

    void batchDelete_data()
    {
        QTest::addColumn<QString>("engine");
        // batchQuery builds a bound query from the five criteria. An empty criterion adds no
        // condition.
        QTest::addColumn<QStringList>("criteria"); // grade, from, to, name, origin
        QTest::addColumn<QString>("expected");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: everything", qPrintable(e)) << e << QStringList{"", "", "", "", ""} << "S1,S2,S3,S4";
            // With both bounds set, S2 (1002) and S3 (1003) match. S4, whose archive number is
            // X1002 here, does not.
            QTest::addRow("%s: archive range as numbers", qPrintable(e))
                << e << QStringList{"", "1002", "1003", "", ""} << "S2,S3";
            QTest::addRow("%s: one bound ignored", qPrintable(e))
                << e << QStringList{"", "1002", "", "", ""} << "S1,S2,S3,S4";
            // The quote in the name goes through as text and matches nothing. The grade "01" is
            // matched as a prefix.
            QTest::addRow("%s: name prefix, quote", qPrintable(e))
                << e << QStringList{"01", "", "", "S'", ""} << "";
            QTest::addRow("%s: grade prefix", qPrintable(e))
                << e << QStringList{"010", "", "", "S4", ""} << "S4";
        }
    }
    // Runs the built query with its binds, collects ids and names, then deletes exactly those ids.
    void batchDelete()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, criteria);
        QFETCH(QString, expected);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 4);
        // Gives S4 a non-numeric archive number for the range rows.
        exec(db, "UPDATE xj_new_student_info SET stud_archive = 'X1002' WHERE stud_name = 'S4'");
        const BoundQuery q = batchQuery(db, {criteria[0], criteria[1], criteria[2], criteria[3], criteria[4]});
        QList<qint64> ids;
        QStringList names;
        QSqlQuery r = exec(db, q.sql, q.binds);
        while (r.next()) {
            ids << r.value("id").toLongLong();
            names << r.value("stud_name").toString();
        }
        QCOMPARE(names.join(','), expected);
        deleteStagedRows(db, ids);
        // Rows that were not selected stay.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 4 - int(ids.size()));
    }

    void statistics_data() { testsupport::addEngineRows(); }
    // intakeStatistics reports per group or per class, from staged rows or from the archive, as
    // titles, fields and rows of formatted values.
    void statistics()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 3);
        stage(db, 2, "A", 4);
        // A null marker and an empty one form a single group, which appears as the "" row.
        exec(db, "UPDATE xj_new_student_info SET flag_group = NULL WHERE stud_name = 'S1'");
        // With S2 at 80.5, the unmarked average is (99 + 80.5 + 97) / 3 = 92.1666..., shown as
        // 92.17. Their score1 values 1, 2 and 3 average to 2.00.
        exec(db, "UPDATE xj_new_student_info SET all_score = 80.5 WHERE stud_name = 'S2'"); // 99, 80.5, 97: 92.1666
        exec(db, "UPDATE xj_new_student_info SET class_code = '010101'");
        const IntakeStatistics groups = intakeStatistics(db, "0101", true, false);
        QCOMPARE(groups.titles.first(), QString("组号"));
        QCOMPARE(groups.rows.size(), 2);
        QCOMPARE(groups.rows[0].mid(0, 4), (QVariantList{"", 3, "92.17", "2.00"}));
        // Group A holds S4 and S5 at 96 and 95, giving an average of 95.50.
        QCOMPARE(groups.rows[1].mid(0, 3), (QVariantList{"A", 2, "95.50"}));
        const IntakeStatistics classes = intakeStatistics(db, "0101", false, false);
        QCOMPARE(classes.fields.size(), 10);
        // All five students share one class: (276.5 + 96 + 95) / 5 = 93.50.
        QCOMPARE(classes.rows[0].mid(0, 3), (QVariantList{"010101", 5, "93.50"}));

        // The archive: per class and per grade group, no partial scores.
        fillSchool(db, 2, 2);
        exec(db, "UPDATE xj_student_info SET all_score = 60.25 WHERE stud_code = '01010101'");
        const IntakeStatistics archive = intakeStatistics(db, "0101", false, true);
        QCOMPARE(archive.fields.size(), 3);
        QCOMPARE(archive.rows[0], (QVariantList{"010101", 2, "280.40"}));
        QCOMPARE(intakeStatistics(db, "0101", true, true).rows.size(), 2);
        QCOMPARE(averageText(5, 2), QString("0.25"));
        QCOMPARE(averageText(1, 3), QString("0.03"));
        // Both arguments zero give an empty text.
        QCOMPARE(averageText(0, 0), QString());
    }

    void entry_data() { testsupport::addEngineRows(); }
    // StagedEntryBook adds, loads and modifies staged rows from a map of field texts, checking
    // each value before it writes.
    void entry()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        StagedEntryBook book(db);
        StagedEntry e;
        e.texts = {{"grade_code", "0101"}, {"stud_name", " 张三 "}, {"stud_sex", "男"}, {"score1", "8.5"},
                   {"score3", ""}, {"stud_nation", "汉族"}, {"stud_status", "ignored when adding"}};
        // sumOfScores adds the score fields. The blank score3 adds nothing, so the total is "8.5".
        const auto total = sumOfScores(e);
        QCOMPARE(*total, QString("8.5"));
        e.texts["all_score"] = *total;
        // Only the part before "|" is stored as flag_group.
        e.marker = "A|实验班";
        qint64 id = 0;
        QVERIFY(!book.add(e, &id));
        const StagedRow row = book.load(id);
        // Text is trimmed, a blank score is stored as 0, and the status given is not written on
        // add.
        QCOMPARE(row.value("stud_name").toString(), QString("张三"));
        QCOMPARE(row.value("score1").toDouble(), 8.5);
        QCOMPARE(row.value("score3").toDouble(), 0.0);
        QCOMPARE(row.value("all_score").toDouble(), 8.5);
        QCOMPARE(row.value("flag_group").toString(), QString("A"));
        QVERIFY(row.value("stud_status").toString().isEmpty());

        // Checks in order, on trimmed text; a value that does not fit writes nothing.
        StagedEntry bad = e;
        bad.texts["score2"] = "x";
        // A score of "x" is refused.
        QCOMPARE(book.add(bad)->message, QString("成绩必须是有效数字！"));
        bad = e;
        bad.texts["stud_name"] = "  ";
        // A name that is blank after trimming is refused.
        QCOMPARE(book.add(bad)->message, QString("姓名不能空！"));
        // The refusal names the box at fault and goes back to it.
        const QString badTotal = "添加出现错误，请检查数据的正确性！\n“入学成绩”不是有效的分数（0至999.9，最多一位小数）。";
        bad = e;
        bad.texts["all_score"] = "1000";
        // An out-of-range value and a value with two decimal points both fail the total's rule.
        // The refusal carries field all_score and caption 错误.
        QCOMPARE(*book.add(bad), refusal(badTotal, "all_score", "错误"));
        bad.texts["all_score"] = "8.5.1";
        QCOMPARE(*book.add(bad), refusal(badTotal, "all_score", "错误"));
        bad = e;
        bad.texts["stud_nation"] = "一二三四五六七";
        // Seven characters exceed the nation field's limit of six.
        QCOMPARE(*book.add(bad),
                 refusal("添加出现错误，请检查数据的正确性！\n“民族”超过6个字符。", "stud_nation", "错误"));
        bad.texts["score4"] = "1.2.3";
        // sumOfScores gives nothing when any score is not a number.
        QVERIFY(!sumOfScores(bad));
        // None of the refused adds wrote a row.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info"), 1);

        // Modifying writes status, code and class; a failing one keeps the old row.
        e.texts["stud_status"] = "32010000100001";
        e.texts["stud_code"] = "01010101";
        // Unlike add, modify writes the status and code.
        QVERIFY(!book.modify(id, e));
        QCOMPARE(book.load(id).value("stud_code").toString(), QString("01010101"));
        e.texts["all_score"] = "1000";
        QCOMPARE(book.modify(id, e)->message,
                 QString("保存出现错误，请检查数据的正确性！\n“入学成绩”不是有效的分数（0至999.9，最多一位小数）。"));
        // The failed modify left the earlier total in place.
        QCOMPARE(book.load(id).value("all_score").toDouble(), 8.5);
    }

    void import_data() { testsupport::addEngineRows(); }
    // importNewStudents reads sheet rows into one grade and counts stored rows, skipped rows and
    // error lines. It either adds to the grade's rows or replaces them.
    void import()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        stage(db, 2); // staged earlier, from another file
        const auto sheetRow = [](const QString &name, const QString &status, const QString &birth,
                                 const QString &total, const QString &nation = "汉") {
            // Builds a 35-column row. The columns filled are a code made from the last three
            // characters of the status, the name, status, nation, sex 女, birth date, total, and
            // 12.5 in column 9.
            QStringList r(35);
            r[0] = "A" + status.right(3);
            r[1] = name;
            r[2] = status;
            r[3] = nation;
            r[5] = "女";
            r[7] = birth;
            r[8] = total;
            r[9] = "12.5";
            return r;
        };
        // The first row is a header and is never read as a student.
        QList<QStringList> rows{sheetRow("表头学生", "1", "", "1")}; // the header is never imported
        rows << sheetRow("王'一", "32010000200001", "2012-03-04", "")
             << sheetRow("", "32010000200002", "", "")
             << sheetRow("李二", "32010000200003", "abc", "90")
             << sheetRow("张三", "32010000200004", "2012/5/6 00:00:00", "1000")
             << sheetRow("赵四", "32010000200005", "2012-13-01", "90")
             << sheetRow("钱五", "32010000200006", "", "88.5", "一二三四五六七")
             << sheetRow("孙六", "32010000200007", "2012-5-6", "95.5");
        // Of the seven students, 王'一 and 孙六 are stored, and the nameless row is skipped. 李二 (birth
        // abc), 张三 (total 1000), 赵四 (month 13) and 钱五 (seven-character nation) give the four error
        // lines.
        ImportResult added = importNewStudents(db, "0101", false, rows);
        QCOMPARE(added.stored, 2);
        QCOMPARE(added.skipped, 1);
        QCOMPARE(added.errorLines.size(), 4);
        QVERIFY(added.errorLines[0].startsWith("姓名：李二\t学籍号：32010000200003\t错误原因："));
        // The two rows staged earlier plus the two imported.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = '0101'"), 4);
        QSqlQuery q = exec(db, "SELECT stud_name, all_score, score1, score2, stud_birth, flag_group FROM "
                               "xj_new_student_info WHERE stud_status = '32010000200001'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("王'一"));
        // The empty total is stored as 0. Column 9 lands in score1, score2 stays 0, and no marker
        // is set.
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QCOMPARE(q.value(2).toDouble(), 12.5);
        QCOMPARE(q.value(3).toDouble(), 0.0);
        QCOMPARE(q.value(4).toDate(), QDate(2012, 3, 4));
        QCOMPARE(q.value(5).toString(), QString());

        // Overwrite: the grade's earlier rows go, the good rows come, together.
        ImportResult replaced = importNewStudents(db, "0101", true, rows);
        QCOMPARE(replaced.stored, 2);
        // Only this import's two rows are left in the grade.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = '0101'"), 2);

        // A row the database refuses is listed and the import goes on (a savepoint per row).
        if (t.isPostgres())
            exec(db, "ALTER TABLE xj_new_student_info ADD CONSTRAINT no_zhao CHECK (stud_name <> '孙六') NOT VALID");
        else
            exec(db, "CREATE TRIGGER no_zhao BEFORE INSERT ON xj_new_student_info WHEN NEW.stud_name = '孙六' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The PostgreSQL constraint is NOT VALID, so the 孙六 row already stored does not block
        // adding it. 孙六 is now refused and becomes a fifth error line, and the replace still
        // removes the earlier rows, leaving only 王'一.
        ImportResult third = importNewStudents(db, "0101", true, rows);
        QCOMPARE(third.stored, 1);
        QCOMPARE(third.errorLines.size(), 5);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = '0101'"), 1);
    }
    void markersAndKinds_data() { testsupport::addEngineRows(); }
    // addGroupKind and changeGroupKind keep kind codes unique; make_group_flag marks the listed
    // rows with a kind's code.
    void markersAndKinds()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        QCOMPARE(addGroupKind(db, " ", "实验班")->message, QString("班级类型标志号不能为空！"));
        QCOMPARE(addGroupKind(db, "A", " ")->message, QString("班级类型名称不能为空！"));
        QVERIFY(!addGroupKind(db, "A", "实验班"));
        // A second kind with code A is refused, whatever its name.
        QCOMPARE(addGroupKind(db, "A", "重点班")->message, QString("此班级类型已存在！"));
        // Changing runs the same checks; a kind may keep its own code.
        QVERIFY(!addGroupKind(db, "B", "重点班"));
        const qint64 b = scalar(db, "SELECT id FROM xj_group_kind WHERE kindcode = 'B'").toLongLong();
        // Taking another kind's code is refused, and so is an empty name. Keeping code B with a
        // new name goes through.
        QCOMPARE(changeGroupKind(db, b, "A", "重点班")->message, QString("此班级类型已存在！"));
        QCOMPARE(changeGroupKind(db, b, "B", "")->message, QString("班级类型名称不能为空！"));
        QVERIFY(!changeGroupKind(db, b, "B", "火箭班"));
        QCOMPARE(scalar(db, "SELECT kindname FROM xj_group_kind WHERE id = ?", {b}).toString(), QString("火箭班"));
        stage(db, 4);
        // The list's rows from its second one: S2, S3, S4.
        QList<qint64> fromSecond;
        for (const char *name : {"S2", "S3", "S4"})
            fromSecond << scalar(db, "SELECT id FROM xj_new_student_info WHERE stud_name = ?", {name}).toLongLong();
        const auto markers = [&] {
            return frame::column(db, "SELECT COALESCE(flag_group, '') FROM xj_new_student_info ORDER BY id").join(',');
        };
        // An empty marker is refused with a message.
        QCOMPARE(make_group_flag(db, fromSecond, "", "2")->message, QString("所输入的组号错误，请重新输入！"));
        bool countRefused = false;
        int marked = -1;
        // A count that is not a number sets countRefused and marks nothing, instead of returning a
        // refusal.
        QVERIFY(!make_group_flag(db, fromSecond, "A|实验班", "两", &countRefused, &marked));
        QVERIFY(countRefused);
        QCOMPARE(marked, 0);
        QCOMPARE(markers(), QString(",,,"));
        // A count of 2 marks the first two listed rows, S2 and S3. S1 is not in the list.
        QVERIFY(!make_group_flag(db, fromSecond, "A|实验班", "2", &countRefused, &marked));
        QCOMPARE(markers(), QString(",A,A,"));
        // A count larger than the list marks all three listed rows, and marked counts S2 and S3
        // again.
        QVERIFY(!make_group_flag(db, fromSecond, "A|实验班", "9", &countRefused, &marked));
        QCOMPARE(marked, 3);
        QCOMPARE(markers(), QString(",A,A,A"));
    }
};

// The test class uses Q_OBJECT inside this .cpp, so its moc output is included after the main. The
// main runs the slots without a GUI application.
QTEST_GUILESS_MAIN(IntakeTest)
#include "tst_intake.moc"
