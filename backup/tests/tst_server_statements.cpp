// What DbKeeper builds for the server from a backup's words and the server's
// version, without a server: the rights a dump gives read from their words
// (and what is no right of the dump's own tables refused), given again as
// statements that take what a login may do from one state to another, and
// the settings its sessions start with on each server version.
#include "backup/BackupError.h"
#include "backup/DumpRights.h"
#include "backup/KeeperSession.h"
#include "backup/ServerSession.h"

#include "frame/SqlWords.h"

#include <QTest>

using namespace backup;
using namespace backup::dumptext;

namespace {

Statement statementOf(const QString &text)
{
    return {*frame::readSqlWords(text, frame::Engine::Postgres), text};
}

// A right as one line: "GRANT/REVOKE [option] TABLE|SEQUENCE|SCHEMA name: privilege[(column)] ... to: login ...".
QString summary(const RightsText &r)
{
    QStringList privileges;
    for (const RightsText::Privilege &p : r.privileges)
        privileges << (p.column.isNull() ? p.name : p.name + '(' + p.column + ')');
    QStringList to;
    for (const QString &g : r.grantees)
        to << (g.isNull() ? QStringLiteral("PUBLIC") : g);
    const QString object = r.object == RightsObject::Table ? "TABLE" : r.object == RightsObject::Sequence ? "SEQUENCE" : "SCHEMA";
    return QString("%1%2 %3 %4: %5 to: %6")
        .arg(r.grant ? "GRANT" : "REVOKE", r.grantOption ? " option" : "", object, r.name, privileges.join(' '),
             to.join(' '));
}

} // namespace

class ServerStatementsTest : public QObject {
    Q_OBJECT
private slots:
    // The rights pg_dump writes are read into their parts; any other GRANT
    // or REVOKE (of another kind of object, another schema, a login's
    // membership, a grantor named) refuses the file.
    void rightsReadFromTheirWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // empty: refused
        QTest::newRow("a table") << "GRANT SELECT ON TABLE public.pub_operator TO suite_other"
                                 << "GRANT TABLE pub_operator: SELECT to: suite_other";
        QTest::newRow("quoted names, several, passed on")
            << "GRANT SELECT,INSERT ON TABLE public.\"我的表\" TO \"Office Staff\", teachers WITH GRANT OPTION"
            << "GRANT option TABLE 我的表: SELECT INSERT to: Office Staff teachers";
        QTest::newRow("all from everyone") << "REVOKE ALL ON TABLE public.t FROM PUBLIC" << "REVOKE TABLE t: ALL to: PUBLIC";
        QTest::newRow("all privileges") << "GRANT ALL PRIVILEGES ON TABLE public.t TO x" << "GRANT TABLE t: ALL to: x";
        QTest::newRow("a grant option taken back")
            << "REVOKE GRANT OPTION FOR SELECT ON TABLE public.t FROM x CASCADE" << "REVOKE option TABLE t: SELECT to: x";
        QTest::newRow("columns") << "GRANT SELECT(pass),UPDATE(pass, \"level\") ON TABLE public.pub_operator TO x"
                                 << "GRANT TABLE pub_operator: SELECT(pass) UPDATE(pass) UPDATE(level) to: x";
        QTest::newRow("a sequence") << "GRANT SELECT,USAGE ON SEQUENCE public.my_notes_id_seq TO x"
                                    << "GRANT SEQUENCE my_notes_id_seq: SELECT USAGE to: x";
        QTest::newRow("the public schema") << "REVOKE USAGE ON SCHEMA public FROM PUBLIC"
                                           << "REVOKE SCHEMA public: USAGE to: PUBLIC";
        QTest::newRow("a function") << "GRANT ALL ON FUNCTION public.f() TO x" << "";
        QTest::newRow("another schema's table") << "GRANT SELECT ON TABLE evil.t TO x" << "";
        QTest::newRow("another schema") << "GRANT USAGE ON SCHEMA evil TO x" << "";
        QTest::newRow("a login's membership") << "GRANT pg_read_server_files TO x" << "";
        QTest::newRow("a grantor named") << "GRANT SELECT ON TABLE public.t TO x GRANTED BY y" << "";
        QTest::newRow("an unknown privilege") << "GRANT EXECUTE ON TABLE public.t TO x" << "";
    }
    void rightsReadFromTheirWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        try {
            const std::optional<RightsText> r = readRights("f", statementOf(text));
            QVERIFY(r);
            QCOMPARE(summary(*r), read);
        } catch (const BackupError &e) {
            QVERIFY2(read.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains("本系统无法恢复的权限"), qPrintable(e.message()));
        }
    }

    // What a login may do after a dump's rights, from the owner's own, and
    // the statements that give it where a copy's table stands otherwise:
    // rights taken away, given, given with the right to pass them on, and a
    // column's; a privilege the server does not have (MAINTAIN before 17) is
    // left out.
    void rightsGivenAgain_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("dump");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("read by the teachers")
            << 150000 << QStringList{"GRANT SELECT ON TABLE public.t TO teachers"}
            << QStringList{"REVOKE SELECT ON TABLE w.t FROM \"reader\"", "GRANT SELECT ON TABLE w.t TO \"teachers\""};
        QTest::newRow("the owner left reading only")
            << 150000 << QStringList{"REVOKE ALL ON TABLE public.t FROM suite", "GRANT SELECT ON TABLE public.t TO suite"}
            << QStringList{"REVOKE SELECT ON TABLE w.t FROM \"reader\"",
                           "REVOKE DELETE, INSERT, REFERENCES, TRIGGER, TRUNCATE, UPDATE ON TABLE w.t FROM \"suite\""};
        QTest::newRow("passed on, then not")
            << 150000
            << QStringList{"GRANT SELECT,UPDATE ON TABLE public.t TO teachers WITH GRANT OPTION",
                           "REVOKE GRANT OPTION FOR UPDATE ON TABLE public.t FROM teachers", "GRANT SELECT ON TABLE public.t TO reader"}
            << QStringList{"GRANT UPDATE ON TABLE w.t TO \"teachers\"", "GRANT SELECT ON TABLE w.t TO \"teachers\" WITH GRANT OPTION"};
        QTest::newRow("all, on 15") << 150000 << QStringList{"GRANT ALL ON TABLE public.t TO PUBLIC", "REVOKE ALL ON TABLE public.t FROM reader"}
                                    << QStringList{"REVOKE SELECT ON TABLE w.t FROM \"reader\"",
                                                   "GRANT DELETE, INSERT, REFERENCES, SELECT, TRIGGER, TRUNCATE, UPDATE ON TABLE w.t TO PUBLIC"};
        QTest::newRow("all, on 17") << 170000 << QStringList{"GRANT ALL ON TABLE public.t TO PUBLIC", "REVOKE ALL ON TABLE public.t FROM reader"}
                                    << QStringList{"REVOKE SELECT ON TABLE w.t FROM \"reader\"", "GRANT MAINTAIN ON TABLE w.t TO \"suite\"",
                                                   "GRANT DELETE, INSERT, MAINTAIN, REFERENCES, SELECT, TRIGGER, TRUNCATE, UPDATE ON TABLE w.t TO PUBLIC"};
        QTest::newRow("maintain, on 15") << 150000 << QStringList{"GRANT MAINTAIN ON TABLE public.t TO reader"}
                                         << QStringList{"REVOKE SELECT ON TABLE w.t FROM \"reader\""};
    }
    void rightsGivenAgain()
    {
        QFETCH(int, version);
        QFETCH(QStringList, dump);
        QFETCH(QStringList, statements);
        // The table as the server made it: its owner's rights, and a
        // reader's from the login's default rights.
        Acl now;
        for (const QString &p : privilegesOf('r', 150000))
            now["suite"][p] = false;
        now["reader"]["SELECT"] = false;
        Acl wanted;
        for (const QString &p : privilegesOf('r', version))
            wanted["suite"][p] = false;
        for (const QString &text : dump)
            applyRights(wanted, *readRights("f", statementOf(text)), 'r', {}, version);
        QCOMPARE(rightsStatements("TABLE w.t", now, wanted), statements);
    }

    void columnRightsGivenAgain()
    {
        Acl wanted;
        applyRights(wanted, *readRights("f", statementOf("GRANT SELECT(pass),UPDATE(pass, level) ON TABLE public.p TO x")), 'c',
                    "pass", 150000);
        QCOMPARE(rightsStatements("TABLE w.p", {}, wanted, "pass"),
                 QStringList{"GRANT SELECT (\"pass\"), UPDATE (\"pass\") ON TABLE w.p TO \"x\""});
    }

    // The server's words as the clerk reads them: without their code and
    // the place in the server's source, and where a database's language
    // turns them into question marks, what their code says.
    void serverWordsAsTheClerkReadsThem_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in full") << "错误:  42501: 创建数据库权限不够\nLOCATION:  createdb, dbcommands.c:939" << QByteArray("42501")
                                 << "错误:  创建数据库权限不够";
        QTest::newRow("plain, with a detail") << "错误:  重复键违反唯一约束\"t_pkey\"\nDETAIL:  键值\"(id)=(1)\" 已经存在"
                                              << QByteArray("23505")
                                              << "错误:  重复键违反唯一约束\"t_pkey\"\nDETAIL:  键值\"(id)=(1)\" 已经存在";
        QTest::newRow("question marks") << "??:  ??? \"UTF8\" ?????: 0xcd 0xf5" << QByteArray("22021")
                                        << "文字不是所写明的字符编码（错误代码 22021）";
        QTest::newRow("question marks of an unknown code") << "??:  ???" << QByteArray("XX000")
                                                           << "数据库服务器报告错误（错误代码 XX000）";
    }
    void serverWordsAsTheClerkReadsThem()
    {
        QFETCH(QString, said);
        QFETCH(QByteArray, state);
        QFETCH(QString, shown);
        QCOMPARE(clerkServerText(said, state), shown);
    }

    // DbKeeper's sessions lift every time limit the server in front of them
    // has, and name none it lacks (a setting it does not know would refuse
    // the login).
    void sessionSettingsByServerVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("idleSession");
        QTest::addColumn<bool>("transaction");
        QTest::newRow("13") << 130012 << false << false;
        QTest::newRow("14") << 140000 << true << false;
        QTest::newRow("15") << 150004 << true << false;
        QTest::newRow("16") << 160001 << true << false;
        QTest::newRow("17") << 170000 << true << true;
        QTest::newRow("18") << 180000 << true << true;
    }
    void sessionSettingsByServerVersion()
    {
        QFETCH(int, version);
        QFETCH(bool, idleSession);
        QFETCH(bool, transaction);
        const QStringList settings = keeperSessionSettings(version);
        for (const QString limit : {"statement_timeout", "lock_timeout", "idle_in_transaction_session_timeout"})
            QVERIFY2(settings.contains("-c " + limit + "=0"), qPrintable(limit));
        QCOMPARE(settings.contains("-c idle_session_timeout=0"), idleSession);
        QCOMPARE(settings.contains("-c transaction_timeout=0"), transaction);
    }
};

QTEST_MAIN(ServerStatementsTest)
#include "tst_server_statements.moc"
