#pragma once
#include "Rejection.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace students {

// A row of the new-student staging table xj_new_student_info, column -> value
// ready to bind (texts trimmed, scores as numbers, dates as QDate or null).
using StagedRow = QHash<QString, QVariant>;

// The text columns of a staged student.
const QStringList &stagedTextColumns();
// The characters a staged text column takes: what the staging table holds and,
// for a column the archive has too, no more than the archive holds, so that
// what is staged can always be saved to the archive.
int stagedWidth(const QString &column);
// all_score and score1 ... score7.
const QStringList &stagedScoreColumns();
// stud_birth, stud_incorp_time, stud_enter_time.
const QStringList &stagedDateColumns();

// A score as typed for a score column: empty is 0, otherwise a number without
// sign that fits the column.
std::optional<double> parseStagedScore(const QString &column, const QString &typed);
// A date as typed or read from a workbook: yyyy-MM-dd or yyyy-M-d (with "/" or
// "." too), optionally followed by a time; empty is null. nullopt when unreadable.
std::optional<QDate> parseStagedDate(const QString &typed);

// Why a row cannot be stored: the column at fault and what is wrong with its
// value ("超过10个字符", "不是有效的分数..."), to follow the column's name.
struct StagedProblem {
    QString column;
    QString reason;
};
// The first value the row cannot hold (a text too wide, a score that does not fit).
std::optional<StagedProblem> checkStagedRow(const StagedRow &row);
// A column as the intake's entry page names it ("入学成绩", "父亲单位").
QString stagedColumnTitle(const QString &column);

// Appends a staged student; returns its id. Throws frame::DbError.
qint64 insertStagedRow(const QSqlDatabase &db, const StagedRow &row);

// What the intake's entry page holds.
struct StagedEntry {
    QHash<QString, QString> texts; // every text column, all_score and score1..7 as typed
    QDate birth, incorpTime, enterTime; // null: box not ticked
    bool formal = false, selfPaying = false, guest = false, switchedIn = false;
    QString marker; // the marker list's text ("A|实验班"), empty for the ordinary group
};

// The partial scores summed ("8.5" and "3" give "11.5"); "0" when none is
// filled; nullopt when one is not a number.
std::optional<QString> sumOfScores(const StagedEntry &entry);

// Adding and modifying staged students on the entry page.
class StagedEntryBook {
public:
    explicit StagedEntryBook(QSqlDatabase db) : m_db(std::move(db)) {}

    // The entry checks in order: scores, then grade, name, sex, total (trimmed).
    static Refused check(const StagedEntry &entry);
    // The row the entry stores; `modifying` also stores status, code, class.
    static StagedRow rowOf(const StagedEntry &entry, bool modifying);

    // Checks and adds; a value that does not fit gives "添加出现错误，请检查数据的正确性！"
    // followed by the box and what is wrong, and the refusal names that box's column.
    Refused add(const StagedEntry &entry, qint64 *id = nullptr);
    // Checks and replaces row `id` in one transaction; on failure the old row
    // stays ("保存出现错误，请检查数据的正确性！" and the box, as in adding).
    Refused modify(qint64 id, const StagedEntry &entry);
    void remove(qint64 id);
    // The stored row, for loading the entry page.
    StagedRow load(qint64 id) const;

private:
    QSqlDatabase m_db;
};

} // namespace students
