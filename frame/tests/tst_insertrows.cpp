// Rows inserted in chunks of multi-row statements arrive whole, in order and
// with their values as bound, on both engines.
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

class InsertRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Three columns make chunks of 666 rows on PostgreSQL and 16 on SQLite: the counts sit on
    // either side of a chunk's end.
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
};

QTEST_MAIN(InsertRowsTest)
#include "tst_insertrows.moc"
