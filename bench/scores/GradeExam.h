#pragma once
// The exam the ScoreDesk benchmarks share: grade 0101 of 1,500 students in 30
// classes of 50, its roster written, and the nine courses they sit.
#include "scores/Exams.h"
#include "scores/tests/ScoreFixture.h"
#include "tests/support/TempDatabase.h"

#include <memory>

namespace benchexam {

constexpr int kClasses = 30;
constexpr int kPerClass = 50;
inline const QStringList kCourses{"语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史", "地理"};

struct Exam {
    std::unique_ptr<testsupport::TempDatabase> db;
    qint64 id = 0;
};

// A new database on the engine with the grade and the exam's roster. Each
// benchmark builds its own, as the program's one connection belongs to one
// database at a time.
inline Exam gradeExam(const QString &engine)
{
    Exam e;
    e.db = std::make_unique<testsupport::TempDatabase>(engine);
    scorestest::addGrade(e.db->db(), "0101", kClasses, kPerClass);
    e.id = scores::Exams::create(e.db->db(), {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2).examId;
    return e;
}

} // namespace benchexam
