#pragma once
// The school the evaluation summary and roll benchmarks share: six grades of
// ten classes, each class taught by fifteen teachers (fourteen courses and its
// class teacher). An ordinary teacher teaches his course in two classes of a
// grade ("0102", "0304", ...), a class teacher his one class.
#include "evaluation/TeacherRole.h"
#include "evaluation/TeacherRoll.h"
#include "evaluation/tests/EvaluationFixture.h"
#include "bench/BenchSupport.h"
#include "frame/Database.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace benchschool {

constexpr int kGrades = 6;
constexpr int kClasses = 10;
constexpr int kItems = 15;
const QStringList kCourses = evaluation::rollCourses(); // the last is the class teacher

inline QString gradeCode(int g) { return QString("01%1").arg(g + 1, 2, 10, QChar('0')); }
inline QString classNumber(int c) { return QString("%1").arg(c + 1, 2, 10, QChar('0')); }

// Ordinary teachers are numbered g*100 + course*5 + pair + 1, class teachers g*100 + 71 + class.
inline QString teacherOf(int g, int course, int c)
{
    const int n = course + 1 < kCourses.size() ? course * 5 + c / 2 + 1 : 71 + c;
    return QString("%1").arg(g * 100 + n, 4, 10, QChar('0'));
}

// The teacher roll of the whole school.
inline void addRoll(const QSqlDatabase &db)
{
    for (int g = 0; g < kGrades; ++g)
        for (int k = 0; k < kCourses.size(); ++k) {
            const bool classTeacher = k + 1 == kCourses.size();
            for (int c = 0; c < kClasses; c += classTeacher ? 1 : 2) {
                const QString list = classTeacher ? classNumber(c) : classNumber(c) + classNumber(c + 1);
                const QString id = teacherOf(g, k, c);
                evaluationtest::addRollRow(db, id, "教师" + id, gradeCode(g), list, kCourses[k]);
            }
        }
}

// Per class and course: the computed item scores, and the mark counts they came from.
inline void addScores(const QSqlDatabase &db)
{
    QStringList scoreCols{"id", "teacher_name", "course_name", "class_code", "part_score", "all_score"};
    QStringList countCols{"id", "teacher_name", "course_name", "class_code", "part_score", "all_score"};
    for (int n = 1; n <= kItems; ++n) {
        scoreCols << QString("a%1").arg(n);
        for (const char letter : {'a', 'b', 'c', 'd'})
            countCols << QString("x%1%2").arg(n).arg(QChar(letter));
        countCols << QString("x%1").arg(n);
    }
    auto insert = [](const QString &table, const QStringList &cols) {
        return "INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + QStringList(cols.size(), "?").join(", ") + ")";
    };
    const QString scoreSql = insert("eva_teacher_score", scoreCols);
    const QString countSql = insert("eva_read_score", countCols);
    for (int g = 0; g < kGrades; ++g)
        for (int c = 0; c < kClasses; ++c)
            for (int k = 0; k < kCourses.size(); ++k) {
                const QString id = teacherOf(g, k, c);
                const QString classCode = gradeCode(g) + classNumber(c);
                QVariantList items;
                QVariantList counts;
                int all = 0; // thousandths
                int part = 0;
                int marks = 0;
                for (int n = 1; n <= kItems; ++n) {
                    const int a = (g * 7 + c * 3 + k * 11 + n * 5) % 20; // marks A of 50 cards
                    const int score = 5000 - a * 60;                    // 3.860 .. 5.000
                    items << QString::number(score / 1000.0, 'f', 3);
                    all += score;
                    if (n <= 5)
                        part += score;
                    counts << 50 - a << a / 2 << a - a / 2 << 0 << 50;
                    marks += 50;
                }
                QVariantList scoreRow{id, "教师" + id, kCourses[k], classCode, QString::number(part / 1000.0, 'f', 3),
                                      QString::number(all / 1000.0, 'f', 3)};
                frame::exec(db, scoreSql, scoreRow << items);
                frame::exec(db, countSql, QVariantList{id, "教师" + id, kCourses[k], classCode, 250, marks} << counts);
            }
}

// An evaluation database holding the roll and, with `scores`, the scores and counts.
inline std::unique_ptr<evaluationtest::EvaluationDb> school(benchmark::State &state, const QString &engine, bool scores)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return nullptr;
    auto t = std::make_unique<evaluationtest::EvaluationDb>(engine);
    frame::Transaction tx(t->db());
    addRoll(t->db());
    if (scores)
        addScores(t->db());
    tx.commit();
    // A server's autovacuum would have gathered the statistics by the time anyone summarises.
    if (t->isPostgres())
        frame::exec(t->db(), "ANALYZE");
    return t;
}

} // namespace benchschool
