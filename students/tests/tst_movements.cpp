/*
 * Exercises Movements (leaving, returning and class changes) and the query builders for changes,
 * graduates, resumes and awards on each database engine. Each test fills a TempDatabase with
 * fillSchool or direct inserts, calls the function under test, and reads the tables back with SQL.
 * A result that tests false means success; one that is present carries the message shown to the
 * clerk. Database failures throw DbError, and a move that fails must leave the student in exactly
 * one table.
 */
#include "SchoolFixture.h"
#include "students/Movements.h"
#include "students/Records.h"

#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Looks up the archive row id by student code; the moves take this id.
qint64 studentId(const QSqlDatabase &db, const QString &code)
{
    return scalar(db, "SELECT id FROM xj_student_info WHERE stud_code = ?", {code}).toLongLong();
}

// MAX(id) takes the newest change row of the name, which matters once a student has left more than
// once.
qint64 changeId(const QSqlDatabase &db, const QString &name)
{
    return scalar(db, "SELECT MAX(id) FROM xj_change_stud_info WHERE stud_name = ?", {name}).toLongLong();
}

// Runs a BoundQuery with its binds and collects stud_name in result order; the expected joined
// strings depend on that order.
QStringList namesOf(const QSqlDatabase &db, const BoundQuery &q)
{
    QStringList out;
    QSqlQuery r = exec(db, q.sql, q.binds);
    while (r.next())
        out << r.value("stud_name").toString();
    return out;
}

// Makes the server refuse deleting from `table`: the second statement of a move.
void refuseDeletes(const TempDatabase &t, const QString &table)
{
    // PostgreSQL triggers need a plpgsql function that raises. SQLite raises ABORT in the trigger
    // body. Both create objects named refuse, so this runs at most once per database.
    if (t.isPostgres()) {
        exec(t.db(), "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END; $$ "
                     "LANGUAGE plpgsql");
        exec(t.db(), "CREATE TRIGGER refuse BEFORE DELETE ON " + table + " FOR EACH ROW EXECUTE FUNCTION refuse()");
    } else {
        exec(t.db(), "CREATE TRIGGER refuse BEFORE DELETE ON " + table + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
}

} // namespace

class MovementsTest : public QObject {
    Q_OBJECT
private slots:
    void leaveAndReturn_data() { testsupport::addEngineRows(); }
    // The first student of class 010101 leaves; the row moves from the archive into the change
    // table.
    void leaveAndReturn()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 2);
        Movements moves(db, StudCodeLayout{});
        const qint64 id = studentId(db, "01010101");
        QVERIFY(!moves.leave(id, QDate(2025, 3, 1), "休学", "  病假 '请假' "));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE id = ?", {id}), 0);
        QSqlQuery q = exec(db, "SELECT change_date, change_reson, change_descript, charge_teacher, class_name, "
                               "all_score, stud_status FROM xj_change_stud_info");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2025, 3, 1));
        QCOMPARE(q.value(1).toString(), QString("休学"));
        // The description is trimmed of its outer spaces, while its inner quotes are stored as
        // typed.
        QCOMPARE(q.value(2).toString(), QString("病假 '请假'"));
        // The class teacher is copied into the change row and the class name is left empty.
        QCOMPARE(q.value(3).toString(), QString("师010101"));
        QVERIFY(q.value(4).toString().isEmpty());
        QCOMPARE(q.value(5).toDouble(), 500.5);
        // A second leave of the same row moves nothing and says so.
        QCOMPARE(moves.leave(id, QDate(2025, 3, 1), "休学", "")->message, QString("此生已不在学生档案中！"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info"), 1);

        // The reason is trimmed before comparing, and only 休学 may return.
        QVERIFY(!Movements::checkMayReturn(" 休学 "));
        QCOMPARE(Movements::checkMayReturn("转出")->message, QString("此生转出原因不是休学，所以不能复学！"));
        const qint64 change = changeId(db, "生1");
        // The refusals are, in order: an empty code, seven digits, a non-digit, and a code already
        // used by another student.
        const QList<QStringList> refused{{"", "请输入此生的新学号！"},
                                         {"0102011", "学生学号为8位数字！"},
                                         {"01020a01", "学生学号为8位数字！"},
                                         {"01010102", "此学号已使用，请重新输入一个新学号！"}};
        for (const QStringList &c : refused)
            QCOMPARE(moves.returnStudent(change, c[0])->message, c[1]);
        // The new code decides the place: 01020109 gives grade 0102 and class 010201, so the
        // concatenation reads 0102010201.
        QVERIFY(!moves.returnStudent(change, "01020109"));
        q = exec(db, "SELECT grade_code, class_code, class_name, group_name, stud_status FROM xj_student_info "
                     "WHERE stud_code = '01020109'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + q.value(1).toString(), QString("0102010201"));
        // Class name and group are cleared on return, the status number is kept, and the change
        // row is removed.
        QCOMPARE(q.value(2).toString() + q.value(3).toString(), QString());
        QCOMPARE(q.value(4).toString(), QString("32010000000001"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info"), 0);
    }

    void studentWhoLeftTwiceReturnsOnce_data() { testsupport::addEngineRows(); }
    // The student leaves, returns and leaves again, so one change row exists before the copy.
    void studentWhoLeftTwiceReturnsOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        Movements moves(db, StudCodeLayout{});
        QVERIFY(!moves.leave(studentId(db, "01010101"), QDate(2024, 1, 1), "休学", ""));
        QVERIFY(!moves.returnStudent(changeId(db, "生1"), "01010101"));
        QVERIFY(!moves.leave(studentId(db, "01010101"), QDate(2025, 1, 1), "转出", ""));
        // Same status, code and name as before: only the chosen change row comes back.
        exec(db, "INSERT INTO xj_change_stud_info (stud_status, stud_code, stud_name, change_reson) "
                 "SELECT stud_status, stud_code, stud_name, '休学' FROM xj_change_stud_info");
        // changeId takes the copy with the highest id; only that row leaves the change table, and
        // exactly one archive row is added.
        QVERIFY(!moves.returnStudent(changeId(db, "生1"), "01010109"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_name = '生1'"), 1);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info"), 1);
    }

    // Each engine runs twice: a refused delete during a leave and during a return.
    void aFailedMoveLeavesTheStudentInOneTable_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("leaving");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: leave", qPrintable(e)) << e << true;
            QTest::addRow("%s: return", qPrintable(e)) << e << false;
        }
    }
    void aFailedMoveLeavesTheStudentInOneTable()
    {
        QFETCH(QString, engine);
        QFETCH(bool, leaving);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        Movements moves(db, StudCodeLayout{});
        // For the return case the student is first moved into the change table so there is
        // something to return.
        if (!leaving)
            QVERIFY(!moves.leave(studentId(db, "01010101"), QDate(2024, 1, 1), "休学", ""));
        // Deletes are refused on the source table: the archive when leaving, the change table when
        // returning.
        refuseDeletes(t, leaving ? "xj_student_info" : "xj_change_stud_info");
        const int inArchive = count(db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_name = '生1'");
        if (leaving)
            QVERIFY_THROWS_EXCEPTION(DbError, moves.leave(studentId(db, "01010101"), QDate(2025, 1, 1), "退学", ""));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, moves.returnStudent(changeId(db, "生1"), "01010109"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_name = '生1'"), inArchive);
        // inArchive is 1 when leaving and 0 when returning; the sum of 1 shows the insert into the
        // target table was rolled back with the failed delete.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info") + inArchive, 1);
    }

    void classChange_data() { testsupport::addEngineRows(); }
    void classChange()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 2);
        Movements moves(db, StudCodeLayout{});
        const qint64 id = studentId(db, "01010101");
        // The refusals are: an empty code, a code of seven characters, 01010209 belonging to class
        // 010102 rather than 010101, and the student's own existing code.
        const QList<QStringList> refused{{"", "010102", "要调整到的学号或班级号不能为空！"},
                                         {"0101021", "010102", "要调整到的学号或班级号长度不正确！"},
                                         {"01010209", "010101", "要调整到的学号和班级号不匹配！"},
                                         {"01010101", "010101", "此学号已经存在，不能调整！"}};
        for (const QStringList &c : refused)
            QCOMPARE(moves.changeClass(id, c[0], c[1], "")->message, c[2]);
        // className reads the class name from its code and gives an empty string for an unknown
        // class.
        QCOMPARE(moves.className("010102"), QString("2班"));
        QCOMPARE(moves.className("010109"), QString());
        QVERIFY(!moves.changeClass(id, "01010209", "010102", moves.className("010102")));
        QSqlQuery q = exec(db, "SELECT class_code, grade_code, class_name, group_name, stud_status FROM xj_student_info "
                               "WHERE id = ?",
                           {id});
        QVERIFY(q.next());
        // The concatenation is class 010102, grade 0101 and name 2班. The group and status are
        // kept, and a class change writes no change row.
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QString("01010201012班"));
        QCOMPARE(q.value(3).toString(), QString("组0101"));
        QCOMPARE(q.value(4).toString(), QString("32010000000001"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_change_stud_info"), 0);
    }

    void changeListSearch_data()
    {
        QTest::addColumn<QString>("engine");
        // Each row gives the criteria, with the expected names joined by commas in result order.
        QTest::addColumn<QStringList>("criteria"); // status1, status2, reason, origin
        QTest::addColumn<QString>("expected");
        for (const QString &e : testsupport::engines()) {
            const auto row = [&](const char *name, const QStringList &c, const QString &expected) {
                QTest::addRow("%s: %s", qPrintable(e), name) << e << c << expected;
            };
            row("all", {"", "", "", ""}, "生1,生2,生3");
            row("first status alone is exact", {"32010000000002", "", "", ""}, "生2");
            row("status range", {"32010000000002", "32010000000003", "", ""}, "生2,生3");
            row("reason", {"", "", "转出", ""}, "生2");
            // The origin is not wrapped in wildcards: 一 matches nothing, 一中 matches whole, and a
            // typed % acts as a wildcard.
            row("school without wildcards", {"", "", "", "一"}, "");
            row("school typed whole", {"", "", "", "一中"}, "生1");
            row("school with typed %", {"", "", "", "%中"}, "生1,生3");
            // A single quote is passed as a bound value and simply matches no reason.
            row("quote", {"", "", "'", ""}, "");
        }
    }
    void changeListSearch()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, criteria);
        QFETCH(QString, expected);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 3);
        exec(db, "UPDATE xj_student_info SET stud_origin = '一中' WHERE stud_name = '生1'");
        exec(db, "UPDATE xj_student_info SET stud_origin = '三中' WHERE stud_name = '生3'");
        Movements moves(db, StudCodeLayout{});
        const QStringList reasons{"休学", "转出", "退学"};
        // The three students leave on 10, 11 and 12 January with the three reasons in turn.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!moves.leave(studentId(db, QString("0101010%1").arg(i + 1)), QDate(2025, 1, 10 + i), reasons[i], ""));
        ChangeCriteria c{criteria[0], criteria[1], criteria[2], criteria[3], QDate(1900, 1, 1), QDate(2025, 1, 12)};
        QCOMPARE(namesOf(db, changeQuery(c)).join(','), expected);
        // With the end moved to 11 January, the student who left on the 12th drops out, so the end
        // date is inclusive.
        c.to = QDate(2025, 1, 11);
        QVERIFY(!namesOf(db, changeQuery(c)).contains("生3"));
    }

    void graduates_data() { testsupport::addEngineRows(); }
    void graduates()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The two S2 graduates share a status number so that deleteGraduates can remove both at
        // once.
        for (const QVariantList &r : QList<QVariantList>{{"S1", "01030101", "王小明", "李老师", "大学", QDate(2024, 7, 1)},
                                                         {"S2", "01030102", "王小", "李老师", "高中", QDate(2025, 7, 1)},
                                                         {"S2", "01030103", "张三", "赵老师", "高中", QDate(2025, 7, 1)}})
            exec(db, "INSERT INTO xj_grad_stud_info (stud_status, stud_code, stud_name, charge_teacher, grad_go, "
                     "stud_grad_date) VALUES (?, ?, ?, ?, ?, ?)",
                 r);
        const auto names = [&](const GraduateCriteria &c) { return namesOf(db, graduateQuery(c)).join(','); };
        GraduateCriteria c;
        c.from = QDate(1900, 1, 1);
        c.to = QDate(2025, 12, 31);
        QCOMPARE(names(c), QString("王小明,王小,张三"));
        GraduateCriteria byName = c;
        // A plain name matches exactly, so 王小 does not find 王小明; a typed % makes it a pattern.
        byName.name = "王小";
        QCOMPARE(names(byName), QString("王小"));
        byName.name = "王%";
        QCOMPARE(names(byName), QString("王小明,王小"));
        GraduateCriteria byCode = c;
        // The second code narrows a range only together with the first; code1 and code2 give the
        // range, and code1 alone matches exactly.
        byCode.code2 = "01030102"; // the second box alone adds nothing
        QCOMPARE(names(byCode), QString("王小明,王小,张三"));
        byCode.code1 = "01030102";
        byCode.code2 = "01030103";
        QCOMPARE(names(byCode), QString("王小,张三"));
        byCode.code2.clear();
        QCOMPARE(names(byCode), QString("王小"));
        GraduateCriteria byDate = c;
        // Ending the range on 30 June 2025 drops both 2025 graduates, and the teacher filter then
        // keeps 王小明.
        byDate.to = QDate(2025, 6, 30);
        byDate.teacher = "李老师";
        QCOMPARE(names(byDate), QString("王小明"));
        // All rows with status S2 are deleted, and the count of removed rows is returned.
        QCOMPARE(deleteGraduates(db, "S2"), 2);
        QCOMPARE(names(c), QString("王小明"));
    }

    void resumes_data() { testsupport::addEngineRows(); }
    void resumes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 1, 1);
        const QString status = "32010000000001";
        // With the flag true, the status must belong to an archive student.
        QCOMPARE(addResume(db, {"生1", "99999999999999", "", "", QDate(2020, 9, 1), QDate(2021, 7, 1)}, true)->message,
                 QString("此学籍号的学生不存在，请重新输入学籍号！"));
        // With the flag false the blank name is refused, while an unknown status and an end before
        // the start are still accepted below.
        QCOMPARE(addResume(db, {" ", "99999999999999", "", "x", QDate(2020, 9, 1), QDate(2021, 7, 1)}, false)->message,
                 QString("姓名不能为空！"));
        QVERIFY(!addResume(db, {"生1", status, "王老师", "班长", QDate(2020, 9, 1), QDate(2021, 7, 1)}, true));
        QVERIFY(!addResume(db, {"生1", status, "王老师", "学习委员", QDate(2020, 9, 1), QDate(2021, 7, 1)}, true));
        QVERIFY(!addResume(db, {"生1", status, "", "当选班长", QDate(2019, 9, 1), QDate(2020, 7, 1)}, true));
        QVERIFY(!addResume(db, {"无名", "99999999999999", "", "", QDate(2021, 9, 1), QDate(2020, 7, 1)}, false));
        // Single-digit months and days are accepted; slashes and an impossible date such as 30
        // February are not.
        QCOMPARE(*parsePeriodDate("2020-9-1"), QDate(2020, 9, 1));
        QVERIFY(!parsePeriodDate("2020/09/01"));
        QVERIFY(!parsePeriodDate("2020-02-30"));

        const auto memos = [&](const ResumeCriteria &c) {
            QStringList out;
            const BoundQuery q = resumeQuery(c);
            QSqlQuery r = exec(db, q.sql, q.binds);
            while (r.next())
                out << r.value("memo").toString();
            return out.join(',');
        };
        // With memoAnywhere the memo matches inside the text, so 当选班长 is found; without it that
        // entry is no longer matched.
        ResumeCriteria c{"", "", "班长", QDate(1990, 1, 1).startOfDay(), QDate(2030, 1, 1).startOfDay(), true};
        QCOMPARE(memos(c), QString("班长,当选班长"));
        c.memoAnywhere = false;
        QCOMPARE(memos(c), QString("班长"));
        // Only the start counts: an entry that starts before the range is not found.
        ResumeCriteria period{"生", "3201", "", QDate(2020, 1, 1).startOfDay(), QDate(2030, 1, 1).startOfDay(), false};
        QCOMPARE(memos(period), QString("班长,学习委员"));
        // Status and exact period select the two 2020–2021 entries, which leaves 当选班长 and the 无名
        // entry.
        QCOMPARE(deleteResume(db, status, QDate(2020, 9, 1), QDate(2021, 7, 1)), 2);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_resume"), 2);
    }

    void awards_data() { testsupport::addEngineRows(); }
    void awards()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // T01 is the only teacher, so T99 below is unknown.
        exec(db, "INSERT INTO xj_teacher_info (teacher_code, name, course_group) VALUES ('T01', '周老师', '数学')");
        fillSchool(db, 1, 1);
        AwardEntry e{{"gain_year", "2025"}, {"item_name", "数学竞赛"}, {"stud_status", "32010000000001"},
                     {"stud_name", "生1"}, {"gain_level", "市"}, {"gain_note", "一等奖"}};
        const QList<QPair<QString, QString>> required{{"gain_year", "获奖年度不可为空!"},
                                                      {"item_name", "获奖项目不可为空!"},
                                                      {"stud_status", "学籍号不可为空!"},
                                                      {"stud_name", "获奖学生不可为空!"}};
        // Each required field set to spaces is refused with its own message, so blanks are trimmed
        // before the check.
        for (const auto &[column, message] : required) {
            AwardEntry bad = e;
            bad[column] = "  ";
            QCOMPARE(addAward(db, bad)->message, message);
        }
        AwardEntry unknownTeacher = e;
        unknownTeacher["teacher_code"] = "T99";
        QCOMPARE(addAward(db, unknownTeacher)->message, QString("此教师编号不存在，不能添加!"));
        QCOMPARE(*teacherName(db, "T01"), QString("周老师"));
        QCOMPARE(studentByStatus(db, "32010000000001")->className, QString("1班"));
        // An unknown status gives no student.
        QVERIFY(!studentByStatus(db, "0"));

        QVERIFY(!addAward(db, e)); // no teacher code: no look-up
        e["teacher_code"] = "T01";
        e["gain_level"] = "省";
        QVERIFY(!addAward(db, e));
        // The award status is not checked against the archive, and a quote in the item name is
        // stored as typed.
        e["stud_status"] = "99999999999999"; // a status no student has is accepted
        e["item_name"] = "英语'演讲";
        QVERIFY(!addAward(db, e));

        const auto ids = [&](const AwardEntry &criteria) {
            QList<qint64> out;
            const BoundQuery q = awardQuery(criteria);
            QSqlQuery r = exec(db, q.sql, q.binds);
            while (r.next())
                out << r.value("id").toLongLong();
            return out;
        };
        // Three awards are stored. The level 省 matches two of them, and 省% matches none, so % is
        // no wildcard there. The partial item name and teacher code T still match their rows.
        QCOMPARE(ids({}).size(), 3);
        QCOMPARE(ids({{"gain_level", "省"}}).size(), 2);
        QCOMPARE(ids({{"gain_level", "省%"}}).size(), 0);
        QCOMPARE(ids({{"item_name", "英语'"}}).size(), 1);
        QCOMPARE(ids({{"teacher_code", "T"}}).size(), 2);
        // "全部删除" removes exactly the rows shown.
        const QList<qint64> shown = ids({{"gain_level", "省"}});
        // Deleting by the ids just listed removes exactly those rows, and an empty list removes
        // none.
        QCOMPARE(deleteAwards(db, shown), 2);
        QCOMPARE(ids({}).size(), 1);
        QCOMPARE(deleteAwards(db, {}), 0);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(MovementsTest)
#include "tst_movements.moc"
