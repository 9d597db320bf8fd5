// Rows read one by one give the values the driver gives, on both engines,
// whole numbers checked as such, and leave the connection serving statements
// after an error or an interrupted walk.
#include "frame/Database.h"
#include "frame/RowReading.h"
#include "tests/support/TempDatabase.h"

#include <QDate>
#include <QTest>
#include <stdexcept>

using namespace frame;
using testsupport::TempDatabase;

class RowReadingTest : public QObject {
    Q_OBJECT
private slots:
    // Every column of every row as the driver's query gives it (type and
    // value), as text, and as a whole number where it is one.
    void valuesAsTheDriverGivesThem_data() { testsupport::addEngineRows(); }
    void valuesAsTheDriverGivesThem()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (k int, i int, b bigint, r double precision, n numeric(7,3), t varchar(20))");
        exec(db, "INSERT INTO probe VALUES (1, 7, 9007199254740993, 2.0, 3.375, '成绩')");
        exec(db, "INSERT INTO probe VALUES (2, -3, -1, 2.5, 3, '12')");
        exec(db, "INSERT INTO probe VALUES (3, NULL, NULL, NULL, NULL, NULL)");
        exec(db, "INSERT INTO probe VALUES (4, 0, 0, 0, 0, '')");
        const QString sql = "SELECT k, i, b, r, n, t FROM probe WHERE k >= ? ORDER BY k";
        QList<QVariantList> driver;
        QSqlQuery q = exec(db, sql, {1});
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < 6; ++c)
                row << q.value(c);
            driver << row;
        }
        int at = 0;
        forEachRow(db, sql, {1}, [&](const RowValues &row) {
            QCOMPARE(row.count(), 6);
            for (int c = 0; c < 6; ++c) {
                const QVariant ours = row.value(c), theirs = driver[at][c];
                QVERIFY2(ours.isNull() == theirs.isNull() && ours.toString() == theirs.toString(),
                         qPrintable(QString("row %1 column %2: %3 against %4")
                                        .arg(at)
                                        .arg(c)
                                        .arg(ours.toString(), theirs.toString())));
                if (engine == "sqlite" && !theirs.isNull())
                    QCOMPARE(ours.typeId(), theirs.typeId());
                QCOMPARE(row.text(c), theirs.isNull() ? QString() : theirs.toString());
                QCOMPARE(row.text(c).isNull(), theirs.isNull());
            }
            ++at;
        });
        QCOMPARE(at, driver.size());

        // Whole numbers: NULL reads 0; a fraction or a word is refused.
        QList<std::pair<qint64, bool>> wholes;
        forEachRow(db, "SELECT i, b, r, t FROM probe ORDER BY k", {}, [&](const RowValues &row) {
            for (int c = 0; c < 4; ++c) {
                bool ok = false;
                const qint64 v = row.whole(c, &ok);
                wholes << std::pair{ok ? v : -99, ok};
            }
        });
        const QList<std::pair<qint64, bool>> expected{
            {7, true}, {9007199254740993, true}, {2, true}, {-99, false}, // a word
            {-3, true}, {-1, true}, {-99, false}, {12, true},             // 2.5
            {0, true}, {0, true}, {0, true}, {0, true},                   // NULLs
            {0, true}, {0, true}, {0, true}, {-99, false},                // ''
        };
        QCOMPARE(wholes, expected);
    }

    // Values of a type only the driver binds (a date) are bound by it.
    void valuesOfOtherTypesAreBoundByTheDriver_data() { testsupport::addEngineRows(); }
    void valuesOfOtherTypesAreBoundByTheDriver()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (k int, d date)");
        exec(db, "INSERT INTO probe VALUES (1, ?), (2, ?)", {QDate(2008, 2, 29), QDate(2009, 3, 1)});
        QStringList keys;
        forEachRow(db, "SELECT k FROM probe WHERE d = ?", {QDate(2008, 2, 29)},
                   [&](const RowValues &row) { keys << row.text(0); });
        QCOMPARE(keys, QStringList{"1"});
    }

    // A statement the database refuses fails with its reason; a walk stopped
    // by the caller's exception leaves nothing open: the connection goes on.
    void errorsLeaveTheConnectionServing_data() { testsupport::addEngineRows(); }
    void errorsLeaveTheConnectionServing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (k int)");
        exec(db, "INSERT INTO probe VALUES (1), (2), (3)");
        try {
            forEachRow(db, "SELECT nothing FROM probe", {}, [](const RowValues &) {});
            QFAIL("a bad statement ran");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("nothing"), qPrintable(e.message()));
        }
        {
            Transaction tx(db);
            int seen = 0;
            const auto stopAtTheSecond = [&](const RowValues &) {
                if (++seen == 2)
                    throw std::runtime_error("stop");
            };
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     forEachRow(db, "SELECT k FROM probe ORDER BY k", {}, stopAtTheSecond));
            exec(db, "INSERT INTO probe VALUES (4)");
            tx.commit();
        }
        int sum = 0;
        forEachRow(db, "SELECT k FROM probe", {}, [&](const RowValues &row) {
            bool ok = false;
            sum += int(row.whole(0, &ok));
        });
        QCOMPARE(sum, 10);
        // A file with a statement left open could not be dropped or changed.
        exec(db, "DROP TABLE probe");
    }
};

QTEST_MAIN(RowReadingTest)
#include "tst_rowreading.moc"
