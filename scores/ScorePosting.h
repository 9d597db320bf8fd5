#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace scores {

// The exam a posting or manual entry window works on, as the exam list gives it.
struct ExamInfo {
    qint64 examId = 0;
    QString gradeCode;
    QString examType;
    QString studYear;
    QString term;
    QString examTime;
    QString groupName;
};

// Course rows of an exam built from its roster: posted from the reading
// results (ac_stud_allscore) or typed one exam code at a time. Every method
// throws frame::DbError; each write is one transaction.
class ScorePosting {
public:
    // Courses that already have course rows in the exam.
    static QStringList postedCourses(const QSqlDatabase &db, qint64 examId);
    // The courses of the exam's grade, term and group.
    static QStringList examCourses(const QSqlDatabase &db, const ExamInfo &exam);
    // ac_para.para_absence of the first row; nothing without a row.
    static std::optional<bool> absenceRule(const QSqlDatabase &db);

    // Replaces the course's rows by copies of the roster rows, fills the scores
    // read under the reading grade and group by exam code (the first stored
    // result of a code; an empty exam code matches nothing), gives 0 to
    // students without one and, with zeroIsAbsent, marks a 0 absent.
    // Returns the number of course rows.
    static int post(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &readingGrade,
                    const QString &readingGroup, bool zeroIsAbsent);

    static bool hasRosterRow(const QSqlDatabase &db, qint64 examId, const QString &examCode);
    // Whether any roster row of the exam carries an exam code (the roster copies
    // the students' codes when the exam is added).
    static bool rosterHasExamCodes(const QSqlDatabase &db, qint64 examId);
    static bool hasCourseRow(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &examCode);
    // Writes the course row of one student (replacing an existing one) from the roster row with the score.
    static void saveScore(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &examCode,
                          double score);
};

// The exam code after a code of digits, at least as wide ("0099" → "0100", "999" → "1000").
QString nextExamCode(const QString &digits);

} // namespace scores
