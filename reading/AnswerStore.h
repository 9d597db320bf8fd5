#pragma once
#include "ReadingRun.h"
#include "ReadingScope.h"
#include "frame/PreparedStatement.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace reading {

enum class SheetKind { Objective, Subjective };
// ac_stud_answer1 or ac_stud_answer2.
QString sheetTable(SheetKind kind);

struct KeyRow {
    QString cardType; // empty when the key was stored without card types
    QString line;
};

// Keys and read sheets of one scope. Every method throws frame::DbError.
class AnswerStore {
public:
    AnswerStore(const QSqlDatabase &db, const ReadingScope &scope) : m_db(db), m_scope(scope) {}

    // Stores a key line in one transaction: with card types, replaces the key
    // without card type and the one of the line's card type; without, replaces
    // every key of the scope. Returns the line as stored (rewritten).
    // The vendor window stores its keys as read (rewrite false).
    QString storeKey(const QString &line, bool byCardType, bool rewrite = true);
    // The scope's keys in the order stored.
    QList<KeyRow> keys() const;
    // The key of one card type; empty when there is none.
    QString keyOfCardType(const QString &cardType) const;

    // The reading-order number of the first stored sheet with this exam code, or -1.
    int findSheet(SheetKind kind, const QString &examCode) const;
    void storeSheet(SheetKind kind, int number, const QString &examCode, const QString &line);
    // The two statements, for a run that prepares them once: the look-up binds
    // the scope's values and the exam code, the insert storeSheetBinds().
    QString findSheetSql(SheetKind kind) const;
    static QString storeSheetSql(SheetKind kind);
    QVariantList storeSheetBinds(int number, const QString &examCode, const QString &line) const;
    void deleteSheets(SheetKind kind);
    // Deletes the sheets of one exam code; returns how many went.
    int deleteSheet(SheetKind kind, const QString &examCode);
    // The highest reading-order number stored, 0 with none.
    int lastNumber(SheetKind kind) const;

    // The scoring standard: one range, or every range starting at a question.
    void addStandard(int start, int end, const QString &each, const QString &part, bool partValid);
    int deleteStandard(int start);

    const ReadingScope &scope() const { return m_scope; }
    const QSqlDatabase &db() const { return m_db; }

private:
    QSqlDatabase m_db;
    ReadingScope m_scope;
};

// The database side of a run of sheets: checks each line's exam code, refuses
// duplicates, stores the sheet (each in its own commit, so that nothing read is
// lost, through statements prepared once for the run) and counts on from the
// counter it started with.
class SheetIntake {
public:
    // vendor: the vendor window's rules (objective lines rewrite only 0x10 and 0x07, subjective
    // sheets are checked against the prefix too).
    SheetIntake(const AnswerStore &store, SheetKind kind, int examCodeLength, const QString &prefix, int counter,
                bool vendor = false)
        : m_store(store), m_kind(kind), m_length(examCodeLength), m_prefix(prefix.trimmed()), m_counter(counter),
          m_vendor(vendor), m_find(store.db(), store.findSheetSql(kind)),
          m_insert(store.db(), AnswerStore::storeSheetSql(kind))
    {
    }
    SheetVerdict take(const QString &line);
    int counter() const { return m_counter; }

private:
    AnswerStore m_store;
    SheetKind m_kind;
    int m_length;
    QString m_prefix;
    int m_counter;
    bool m_vendor;
    frame::PreparedStatement m_find;
    frame::PreparedStatement m_insert;
};

} // namespace reading
