/*
 * Keeps one scope's answer keys, read sheets and scoring ranges in the database, with every
 * statement narrowed by the scope's condition and its bound values. AnswerStore runs single
 * statements on demand, and storeKey groups its deletes and insert in one transaction. SheetIntake
 * serves a run of sheets. It prepares the look-up from findSheetSql and the insert from
 * storeSheetSql once. For each line it then checks the exam code, refuses a code already stored,
 * rewrites objective lines and inserts them numbered from its counter.
 */
#include "AnswerStore.h"
#include "SheetLine.h"
#include "frame/Database.h"

#include <QSqlQuery>

namespace reading {

using frame::exec;

// Objective sheets go to ac_stud_answer1 and every other kind to ac_stud_answer2.
QString sheetTable(SheetKind kind)
{
    return kind == SheetKind::Objective ? QStringLiteral("ac_stud_answer1") : QStringLiteral("ac_stud_answer2");
}

QString AnswerStore::storeKey(const QString &line, bool byCardType, bool rewrite)
{
    const QString stored = rewrite ? rewriteObjectiveLine(line, m_scope.course) : line;
    const QString where = m_scope.condition();
    frame::Transaction tx(m_db);
    if (byCardType) {
        // The card type is the first character of the stored line, so an empty line gives an empty
        // card type.
        const QString cardType = stored.left(1);
        // Untyped keys are dropped as well, so after this call the scope holds no untyped key
        // beside the typed one just stored.
        exec(m_db, "DELETE FROM ac_answer_stand WHERE " + where + " AND card_type IS NULL", m_scope.binds());
        exec(m_db, "DELETE FROM ac_answer_stand WHERE " + where + " AND card_type = ?", m_scope.binds() << cardType);
        exec(m_db,
             "INSERT INTO ac_answer_stand (grade_code, course_name, group_name, card_type, true_result) "
             "VALUES (?, ?, ?, ?, ?)",
             m_scope.values() << cardType << stored);
    } else {
        exec(m_db, "DELETE FROM ac_answer_stand WHERE " + where, m_scope.binds());
        exec(m_db, "INSERT INTO ac_answer_stand (grade_code, course_name, group_name, true_result) VALUES (?, ?, ?, ?)",
             m_scope.values() << stored);
    }
    // The commit comes only after all the deletes and the insert have run, so the old keys are
    // replaced in one step.
    tx.commit();
    return stored;
}

QList<KeyRow> AnswerStore::keys() const
{
    QSqlQuery q = exec(m_db,
                       "SELECT card_type, true_result FROM ac_answer_stand WHERE " + m_scope.condition() + " ORDER BY id",
                       m_scope.binds());
    QList<KeyRow> out;
    // A NULL card_type reads as an empty string through toString().
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString AnswerStore::keyOfCardType(const QString &cardType) const
{
    return frame::scalar(m_db,
                         "SELECT true_result FROM ac_answer_stand WHERE " + m_scope.condition()
                             + " AND card_type = ? ORDER BY id LIMIT 1",
                         m_scope.binds() << cardType)
        .toString();
}

QString AnswerStore::findSheetSql(SheetKind kind) const
{
    return "SELECT num_code FROM " + sheetTable(kind) + " WHERE " + m_scope.condition()
           + " AND exam_code = ? ORDER BY id LIMIT 1";
}

QString AnswerStore::storeSheetSql(SheetKind kind)
{
    return "INSERT INTO " + sheetTable(kind)
           + " (num_code, grade_code, course_name, group_name, exam_code, answer_result) VALUES (?, ?, ?, ?, ?, ?)";
}

QVariantList AnswerStore::storeSheetBinds(int number, const QString &examCode, const QString &line) const
{
    return QVariantList{number} << m_scope.values() << examCode << line;
}

int AnswerStore::findSheet(SheetKind kind, const QString &examCode) const
{
    const QVariant v = frame::scalar(m_db, findSheetSql(kind), m_scope.binds() << examCode);
    // No row gives an invalid QVariant and so -1. A stored number, 0 included, is returned as it
    // is.
    return v.isValid() ? v.toInt() : -1;
}

void AnswerStore::storeSheet(SheetKind kind, int number, const QString &examCode, const QString &line)
{
    exec(m_db, storeSheetSql(kind), storeSheetBinds(number, examCode, line));
}

void AnswerStore::deleteSheets(SheetKind kind)
{
    exec(m_db, "DELETE FROM " + sheetTable(kind) + " WHERE " + m_scope.condition(), m_scope.binds());
}

int AnswerStore::deleteSheet(SheetKind kind, const QString &examCode)
{
    return exec(m_db, "DELETE FROM " + sheetTable(kind) + " WHERE " + m_scope.condition() + " AND exam_code = ?",
                m_scope.binds() << examCode)
        .numRowsAffected();
}

int AnswerStore::lastNumber(SheetKind kind) const
{
    // COALESCE turns the MAX over no rows into 0, so a run counting on from this value numbers its
    // first sheet 1.
    return frame::scalar(m_db, "SELECT COALESCE(MAX(num_code), 0) FROM " + sheetTable(kind) + " WHERE " + m_scope.condition(),
                         m_scope.binds())
        .toInt();
}

void AnswerStore::addStandard(int start, int end, const QString &each, const QString &part, bool partValid)
{
    exec(m_db,
         "INSERT INTO ac_score_stand (grade_code, course_name, group_name, start_mark, end_mark, each_score, part_score, "
         "bool_part) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         m_scope.values() << start << end << each << part << (partValid ? "T" : "F"));
}

int AnswerStore::deleteStandard(int start)
{
    return exec(m_db, "DELETE FROM ac_score_stand WHERE " + m_scope.condition() + " AND start_mark = ?",
                m_scope.binds() << start)
        .numRowsAffected();
}

SheetVerdict SheetIntake::take(const QString &line)
{
    const QString code = examCodeOf(line, m_length);
    // The last argument is true for objective sheets and for every sheet under the vendor window's
    // rules.
    const QString refusal = checkExamCode(code, m_length, m_prefix, m_kind == SheetKind::Objective || m_vendor);
    if (!refusal.isEmpty())
        return SheetVerdict::refused(refusal);
    try {
        QSqlQuery &found = m_find.exec(m_store.scope().binds() << code);
        const int first = found.next() ? found.value(0).toInt() : -1;
        // finish() frees the look-up's result before the insert runs on the same connection, so
        // the prepared look-up can serve the next line.
        found.finish();
        // A duplicate is refused with the number of the first sheet that carries the same code.
        if (first >= 0)
            return SheetVerdict::refused(duplicateMessage(code, first));
        QString stored = line;
        if (m_kind == SheetKind::Objective)
            stored = m_vendor ? rewriteMarkBytes(line) : rewriteObjectiveLine(line, m_store.scope().course);
        // The sheet is numbered one past the counter: with a counter of 4 it stores number 5. The
        // counter moves only after the insert succeeds, so a refused or failed line leaves no gap
        // in the numbers.
        m_insert.exec(m_store.storeSheetBinds(m_counter + 1, code, stored));
    } catch (const frame::DbError &e) {
        return SheetVerdict::failed(e.message());
    }
    ++m_counter;
    return SheetVerdict::stored();
}

} // namespace reading
