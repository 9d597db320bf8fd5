/*
 * Splits an operator's typed SQL into statements with the SqlWords reader and refuses a read-only
 * operator's text before anything runs. It opens a session of the console's own, cloned from the
 * program's connection, and hands the statements to the PostgreSQL or SQLite runner. That runner
 * gets a Watch holding the cancel flag and the time limit. A guard holds m_running for the whole
 * of run(), and session() reopens a session that has closed.
 */
#include "SqlConsole.h"
#include "Database.h"
#include "ServerOptions.h"
#include "SqlConsoleRun.h"
#include "SqlWords.h"

#include <QSqlError>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace frame {

namespace {

// The engine's blanks at both ends left out: QString::trimmed() would also
// take a no-break space, which is part of a name to the engine.
QString trimmedBlanks(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isSqlBlank(text[from]))
        ++from;
    while (to > from && isSqlBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toString();
}

} // namespace

QStringList splitStatements(const QString &text, Engine engine, bool standardStrings)
{
    QStringList out;
    SqlWords words(text, engine);
    words.setStandardStrings(standardStrings);
    qsizetype from = 0;   // where the statement's text begins
    QStringList head;     // its first words, in capitals
    bool hasWords = false;
    bool sawBegin = false;
    std::optional<SqlWord> previous;
    // A piece holding no words, only blanks or comments, is dropped; the next statement's text
    // begins after the semicolon.
    const auto endStatement = [&](qsizetype end, qsizetype next) {
        if (hasWords)
            out << trimmedBlanks(QStringView(text).sliced(from, end - from));
        from = next;
        head.clear();
        hasWords = sawBegin = false;
    };
    while (const std::optional<SqlWord> w = words.next()) {
        if (w->isSign(';')) {
            // A SQLite trigger's body holds statements of its own; the trigger ends with END.
            const bool trigger = engine == Engine::Sqlite && head.value(0) == u"CREATE"
                                 && (head.value(1) == u"TRIGGER"
                                     || ((head.value(1) == u"TEMP" || head.value(1) == u"TEMPORARY")
                                         && head.value(2) == u"TRIGGER"));
            // Inside a SQLite trigger, after its BEGIN, a semicolon ends the statement only when
            // END comes just before it. In "CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM
            // b; END;" the first semicolon stays in the text and the second ends it.
            if (!(trigger && sawBegin && !(previous && previous->is("END"))))
                endStatement(w->start, w->end);
            previous.reset();
            continue;
        }
        hasWords = true;
        // A word that is not bare (quoted, for instance) adds an empty entry, so it matches none
        // of the keywords checked above.
        if (head.size() < 3)
            head << (w->kind == SqlWord::Bare ? asciiUpper(w->text) : QString());
        sawBegin = sawBegin || w->is("BEGIN");
        previous = w;
    }
    endStatement(text.size(), text.size());
    return out;
}

bool SqlConsole::onlyReads(const QString &statement, Engine engine)
{
    // leadingWords stops at the first word that is not bare, so "(SELECT 1)" yields nothing and
    // counts as not only reading.
    const QString first = sqlconsole::leadingWords(statement, engine, 1).value(0);
    return first == u"SELECT" || first == u"WITH" || first == u"VALUES" || first == u"EXPLAIN";
}

QStringList sqlconsole::leadingWords(const QString &statement, Engine engine, int count)
{
    QStringList out;
    SqlWords words(statement, engine);
    while (out.size() < count) {
        const std::optional<SqlWord> w = words.next();
        if (!w || w->kind != SqlWord::Bare)
            break;
        out << asciiUpper(w->text);
    }
    return out;
}

QString SqlConsole::truncatedMessage()
{
    return QStringLiteral("查询结果超过 %1 行或 %2 MB，只显示了前面的部分。请加上条件缩小查询范围。")
        .arg(rowLimit)
        .arg(byteLimit >> 20);
}

QString SqlConsole::transactionLostMessage()
{
    return QStringLiteral("事务中已有语句出错，整个事务已回滚，其中的改动都没有保存。");
}

QString SqlConsole::nothingToCommitMessage()
{
    return QStringLiteral("没有进行中的事务，这条 COMMIT 没有提交任何改动（不在事务中执行的语句，执行时已各自保存）。");
}

QString SqlConsole::cancelledMessage() { return QStringLiteral("语句已按操作员的要求停止执行。"); }

QString SqlConsole::timedOutMessage(int seconds)
{
    return QStringLiteral("语句运行超过 %1 秒，已停止执行。").arg(seconds);
}

SqlConsole::SqlConsole(QSqlDatabase db, bool readOnly)
    : m_db(std::move(db)), m_readOnly(readOnly),
      m_sessionName(QStringLiteral("sqlconsole_%1").arg(quintptr(this), 0, 16))
{
}

SqlConsole::~SqlConsole() { Database::close(m_sessionName); }

QSqlDatabase SqlConsole::session()
{
    // A session that exists but has closed is dropped and opened anew. The local handle is
    // released before close so that the connection can be removed.
    if (QSqlDatabase::contains(m_sessionName)) {
        QSqlDatabase own = Database::db(m_sessionName);
        if (own.isOpen())
            return own;
        own = QSqlDatabase();
        Database::close(m_sessionName);
    }
    // A new session holds no operator transaction, so no lost transaction is left to report.
    m_transactionLost = false;
    QSqlDatabase own = QSqlDatabase::cloneDatabase(m_db, m_sessionName);
    if (Database::engine(m_db) == Engine::Postgres) {
        // The server ends a statement at the time limit by itself, and a
        // read-only operator's session starts every transaction read-only.
        QStringList settings{QStringLiteral("-c statement_timeout=%1").arg(qint64(m_timeLimit) * 1000)};
        if (m_readOnly)
            settings << QStringLiteral("-c default_transaction_read_only=on");
        own.setConnectOptions(QStringLiteral("connect_timeout=15;")
                              + connectionParameter(QStringLiteral("options"), serverOptions(settings)));
    } else {
        own.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                         : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!own.open()) {
        const QSqlError why = own.lastError();
        own = QSqlDatabase();
        Database::close(m_sessionName);
        // The server's own words are preferred; the driver's text is used when the server gives
        // none.
        throw DbError(why.databaseText().trimmed().isEmpty() ? why.text() : why.databaseText().trimmed(), {});
    }
    return own;
}

SqlRun SqlConsole::run(const QString &text, const std::function<void()> &keepAlive)
{
    SqlRun result;
    // A run asked for while one is running, for instance from keepAlive, returns an empty result.
    if (m_running)
        return result;
    const Engine engine = Database::engine(m_db);
    // The operator's session reads '..' as he set standard_conforming_strings
    // in it; a new one starts with it on.
    bool standardStrings = true;
    if (engine == Engine::Postgres && QSqlDatabase::contains(m_sessionName))
        if (PGconn *conn = serverConnection(Database::db(m_sessionName)))
            standardStrings = qstrcmp(PQparameterStatus(conn, "standard_conforming_strings"), "off") != 0;
    const QStringList statements = splitStatements(text, engine, standardStrings);
    // PostgreSQL refuses a text left open (SQLite takes a comment open at its end).
    const bool unfinished = engine == Engine::Postgres && !readSqlWords(text, engine, standardStrings);
    if (statements.isEmpty() && !unfinished)
        return result;
    // Every statement is checked before any runs, so one refused statement leaves the whole text
    // unrun.
    if (m_readOnly)
        for (const QString &s : statements)
            if (!onlyReads(s, engine))
                throw DbError(QStringLiteral("只读用户只能执行查询语句。"), s);

    m_running = true;
    m_cancelled = false;
    // The guard clears m_running on every way out of run(), a throw included.
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};
    const QSqlDatabase own = session();
    sqlconsole::Watch watch(m_cancelled, m_timeLimit, keepAlive);
    if (Database::engine(own) == Engine::Postgres)
        sqlconsole::runOnPostgres(own, unfinished ? text : QString(), statements, m_readOnly, watch, result,
                                  m_transactionLost);
    else
        sqlconsole::runOnSqlite(own, statements, watch, result);
    return result;
}

// Only the atomic flag is set here; the Watch sees it while a statement runs.
void SqlConsole::cancel() { m_cancelled = true; }

} // namespace frame
