#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace reading {

// ac_para: the pass and excellent lines in percent and whether a posted score
// of 0 marks the student absent. One row.
struct ScoreParameters {
    int pass = 60;
    int excellent = 85;
    bool zeroIsAbsent = true;

    // The stored row, or nothing when the table is empty. Throws frame::DbError.
    static std::optional<ScoreParameters> load(const QSqlDatabase &db);
    // Inserts the row, or updates every row there is, in one transaction. Throws frame::DbError.
    void save(const QSqlDatabase &db) const;
    // Sets only para_absence, and only when a row exists (nothing otherwise).
    static void saveAbsenceRule(const QSqlDatabase &db, bool zeroIsAbsent);
};

// A typed line in percent: a whole number 1..99 written in digits; nothing otherwise
// (empty, ".", "0", "99.5").
std::optional<int> parsePercentLine(const QString &typed);

} // namespace reading
