#pragma once
// Objective scoring, subjective tallies, the merge into one score per exam
// code, absent exam codes and the question analysis of one reading scope,
// computed in C++ over the stored keys, standards and sheets. Each operation
// writes its results in one transaction.
#include "AnswerStore.h"
#include "Cents.h"
#include "CodeSet.h"
#include "ReadingScope.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace reading {

// One row of the scoring standard: questions start..end (none when end < start).
struct StandardRange {
    int start = 0;
    int end = 0;
    Cents each = 0;
    Cents part = 0;
    bool partValid = false; // bool_part "T"
};

// The score a sheet line earns: nothing until a credit matches (a matching 0 gives 0).
// With one key every sheet is scored by it; with several, a sheet only by the
// keys whose first character is the sheet's first character.
std::optional<Cents> scoreSheet(const QString &line, const QList<KeyRow> &keys, const QList<StandardRange> &ranges,
                                int examCodeLength, const CodeSet &codes);

// The 30 exam codes and scores of a tally sheet; a field of points is no score.
struct TallyScore {
    QString examCode;
    int score = 0;
};
// Refusal text (naming the exam code) when the start code or a field is not all digits.
QList<TallyScore> tallyScores(const QString &line, int examCodeLength, QString *refusal);
// The decimal text n + step, as long as n at least (never overflowing).
QString addToDigits(const QString &digits, qint64 step);
QString padDigits(const QString &digits, int width);

struct AnalysisRow {
    int question = 0;
    QString answer;  // prob_answer
    QString type;    // prob_type: "单"/"多", with the card-type mark before it in per-card-type mode
    QList<int> counts; // one per counted code
    int allRight = 0;
    int part = 0;
    QString partFlag; // bool_answ_part
    QString percentRight;
    QString percentScored;
};
// lines: the sheets counted (all of the scope, or those of an exam-code range).
QList<AnalysisRow> analyse(const QList<QString> &lines, const QList<KeyRow> &keys, const QList<StandardRange> &ranges,
                           int examCodeLength, const CodeSet &codes);

// The exam codes "添加缺考考号" would add: every code between two neighbouring
// codes of the scope (in exam-code order). Gaps wider together than an exam's
// codes can span come from mistyped codes and are refused before anything is
// built, naming the two codes around a gap that alone is that wide.
struct AbsentCodePlan {
    qint64 count = 0;
    QString refusal;         // empty: the codes may be added
};
inline constexpr qint64 kMaxAbsentCodes = 100000;

// The operations of the scoring pages on the database. Every method throws
// frame::DbError; a refusal is returned as its message (empty = done).
class ReadingResults {
public:
    ReadingResults(const QSqlDatabase &db, const ReadingScope &scope, int examCodeLength,
                   const CodeSet &codes = readerCodes())
        : m_db(db), m_scope(scope), m_length(examCodeLength), m_codes(codes)
    {
    }

    QList<StandardRange> standards() const;
    QString scoreObjective();
    QString scoreSubjective();
    void merge();
    AbsentCodePlan planAbsentCodes() const;
    // Adds the planned codes; returns the plan's refusal, if any, and adds nothing then.
    QString addAbsentCodes();
    // With a range, only sheets whose exam code lies in it (text order, both ends included) are counted.
    QString analyse(const std::optional<std::pair<QString, QString>> &range = std::nullopt);

private:
    QList<QString> objectiveLines(const std::optional<std::pair<QString, QString>> &range = std::nullopt) const;

    QSqlDatabase m_db;
    ReadingScope m_scope;
    int m_length;
    const CodeSet &m_codes;
};

} // namespace reading
