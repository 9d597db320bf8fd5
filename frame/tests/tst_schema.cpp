#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/windows/UpdateDatabaseForm.h"
#include "frame/MessageBox.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

class SchemaTest : public QObject {
    Q_OBJECT
private:
    struct Run {
        QStringList failed;
        QStringList unknown;
    };
    static Run runLadder(const QSqlDatabase &db)
    {
        Run r;
        SchemaUpdate up(db);
        if (up.need_update())
            up.update_database([&](const QString &, const QString &sql) { r.failed << sql; },
                               [&](const QString &v) { r.unknown << v; });
        return r;
    }

private slots:
    void init() { MessageBox::clear(); }

    void installerCreatesEveryRegisteredTableOnce_data() { testsupport::addEngineRows(); }
    void installerCreatesEveryRegisteredTableOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QStringList created = createMissingTables(t.db());
        QCOMPARE(created.size(), SchemaRegistry::tables().size());
        for (const TableDef &def : SchemaRegistry::tables())
            QVERIFY2(tableExists(t.db(), def.name), qPrintable(def.name));
        QVERIFY(createMissingTables(t.db()).isEmpty());
    }

    void ladderOnFreshDatabase_data() { testsupport::addEngineRows(); }
    void ladderOnFreshDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        SchemaUpdate up(t.db());
        QVERIFY(up.need_update());
        QCOMPARE(up.firstStepStatements().size() + up.secondStepStatements().size(), 29);
        const Run r = runLadder(t.db());
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join("\n")));
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});
        QVERIFY(columnExists(t.db(), "eva_teacher_score", "part_score"));
        QVERIFY(columnExists(t.db(), "eva_read_score", "x20"));
        QVERIFY(tableExists(t.db(), "UpdateRecord"));
        QVERIFY(!SchemaUpdate(t.db()).need_update());

        // The view: one row per summary row, counters empty where no count row matches.
        exec(t.db(), "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0001', '语文', 90)");
        exec(t.db(), "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0002', '数学', 80)");
        exec(t.db(), "INSERT INTO eva_read_sumscore (id, course_name, x1a, x20) VALUES ('0001', '语文', 7, 3)");
        exec(t.db(), "INSERT INTO eva_read_sumscore (id, course_name, x1a) VALUES ('0002', '语文', 9)");
        QSqlQuery q = exec(t.db(), "SELECT id, x1a, x20, part_score FROM VTeacherScore ORDER BY id");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 7);
        QCOMPARE(q.value(2).toInt(), 3);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("0002"));
        QVERIFY(q.value(1).isNull());
        QVERIFY(!q.next());
    }

    void ladderFromFirstStepAndWithObjectsPresent_data() { testsupport::addEngineRows(); }
    void ladderFromFirstStepAndWithObjectsPresent()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        runLadder(t.db());
        // Back to the first step with the view still there: only the view fails, the version moves on.
        exec(t.db(), "UPDATE Version SET Version = '5.00.09 '");
        const Run r = runLadder(t.db());
        QCOMPARE(r.failed.size(), 1);
        QVERIFY(r.failed.first().startsWith("CREATE VIEW"));
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});

        // An empty Version table: every existing object fails visibly, the version row is still inserted.
        exec(t.db(), "DELETE FROM Version");
        const Run again = runLadder(t.db());
        QVERIFY(again.failed.size() >= 25);
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});
    }

    void currentLaterAndUnknownVersions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("needed");
        QTest::addColumn<bool>("reported");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s current", qPrintable(e)) << e << "5.00.10 " << false << false;
            QTest::addRow("%s later", qPrintable(e)) << e << "6.0" << false << false;
            QTest::addRow("%s 5.00.11", qPrintable(e)) << e << "5.00.11" << false << false;
            QTest::addRow("%s unknown", qPrintable(e)) << e << "5.00.08" << true << true;
        }
    }
    void currentLaterAndUnknownVersions()
    {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(bool, needed);
        QFETCH(bool, reported);
        TempDatabase t(engine);
        runLadder(t.db());
        exec(t.db(), "UPDATE Version SET Version = ?", {stored});
        SchemaUpdate up(t.db());
        QCOMPARE(up.need_update(), needed);
        const Run r = runLadder(t.db());
        QCOMPARE(r.unknown.size(), reported ? 1 : 0);
        QVERIFY(r.failed.isEmpty());
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{stored});
    }

    void updateWindowShowsFailedStatementsWithTheirText()
    {
        TempDatabase t("sqlite");
        runLadder(t.db());
        exec(t.db(), "UPDATE Version SET Version = '5.00.09'");
        TUpdateDatabaseForm::runIfNeeded(nullptr, t.db());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().caption, QString("错误！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY(MessageBox::last().text.contains(":CREATE VIEW VTeacherScore"));
        MessageBox::clear();
        TUpdateDatabaseForm::runIfNeeded(nullptr, t.db());
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

QTEST_MAIN(SchemaTest)
#include "tst_schema.moc"
