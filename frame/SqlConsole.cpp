#include "SqlConsole.h"
#include "Database.h"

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
    const QString first = leadingWords(statement, 1).value(0);
    return first == u"SELECT" || first == u"WITH" || first == u"VALUES" || first == u"EXPLAIN";
}

SqlConsole::SqlConsole(QSqlDatabase db, bool readOnly) : m_db(std::move(db)), m_readOnly(readOnly) {}

SqlRun SqlConsole::run(const QString &text) const
{
    SqlRun result;
    result.isQuery = text.trimmed().left(6).toUpper() == u"SELECT";
    const QStringList statements = splitStatements(text);
    if (statements.isEmpty())
        return result;
    if (!m_readOnly) {
        runAll(m_db, statements, result);
        return result;
    }

    for (const QString &s : statements)
        if (!onlyReads(s))
            throw DbError(QStringLiteral("只读用户只能执行查询语句。"), s);
    if (Database::engine(m_db) == Engine::Postgres)
        runReadOnlyOnPostgres(statements, result);
    else
        runAll(Database::readOnlyTwin(m_db), statements, result);
    return result;
}

void SqlConsole::runReadOnlyOnPostgres(const QStringList &statements, SqlRun &result) const
{
    // A superuser could end the read-only transaction's guard from inside a
    // select (reading server files, large-object export, signalling the server),
    // and a role holding these memberships could reach files or other sessions.
    const bool privileged =
        scalar(m_db, "SELECT rolsuper OR pg_has_role(session_user, 'pg_read_server_files', 'MEMBER') "
                     "OR pg_has_role(session_user, 'pg_write_server_files', 'MEMBER') "
                     "OR pg_has_role(session_user, 'pg_execute_server_program', 'MEMBER') "
                     "OR pg_has_role(session_user, 'pg_signal_backend', 'MEMBER') "
                     "FROM pg_roles WHERE rolname = session_user")
            .toBool();
    if (privileged)
        throw DbError(QStringLiteral("本系统连接数据库所用的账号权限过高（超级用户），只读用户不能在此执行语句。"
                                     "请管理员在 deploy.ini 中改用普通数据库账号。"),
                      {});
    exec(m_db, "BEGIN TRANSACTION READ ONLY");
    try {
        exec(m_db, "SET LOCAL statement_timeout = 1200000");
        runAll(m_db, statements, result);
    } catch (...) {
        QSqlQuery(m_db).exec("ROLLBACK");
        throw;
    }
    exec(m_db, "ROLLBACK");
}

void SqlConsole::runAll(const QSqlDatabase &db, const QStringList &statements, SqlRun &result) const
{
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(statement))
            throw statementError(db, q.lastError(), statement);
        if (q.isSelect()) {
            if (!result.isQuery)
                continue; // a command text shows no rows
            result.columns.clear();
            result.rows.clear();
            result.truncated = false;
            const QSqlRecord rec = q.record();
            for (int c = 0; c < rec.count(); ++c)
                result.columns << rec.fieldName(c);
            while (q.next()) {
                if (result.rows.size() == rowLimit) {
                    result.truncated = true;
                    Database::cancelStatement(db);
                    break;
                }
                QVariantList row;
                row.reserve(rec.count());
                for (int c = 0; c < rec.count(); ++c)
                    row << q.value(c);
                result.rows << row;
            }
            if (!result.truncated && q.lastError().isValid())
                throw DbError(q.lastError().databaseText().trimmed(), statement);
            result.count = result.rows.size();
        } else if (!result.isQuery && q.numRowsAffected() > 0) {
            result.count += q.numRowsAffected();
        }
    }
}

} // namespace frame
