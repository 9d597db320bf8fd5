#include "SqlConsole.h"
#include "Database.h"
#include "SqlConsoleRun.h"

#include <QSqlError>
#include <QSqlRecord>

namespace frame {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Upper-cased words of a statement outside quotes and comments, as far as `limit`.
QStringList leadingWords(const QString &statement, int limit)
{
    QStringList words;
    QString word;
    for (int i = 0; i < statement.size() && words.size() < limit; ++i) {
        const QChar c = statement.at(i);
        if (isWordChar(c)) {
            word += c.toUpper();
            continue;
        }
        if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
        if (c == u'-' && statement.mid(i, 2) == u"--") {
            const int end = statement.indexOf(u'\n', i);
            i = end < 0 ? statement.size() : end;
        } else if (c == u'/' && statement.mid(i, 2) == u"/*") {
            const int end = statement.indexOf(u"*/", i + 2);
            i = end < 0 ? statement.size() : end + 1;
        } else if (c == u'(' || c == u'\'' || c == u'"') {
            break;
        }
    }
    if (!word.isEmpty() && words.size() < limit)
        words << word;
    return words;
}

} // namespace

QStringList splitStatements(const QString &text)
{
    QStringList out;
    QString current;
    bool hasCode = false;
    QString lastWord, word;
    int trigger = -1; // -1 not yet known, 0 no, 1 inside CREATE TRIGGER
    bool sawBegin = false;
    QStringList firstWords;

    const auto finishWord = [&] {
        if (word.isEmpty())
            return;
        lastWord = word.toUpper();
        sawBegin = sawBegin || lastWord == u"BEGIN";
        if (firstWords.size() < 4)
            firstWords << lastWord;
        word.clear();
    };
    const auto endStatement = [&] {
        if (hasCode)
            out << current.trimmed();
        current.clear();
        hasCode = false;
        lastWord.clear();
        firstWords.clear();
        trigger = -1;
        sawBegin = false;
    };

    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QStringView rest = QStringView(text).mid(i);
        // Quoted texts and names, comments and dollar-quoted bodies are copied whole.
        int skipTo = -1;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            while (j < text.size()) {
                if (text.at(j) == close) {
                    if (close != u']' && j + 1 < text.size() && text.at(j + 1) == close) {
                        j += 2; // a doubled quote stands for itself
                        continue;
                    }
                    break;
                }
                ++j;
            }
            skipTo = qMin(j, int(text.size()) - 1);
        } else if (rest.startsWith(u"--")) {
            const int end = text.indexOf(u'\n', i);
            skipTo = end < 0 ? text.size() - 1 : end;
        } else if (rest.startsWith(u"/*")) {
            const int end = text.indexOf(u"*/", i + 2);
            skipTo = end < 0 ? text.size() - 1 : end + 1;
        } else if (c == u'$' && (i == 0 || !isWordChar(text.at(i - 1)))) {
            int j = i + 1;
            while (j < text.size() && isWordChar(text.at(j)) && !text.at(j).isDigit())
                ++j;
            if (j < text.size() && text.at(j) == u'$') {
                const QString tag = text.mid(i, j - i + 1);
                const int end = text.indexOf(tag, j + 1);
                skipTo = end < 0 ? text.size() - 1 : end + tag.size() - 1;
            }
        }
        if (skipTo >= 0) {
            finishWord();
            const bool comment = rest.startsWith(u"--") || rest.startsWith(u"/*");
            hasCode = hasCode || !comment;
            if (!comment)
                lastWord.clear();
            current += text.mid(i, skipTo - i + 1);
            i = skipTo;
            continue;
        }
        if (c == u';') {
            finishWord();
            if (trigger < 0)
                trigger = firstWords.value(0) == u"CREATE"
                              && (firstWords.value(1) == u"TRIGGER"
                                  || ((firstWords.value(1) == u"TEMP" || firstWords.value(1) == u"TEMPORARY")
                                      && firstWords.value(2) == u"TRIGGER"));
            // A trigger's body holds statements of its own; the trigger ends with END.
            if (trigger == 1 && sawBegin && lastWord != u"END") {
                current += c;
                lastWord.clear();
                continue;
            }
            endStatement();
            continue;
        }
        if (isWordChar(c)) {
            word += c;
        } else {
            finishWord();
            if (!c.isSpace())
                lastWord.clear();
        }
        if (!c.isSpace())
            hasCode = true;
        current += c;
    }
    finishWord();
    endStatement();
    return out;
}

bool SqlConsole::onlyReads(const QString &statement)
{
    const QString first = sqlconsole::firstWord(statement);
    return first == u"SELECT" || first == u"WITH" || first == u"VALUES" || first == u"EXPLAIN";
}

QString sqlconsole::firstWord(const QString &statement) { return leadingWords(statement, 1).value(0); }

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
    if (QSqlDatabase::contains(m_sessionName)) {
        QSqlDatabase own = Database::db(m_sessionName);
        if (own.isOpen())
            return own;
        own = QSqlDatabase();
        Database::close(m_sessionName);
    }
    QSqlDatabase own = QSqlDatabase::cloneDatabase(m_db, m_sessionName);
    if (Database::engine(m_db) == Engine::Postgres) {
        // The server ends a statement at the time limit by itself, and a
        // read-only operator's session starts every transaction read-only.
        QString options = QStringLiteral("-c statement_timeout=%1").arg(qint64(m_timeLimit) * 1000);
        if (m_readOnly)
            options += QStringLiteral(" -c default_transaction_read_only=on");
        own.setConnectOptions(QStringLiteral("connect_timeout=15;options='%1'").arg(options));
    } else {
        own.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                         : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!own.open()) {
        const QSqlError why = own.lastError();
        own = QSqlDatabase();
        Database::close(m_sessionName);
        throw DbError(why.databaseText().trimmed().isEmpty() ? why.text() : why.databaseText().trimmed(), {});
    }
    return own;
}

SqlRun SqlConsole::run(const QString &text, const std::function<void()> &keepAlive)
{
    SqlRun result;
    if (m_running)
        return result;
    const QStringList statements = splitStatements(text);
    if (statements.isEmpty())
        return result;
    if (m_readOnly)
        for (const QString &s : statements)
            if (!onlyReads(s))
                throw DbError(QStringLiteral("只读用户只能执行查询语句。"), s);

    m_running = true;
    m_cancelled = false;
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};
    const QSqlDatabase own = session();
    sqlconsole::Watch watch(m_cancelled, m_timeLimit, keepAlive);
    if (Database::engine(own) == Engine::Postgres)
        sqlconsole::runOnPostgres(own, statements, m_readOnly, watch, result);
    else
        sqlconsole::runOnSqlite(own, statements, watch, result);
    return result;
}

void SqlConsole::cancel() { m_cancelled = true; }

} // namespace frame
