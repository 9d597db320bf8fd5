/*
 * Checks the year-end steps, do_graduate and do_upgrade, against real SQLite and Postgres
 * databases built by TempDatabase and filled by fillSchool. Each test fills a school, graduates
 * final grades as the case needs, then runs the step and compares counts, moved codes or a
 * registerSnapshot taken beforehand. Failures are forced with server-side triggers from
 * refuseWrites, so the tests can show that a refused write part way through leaves the register
 * unchanged. Concurrency is staged with OtherProgram, which holds a second connection in another
 * thread and signals through a future once it has reached the state the test needs.
 */
#include "SchoolFixture.h"
#include "students/Promotion.h"

#include "tests/support/TempDatabase.h"

#include <QTest>
#include <QThread>

#include <future>
#include <thread>

using namespace frame;
using namespace students;
using namespace studentstest;
using testsupport::TempDatabase;

namespace {

// Makes the server refuse a write of one table with "injected failure", for
// the rows that match the condition (NEW or OLD as the event allows).
void refuseWrites(const TempDatabase &t, const QString &event, const QString &table, const QString &when)
{
    // Postgres triggers need a separate trigger function and a parenthesised WHEN; SQLite puts the
    // condition and the RAISE body inline. The function and trigger names are fixed, so this can
    // be called once per database.
    if (t.isPostgres()) {
        exec(t.db(), "CREATE FUNCTION refuse_write() RETURNS trigger AS $$ BEGIN "
                     "RAISE EXCEPTION 'injected failure'; END; $$ LANGUAGE plpgsql");
        exec(t.db(), "CREATE TRIGGER refuse_write BEFORE " + event + " ON " + table + " FOR EACH ROW WHEN ("
                         + when + ") EXECUTE FUNCTION refuse_write()");
    } else {
        exec(t.db(), "CREATE TRIGGER refuse_write BEFORE " + event + " ON " + table + " FOR EACH ROW WHEN "
                         + when + " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
}

// Runs `work` on a connection of its own in another thread, as another office
// would; `ready` is set once the connection is open and `hold` has been run on it.
class OtherProgram {
public:
    // The connection name is fixed, so only one OtherProgram can be open at a time.
    OtherProgram(const TempDatabase &t, const QStringList &hold, std::function<void(const QSqlDatabase &)> work)
    {
        std::promise<void> ready;
        m_ready = ready.get_future();
        // The promise is moved into the thread; settings, directory, hold and work are captured by
        // value so the thread does not depend on the caller's objects.
        m_thread = std::thread([settings = t.settings(), dir = t.appDir(), hold, work, r = std::move(ready)]() mutable {
            const QString name = "other_program";
            {
                const QString why = Database::open(settings, dir, name);
                const QSqlDatabase db = Database::db(name);
                // A failed open or hold statement is handed to the future, so waitUntilReady
                // rethrows it in the test thread instead of the test waiting on a state that was
                // never reached.
                try {
                    if (!why.isEmpty())
                        throw DbError(why, {});
                    for (const QString &sql : hold)
                        exec(db, sql);
                } catch (...) {
                    r.set_exception(std::current_exception());
                    return;
                }
                // Readiness is signalled before work runs, so the test proceeds while this thread
                // still holds whatever hold set up, such as an open transaction.
                r.set_value();
                try {
                    work(db);
                } catch (const DbError &e) {
                    // A DbError from work is only logged here; tests that need the outcome catch
                    // it inside work themselves.
                    qWarning("other program: %s", qPrintable(e.message()));
                }
            }
            Database::close(name);
        });
    }
    // Joining here means the end of the test's scope waits for work to finish, so the checks after
    // that scope see its committed writes.
    ~OtherProgram() { m_thread.join(); }
    // Blocks until the connection is open and hold has run, or rethrows what stopped it.
    void waitUntilReady() { m_ready.get(); }

private:
    std::future<void> m_ready;
    std::thread m_thread;
};

// The last step of a promotion, after every other grade has already moved.
void refuseClassesMovingInto0102(const TempDatabase &t)
{
    // Any class row updated to grade 0102 is refused, which fails the promotion after its earlier
    // moves have already been written.
    refuseWrites(t, "UPDATE", "xj_class_info", "NEW.grade_code = '0102'");
}

} // namespace

class PromotionTest : public QObject {
    Q_OBJECT
private slots:
    void promotionOfAFullSchool_data() { testsupport::addEngineRows(); }
    void promotionOfAFullSchool()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The assertions below imply 3 classes of 4 students per grade: 12 students and 3 class
        // rows in each grade.
        fillSchool(db, 3, 4);
        QVERIFY(do_graduate("0103", "2025-07-01", db));
        QVERIFY(do_graduate("0203", "2025-07-01", db));
        // Both final grades are emptied first, because promotion refuses to run while either still
        // has students.
        QVERIFY(do_upgrade(db));

        // The lowest grade of each level is left empty of students, classes and groups, ready for
        // a new intake.
        for (const char *grade : {"0101", "0201"}) {
            QCOMPARE(studentsInGrade(db, grade), 0);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE grade_code = ?", {grade}), 0);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM ac_grade_group WHERE grade_code = ?", {grade}), 0);
        }
        for (const char *grade : {"0102", "0103", "0202", "0203"}) {
            QCOMPARE(studentsInGrade(db, grade), 12);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE grade_code = ?", {grade}), 3);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM ac_grade_group WHERE grade_code = ?", {grade}), 1);
        }
        // Every code now begins with its new grade; nothing else of a student changed.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info WHERE substr(class_code, 1, 4) <> grade_code "
                           "OR substr(stud_code, 1, 6) <> class_code"),
                 0);
        // Follows one student through the move: grade 0101 becomes 0102 in the prefix of both
        // codes (01010101 to 01020101, 010101 to 010201), while class name, group name and
        // stud_status stay as they were.
        QSqlQuery q = exec(db, "SELECT stud_code, class_code, class_name, group_name, stud_status "
                               "FROM xj_student_info WHERE stud_name = ?",
                           {"生1"}); // was 01010101 in class 1 of grade 0101
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("01020101"));
        QCOMPARE(q.value(1).toString(), QString("010201"));
        QCOMPARE(q.value(2).toString(), QString("1班"));
        QCOMPARE(q.value(3).toString(), QString("组0101"));
        QCOMPARE(q.value(4).toString(), QString("32010000000001"));
        // The class rows and the groups went with their students.
        QCOMPARE(scalar(db, "SELECT charge_teacher FROM xj_class_info WHERE class_code = ?", {"010201"}).toString(),
                 QString("师010101"));
        // The group of grade 0203 still carries the name 组0202, which shows the group row was
        // moved rather than recreated.
        QCOMPARE(scalar(db, "SELECT group_name FROM ac_grade_group WHERE grade_code = ?", {"0203"}).toString(),
                 QString("组0202"));
        // 4 occupied grades of 12 students each give 48, so every student still joins a class row
        // with the same class and grade codes.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_student_info s JOIN xj_class_info c "
                           "ON c.class_code = s.class_code AND c.grade_code = s.grade_code"),
                 48);

        // Next year's intake fits beside the promoted students.
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name) VALUES (?, ?, ?)",
             {"0101", "010101", "新1班"});
        // Two graduated grades of 12 students each give 24 archived rows; promotion added none.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info"), 24);
    }

    void promotionGuards_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("message");
        // The expected refusal messages for an ungraduated junior final grade and senior final
        // grade.
        const QString junior = "初中三年级还没有进行毕业处理，请先进行毕业处理再升级！";
        const QString senior = "高中三年级还没有进行毕业处理，请先进行毕业处理再升级！";
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: senior left", qPrintable(e)) << e << QStringList{"0203"} << senior;
            QTest::addRow("%s: junior left", qPrintable(e)) << e << QStringList{"0103"} << junior;
            // With both grades left the junior message is expected, so the junior grade is checked
            // first.
            QTest::addRow("%s: both left", qPrintable(e)) << e << QStringList{"0103", "0203"} << junior;
        }
    }
    void promotionGuards()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, left);
        QFETCH(QString, message);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // 2 classes of 2 students: each final grade starts with 4 students.
        fillSchool(db, 2, 2);
        // Graduates each final grade not listed in left, so only the listed grades still hold
        // students.
        for (const QString &grade : finalGrades())
            if (!left.contains(grade))
                do_graduate(grade, "2025-07-01", db);
        // One student left is enough to refuse.
        for (const QString &grade : left)
            exec(db, "DELETE FROM xj_student_info WHERE grade_code = ? AND stud_code <> ?", {grade, grade + "0101"});
        // The snapshot taken before the refused run must match the one after, so the guard writes
        // nothing.
        const QString before = registerSnapshot(db);
        try {
            do_upgrade(db);
            QFAIL("promotion ran over students of a final grade");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(registerSnapshot(db), before);
    }

    void failureHalfWayLeavesNoChange_data() { testsupport::addEngineRows(); }
    void failureHalfWayLeavesNoChange()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // 2 classes of 3 students per grade, 6 students in each.
        fillSchool(db, 2, 3);
        do_graduate("0103", "2025-07-01", db);
        do_graduate("0203", "2025-07-01", db);
        refuseClassesMovingInto0102(t);
        const QString before = registerSnapshot(db);
        // The failure must reach the caller as a DbError, not be swallowed.
        QVERIFY_THROWS_EXCEPTION(DbError, do_upgrade(db));
        QCOMPARE(registerSnapshot(db), before);
        // Grade 0202 would have been emptied by the promotion had it not rolled back; it still has
        // its 6 students.
        QCOMPARE(studentsInGrade(db, "0202"), 6);
        // Grade 0103's two class rows stay where they were, so no class moved into it either.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_class_info WHERE grade_code = ?", {"0103"}), 2);
        // The connection is still usable afterwards.
        QCOMPARE(studentsInGrade(db, "0101"), 6);
    }

    // Another program writing: the promotion waits for it (the busy timeout)
    // instead of failing at once with "database is locked".
    void promotionWaitsForAnotherWriter()
    {
        // SQLite only, because BEGIN IMMEDIATE and the busy timeout are SQLite's way of taking and
        // waiting for the write lock.
        TempDatabase t("sqlite");
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        do_graduate("0103", "2025-07-01", db);
        do_graduate("0203", "2025-07-01", db);
        {
            // The other connection takes the write lock with BEGIN IMMEDIATE and writes a row,
            // then keeps the lock for 300 ms before committing.
            OtherProgram other(t, {"BEGIN IMMEDIATE", "INSERT INTO xj_grade_info (grade_code, grade_name) VALUES ('0301', 'x')"},
                               [](const QSqlDatabase &o) {
                                   QThread::msleep(300);
                                   exec(o, "COMMIT");
                               });
            // Waiting here makes sure the lock is already held when the promotion starts.
            other.waitUntilReady();
            try {
                QVERIFY(do_upgrade(db));
            } catch (const DbError &e) {
                QFAIL(qPrintable(e.message()));
            }
        }
        // Checked after the scope, so the other thread has committed and been joined.
        QCOMPARE(studentsInGrade(db, "0101"), 0);
        QCOMPARE(studentsInGrade(db, "0203"), 6);
        // The other program's own row also survives, so both writers completed.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grade_info WHERE grade_code = '0301'"), 1);
    }

    // Two offices start the same year-end step at once: the second must find the
    // work done, never move the same students a second time.
    void concurrentRunsMoveStudentsOnce_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("pausedTable");
        QTest::newRow("graduation") << "graduate" << "xj_grad_stud_info";
        QTest::newRow("promotion") << "upgrade" << "xj_class_info";
    }
    void concurrentRunsMoveStudentsOnce()
    {
        QFETCH(QString, step);
        QFETCH(QString, pausedTable);
        // Postgres only: pg_sleep, session settings and pg_stat_activity are used to hold the
        // other transaction open at a known point.
        TempDatabase t("postgres");
        const QSqlDatabase db = t.db();
        // The graduation case leaves the final grades full so that there is something to graduate.
        fillSchool(db, 2, 3);
        if (step == "upgrade") {
            do_graduate("0103", "2025-07-01", db);
            do_graduate("0203", "2025-07-01", db);
        }
        // The other program pauses inside its transaction after its first write.
        exec(db, "CREATE FUNCTION pause_other() RETURNS trigger AS $$ BEGIN "
                 "IF current_setting('suite.pause', true) = 'on' THEN PERFORM pg_sleep(1.5); END IF; "
                 "RETURN NULL; END; $$ LANGUAGE plpgsql");
        // A statement-level trigger pauses once per insert or delete statement on the chosen
        // table, not once per row.
        exec(db, "CREATE TRIGGER pause_other AFTER INSERT OR DELETE ON " + pausedTable
                     + " FOR EACH STATEMENT EXECUTE FUNCTION pause_other()");
        const auto run = [step](const QSqlDatabase &on) {
            if (step == "graduate")
                do_graduate("0103", "2025-07-01", on);
            else
                do_upgrade(on);
        };
        QString otherError;
        {
            // Only the other connection turns the pause on, before it runs the step.
            OtherProgram other(t, {"SET suite.pause = 'on'"}, [&](const QSqlDatabase &o) {
                try {
                    run(o);
                } catch (const DbError &e) {
                    otherError = e.message();
                }
            });
            other.waitUntilReady();
            // Waits up to 10 seconds until some session of this database is sleeping in pg_sleep,
            // so the other program is inside its transaction after its first write before this run
            // starts.
            QTRY_VERIFY_WITH_TIMEOUT(
                scalar(db, "SELECT 1 FROM pg_stat_activity WHERE wait_event = 'PgSleep' AND datname = current_database()")
                    .isValid(),
                10000);
            try {
                // This run has to wait for the other's transaction and then see its result.
                run(db);
            } catch (const DbError &e) {
                // The promotion after the other's finds the final grades full again and says so.
                QVERIFY2(step == "upgrade" && e.message().contains("毕业处理"), qPrintable(e.message()));
            }
        }
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        if (step == "graduate") {
            // 6 students of 0103, each archived exactly once: a second copy would raise the total
            // or repeat a stud_code.
            QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info"), 6);
            QCOMPARE(count(db, "SELECT COUNT(DISTINCT stud_code) FROM xj_grad_stud_info"), 6);
        } else {
            // Each grade moved once: a double promotion would empty 0102 and 0202 as well.
            for (const QString &grade : {"0101", "0201"})
                QCOMPARE(studentsInGrade(db, grade), 0);
            for (const QString &grade : {"0102", "0103", "0202", "0203"})
                QCOMPARE(studentsInGrade(db, grade), 6);
        }
    }

    // The graduates are copied into the archive first; a failure while they are
    // removed from the register must take the copies back too.
    void graduationFailureAfterTheCopyLeavesNoChange_data() { testsupport::addEngineRows(); }
    void graduationFailureAfterTheCopyLeavesNoChange()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        // The copy into the archive goes through, then deleting the 0103 students from the
        // register is refused.
        refuseWrites(t, "DELETE", "xj_student_info", "OLD.grade_code = '0103'");
        const QString before = registerSnapshot(db);
        QVERIFY_THROWS_EXCEPTION(DbError, do_graduate("0103", "2025-07-01", db));
        QCOMPARE(registerSnapshot(db), before);
        // The archive rows written before the refused delete are gone too.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info"), 0);
        QCOMPARE(studentsInGrade(db, "0103"), 6);
    }

    void graduation_data() { testsupport::addEngineRows(); }
    void graduation()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fillSchool(db, 2, 3);
        // Archive number and telephone are set on one student to show that these columns are
        // carried into the archive.
        exec(db, "UPDATE xj_student_info SET stud_archive = ?, stud_tel = ? WHERE stud_code = ?",
             {"A0103011", "13800000000", "01030101"});
        QVERIFY(do_graduate("0103", "2025-07-01", db));

        QCOMPARE(studentsInGrade(db, "0103"), 0);
        QCOMPARE(studentsInGrade(db, "0203"), 6);
        // Each of grade 0103's 6 students is archived under that grade.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info WHERE grade_code = ?", {"0103"}), 6);
        QSqlQuery q = exec(db, "SELECT stud_grad_date, charge_teacher, stud_archive, stud_tel, class_name, "
                               "all_score, stud_birth, grad_go FROM xj_grad_stud_info WHERE stud_code = ?",
                           {"01030101"});
        QVERIFY(q.next());
        // The graduation date comes from the argument, the charge teacher from the student's class
        // row, and the score and birth date from the register.
        QCOMPARE(q.value(0).toDate(), QDate(2025, 7, 1));
        QCOMPARE(q.value(1).toString(), QString("师010301"));
        QCOMPARE(q.value(2).toString(), QString("A0103011"));
        QCOMPARE(q.value(3).toString(), QString("13800000000"));
        QCOMPARE(q.value(4).toString(), QString("1班"));
        QCOMPARE(q.value(5).toDouble(), 500.5);
        QVERIFY(q.value(6).toDate().isValid());
        // grad_go is not filled by graduation.
        QCOMPARE(q.value(7).toString(), QString());
        // Graduation dates compare as dates.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM xj_grad_stud_info WHERE stud_grad_date BETWEEN ? AND ?",
                       {QDate(2025, 6, 30), QDate(2025, 7, 1)}),
                 6);

        // A grade with no students moves nothing; a date that is no date is refused before any write.
        QVERIFY(do_graduate("0303", "2025-07-01", db));
        // Month 13 is rejected before any write, so the snapshot is unchanged.
        const QString before = registerSnapshot(db);
        QVERIFY_THROWS_EXCEPTION(DbError, do_graduate("0203", "2025-13-01", db));
        QCOMPARE(registerSnapshot(db), before);
    }
};

// No QApplication is created, as these tests need no widgets.
QTEST_GUILESS_MAIN(PromotionTest)
#include "tst_promotion.moc"
