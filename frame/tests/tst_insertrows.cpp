// Rows inserted in chunks of multi-row statements arrive whole, in order and
// with their values as bound, on both engines.
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "tests/support/TempDatabase.h"

#include <QDate>
#include <QTest>
#include <tuple>

using namespace frame;
using testsupport::TempDatabase;

class InsertRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Row counts on either side of the sizes in which rows travel (666 three-column rows of
    // COPY text per send on PostgreSQL, 16 rows per statement through the driver on SQLite).
    void chunks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("rows");
        for (const QString &e : testsupport::engines())
            for (int rows : {0, 1, 16, 17, 665, 666, 667, 2000})
                QTest::newRow(qPrintable(QString("%1: %2 rows").arg(e).arg(rows))) << e << rows;
    }
    void chunks()
    {
        QFETCH(QString, engine);
        QFETCH(int, rows);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (n int, t varchar(20), s numeric(6,2))");
        // Texts with quotes, an empty text that must stay '' and NULLs; scores bound as texts, as
        // the programs bind parsed two-decimal scores.
        QList<QVariantList> values;
        for (int i = 0; i < rows; ++i)
            values << QVariantList{i,
                                   i % 3 == 0   ? QVariant(QString("o'k\"%1").arg(i))
                                   : i % 3 == 1 ? QVariant(QStringLiteral(""))
                                                : QVariant(),
                                   i % 5 == 0 ? QVariant() : QVariant(QString("%1.25").arg(i % 1000))};
        {
            Transaction tx(db);
            insertRows(db, "probe", {"n", "t", "s"}, values);
            tx.commit();
        }
        QCOMPARE(scalar(db, "SELECT count(*) FROM probe").toInt(), rows);
        QSqlQuery q = exec(db, "SELECT n, t, s FROM probe ORDER BY n");
        for (int i = 0; i < rows; ++i) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), i);
            QCOMPARE(q.value(1).isNull(), values[i][1].isNull());
            QCOMPARE(q.value(1).toString(), values[i][1].toString());
            QCOMPARE(q.value(2).isNull(), values[i][2].isNull());
            if (!values[i][2].isNull())
                QCOMPARE(q.value(2).toDouble(), values[i][2].toDouble());
        }
    }

    // Texts that a row-per-line data stream would have to escape, and values of other types, arrive as bound.
    void valuesArriveAsBound_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column"); // the probe column it goes into
        QTest::addColumn<QVariant>("expected");
        const QList<std::tuple<const char *, QVariant, QString, QVariant>> cases{
            {"backslash", QString("C:\\成绩\\N"), "t", QString("C:\\成绩\\N")},
            {"the null marker as text", QString("\\N"), "t", QString("\\N")},
            {"tab and line ends", QString("a\tb\nc\r\nd"), "t", QString("a\tb\nc\r\nd")},
            {"leading and trailing blanks", QString("  x  "), "t", QString("  x  ")},
            {"whole number", QVariant(qint64(9007199254740993)), "b", QVariant(qint64(9007199254740993))},
            {"negative number", QVariant(-42), "n", QVariant(-42)},
            {"fraction bound as double", QVariant(3.25), "s", QVariant(3.25)},
            {"date", QVariant(QDate(2008, 2, 29)), "d", QVariant(QString("2008-02-29"))},
            {"null date", QVariant(QDate()), "d", QVariant()},
        };
        for (const QString &e : testsupport::engines())
            for (const auto &[name, value, column, expected] : cases)
                QTest::newRow(qPrintable(e + ": " + name)) << e << value << column << expected;
    }
    void valuesArriveAsBound()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (k int, n int, b bigint, t varchar(40), s numeric(6,2), d date)");
        {
            Transaction tx(db);
            insertRows(db, "probe", {"k", column}, {{1, value}, {2, QVariant()}});
            tx.commit();
        }
        QSqlQuery q = exec(db, "SELECT " + column + " FROM probe ORDER BY k");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull(), expected.isNull());
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(q.value(0).toDouble(), expected.toDouble());
        else if (expected.typeId() == QMetaType::QString && column == "d")
            QCOMPARE(q.value(0).toDate().toString(Qt::ISODate), expected.toString());
        else if (!expected.isNull())
            QCOMPARE(q.value(0).toString(), expected.toString());
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
    }

    // On SQLite the rows go in under SQLite's own interface: every value must be
    // stored as the driver stores it bound alone (storage class and value, in
    // columns of each affinity), and a row holding a value of another type goes
    // through the driver.
    void sqliteStoresValuesAsTheDriverDoes()
    {
        TempDatabase t("sqlite", false);
        const QSqlDatabase db = t.db();
        const QStringList columns{"i", "r", "n", "t", "b"};
        for (const QString table : {"ours", "driver"})
            exec(db, "CREATE TABLE " + table + " (k int, i int, r real, n numeric(7,3), t varchar(20), b)");
        const QList<QVariant> values{QVariant(),
                                     QVariant(QString()),
                                     QVariant(QString("")),
                                     QVariant(QString("3.000")),
                                     QVariant(QString("3.375")),
                                     QVariant(QString("-0.500")),
                                     QVariant(QString(" 12 ")),
                                     QVariant(QString("成绩")),
                                     QVariant(QString(QChar(0xD800))),
                                     QVariant(7),
                                     QVariant(-7),
                                     QVariant(true),
                                     QVariant(false),
                                     QVariant(4294967295u),
                                     QVariant(qint64(-9007199254740993)),
                                     QVariant(0.1),
                                     QVariant(3.0),
                                     QVariant(QDate(2008, 2, 29))};
        QList<QVariantList> rows;
        for (qsizetype k = 0; k < values.size(); ++k)
            rows << QVariantList{int(k), values[k], values[k], values[k], values[k], values[k]};
        Transaction tx(db);
        // The rows of plain values, then the row of dates (through the driver).
        insertRows(db, "ours", QStringList{"k"} + columns, rows.mid(0, rows.size() - 1));
        insertRows(db, "ours", QStringList{"k"} + columns, rows.mid(rows.size() - 1));
        for (const QVariantList &row : rows)
            exec(db, "INSERT INTO driver (k, i, r, n, t, b) VALUES (?, ?, ?, ?, ?, ?)", row);
        tx.commit();
        const QString stored = "SELECT k, typeof(i), quote(i), typeof(r), quote(r), typeof(n), quote(n), typeof(t), "
                               "quote(t), typeof(b), quote(b) FROM %1 ORDER BY k";
        QSqlQuery ours = exec(db, stored.arg("ours")), driver = exec(db, stored.arg("driver"));
        int seen = 0;
        while (driver.next()) {
            QVERIFY(ours.next());
            for (int c = 0; c < 11; ++c)
                QVERIFY2(ours.value(c) == driver.value(c),
                         qPrintable(QString("value %1, column %2: %3 against %4")
                                        .arg(driver.value(0).toInt()).arg(c).arg(ours.value(c).toString(),
                                                                                  driver.value(c).toString())));
            ++seen;
        }
        QVERIFY(!ours.next());
        QCOMPARE(seen, values.size());
    }

    // A row the database refuses fails the call with the database's reason, and
    // the caller's transaction then leaves nothing of the rows behind.
    void refusedRowLeavesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refused"); // "duplicate" or "too long"
        for (const QString &e : testsupport::engines())
            for (const QString refused : {"duplicate", "too long"})
                QTest::newRow(qPrintable(e + ": " + refused)) << e << refused;
    }
    void refusedRowLeavesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, refused);
        if (engine == "sqlite" && refused == "too long")
            QSKIP("SQLite keeps any length of text");
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE probe (n int PRIMARY KEY, t varchar(3))");
        QList<QVariantList> rows;
        for (int i = 0; i < 300; ++i)
            rows << QVariantList{i, "abc"};
        rows << (refused == "duplicate" ? QVariantList{7, "abc"} : QVariantList{300, "abcd"});
        try {
            Transaction tx(db);
            insertRows(db, "probe", {"n", "t"}, rows);
            tx.commit();
            QFAIL("the refused row went in");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
            if (refused == "duplicate")
                QVERIFY2(e.message().contains("重复"), qPrintable(e.message()));
        }
        QCOMPARE(scalar(db, "SELECT count(*) FROM probe").toInt(), 0);
        // The connection goes on serving statements.
        Transaction tx(db);
        insertRows(db, "probe", {"n", "t"}, {{1, "x"}});
        tx.commit();
        QCOMPARE(scalar(db, "SELECT count(*) FROM probe").toInt(), 1);
    }

    // Rows go in while another statement's result is still being read, as when a
    // window inserts while walking a query.
    void insertWhileAResultIsHalfRead()
    {
        for (const QString &engine : testsupport::engines()) {
            TempDatabase t(engine, false);
            const QSqlDatabase db = t.db();
            exec(db, "CREATE TABLE source (n int)");
            exec(db, "CREATE TABLE probe (n int)");
            QList<QVariantList> rows;
            for (int i = 0; i < 3000; ++i)
                rows << QVariantList{i};
            insertRows(db, "source", {"n"}, rows);
            QSqlQuery walking = exec(db, "SELECT n FROM source ORDER BY n");
            QVERIFY(walking.next());
            insertRows(db, "probe", {"n"}, rows.mid(0, 10));
            QCOMPARE(scalar(db, "SELECT count(*) FROM probe").toInt(), 10);
        }
    }
};

QTEST_MAIN(InsertRowsTest)
#include "tst_insertrows.moc"
