#pragma once
#include "StatTable.h"

#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QStringList>
#include <stdexcept>

namespace scores {

class ClassDirectory;
class ExamScores;

// A refusal to build or export, with the message for the operator.
class StatError : public std::runtime_error {
public:
    explicit StatError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The exam's permanent ranking table (name in ac_exam_list.temp_table1), read
// by the online score query and by the exam-room arrangement: one row per
// student not absent from any course, the exam's courses as columns in
// ascending order, grade and class places by the total.
class RankingTable {
public:
    // The columns before the courses, and all_score after them.
    static QStringList fixedColumns();
    // The rows as they are written (pure: no database).
    static StatTable compute(const ExamScores &scores, const QStringList &courses, const ClassDirectory &classes);

    // Builds the table, names it in the exam row and drops the table named there
    // before, all in one transaction; returns the new name. A stored name of any
    // other shape is left alone, and an old table that is gone is no error.
    // Throws StatError (bad grade code or course name) or frame::DbError.
    static QString build(const QSqlDatabase &db, qint64 examId, QRandomGenerator &random);

    // The table's rows under their export titles (first row), courses last.
    // Throws StatError with the message to show.
    static QList<QStringList> exportRows(const QSqlDatabase &db, qint64 examId);
};

} // namespace scores
