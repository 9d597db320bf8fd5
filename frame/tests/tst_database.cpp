#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/SqlConsoleForm.h"
#include "tests/support/TempDatabase.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

namespace {

// Ends the program's session on the server, as a server restart or a dropped
// network would: the program's connection still looks open.
void endSessionOnServer(const QSqlDatabase &db)
{
    const int pid = scalar(db, "SELECT pg_backend_pid()").toInt();
    testsupport::postgresAdmin({QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)});
}

QString failureOf(const QSqlDatabase &db, const QString &sql)
{
    try {
        exec(db, sql);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    // A lost server connection is told in the office's words, and the program
    // carries on by itself once the server answers again.
    void lostConnectionReconnects()
    {
        TempDatabase t("postgres");
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE t_kept (a int)");
        exec(db, "INSERT INTO t_kept VALUES (1)");

        endSessionOnServer(db);
        QVERIFY2(failureOf(db, "SELECT count(*) FROM t_kept").contains("现已重新连接"),
                 qPrintable(failureOf(db, "SELECT 1")));
        QCOMPARE(scalar(db, "SELECT count(*) FROM t_kept").toInt(), 1);
        QCOMPARE(scalar(db, "SHOW client_min_messages").toString(), QString("warning"));

        // The server does not take the program back yet: every action says so, none hangs.
        const QString name = t.settings().databaseName;
        testsupport::postgresAdmin({"ALTER DATABASE " + name + " ALLOW_CONNECTIONS false"});
        endSessionOnServer(db);
        for (int i = 0; i < 2; ++i) {
            const QString why = failureOf(db, "SELECT count(*) FROM t_kept");
            QVERIFY2(why.startsWith("无法连接数据库服务器"), qPrintable(why));
        }
        {
            // In a transaction too: nothing is left half-done.
            QVERIFY_THROWS_EXCEPTION(DbError, Transaction tx(db));
        }
        testsupport::postgresAdmin({"ALTER DATABASE " + name + " ALLOW_CONNECTIONS true"});
        {
            Transaction tx(db);
            exec(db, "INSERT INTO t_kept VALUES (2)");
            tx.commit();
        }
        QCOMPARE(scalar(db, "SELECT count(*) FROM t_kept").toInt(), 2);

        // The next action of a window shows the message, then works again:
        // the SQL console, whose session is its own.
        Session::setProgram(ProgramInfo::scoreDesk());
        MdiMainWindow main;
        main.show();
        main.openSqlConsole();
        auto *console = main.findChild<TFrmSQLInterface *>();
        const auto run = [&](const QString &sql) {
            console->findChild<QPlainTextEdit *>("Memo1")->setPlainText(sql);
            QTest::mouseClick(console->findChild<QPushButton *>("BitBtn9"), Qt::LeftButton);
        };
        run("select pg_backend_pid()");
        const QString pid = console->findChild<QTableView *>("DBGrid1")->model()->index(0, 0).data().toString();
        testsupport::postgresAdmin({QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)});
        run("select count(*) from t_kept");
        QVERIFY2(MessageBox::last().text.contains("现已重新连接"), qPrintable(MessageBox::last().text));
        run("select count(*) from t_kept");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        console->close();
    }

    // A second program saving the same key a moment earlier: the office is told
    // what happened, not only the server's constraint text.
    void duplicateKeyIsExplained_data() { testsupport::addEngineRows(); }
    void duplicateKeyIsExplained()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QString insert = "INSERT INTO pub_operator (operator, pass, module_code) VALUES ('amy', 'x', '1')";
        exec(t.db(), insert);
        const QString why = failureOf(t.db(), insert);
        QVERIFY2(why.startsWith("要保存的数据与已有的记录重复"), qPrintable(why));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator").toInt(), 1);
    }
};

QTEST_MAIN(DatabaseTest)
#include "tst_database.moc"
