#include "StudentRanking.h"
#include "StatMath.h"

#include <QHash>
#include <algorithm>

namespace scores {

StatTable studentRanking(const ExamScores &scores, const QStringList &chosen, const ClassDirectory &classes)
{
    const QStringList courses = stats::distinctCourses(chosen);
    StatTable t;
    t.addText("class_code");
    t.addText("class_name");
    t.addText("stud_name");
    t.addText("stud_code");
    t.addText("exam_code");
    t.addInt("class_place");
    t.addInt("grade_place");
    t.addNum("avg_score");
    t.addNum("all_avg_score");
    t.addNum("max_score");
    t.addNum("min_score");
    t.addNum("stand_dis");
    t.addNum("stand_score");
    t.addNum("pre_1", 2, 0);
    t.addNum("pre_2", 2, 0);
    t.addNum("pre_3", 2, 0);
    for (const QString &c : courses)
        t.addNum(c);
    t.addNum("all_score");

    const QSet<QString> leftOut = scores.leftOut();
    QSet<QStringList> seen;
    QHash<QString, QList<int>> rowsOfStudent;
    for (const ScoreRow &r : scores.rows()) {
        const QStringList key{r.classCode, r.studName, r.studCode, r.examCode};
        if (leftOut.contains(r.studCode) || seen.contains(key))
            continue;
        seen.insert(key);
        const int row = t.addRow();
        t.set(row, "class_code", r.classCode);
        t.set(row, "class_name", classes.className(r.classCode));
        t.set(row, "stud_name", r.studName);
        t.set(row, "stud_code", r.studCode);
        t.set(row, "exam_code", r.examCode);
        rowsOfStudent[r.studCode] << row;
    }
    for (const ScoreRow &r : scores.rows())
        if (r.isCourseRow() && courses.contains(r.course))
            for (int row : rowsOfStudent.value(r.studCode))
                t.set(row, r.course, scoreOf(r.examScore));
    for (int row = 0; row < t.rowCount(); ++row) {
        double sum = 0;
        for (const QString &c : courses)
            sum += t.number(row, c);
        t.set(row, "avg_score", courses.isEmpty() ? 0.0 : sum / courses.size());
        t.set(row, "all_score", sum);
    }
    stats::standardBlock(t, t.allRows(), "avg_score");
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    for (const QString &k : rankedClasses(t))
        stats::rankInto(t, t.rowsWhere("class_code", k), "all_score", "class_place");
    return t;
}

QStringList rankedClasses(const StatTable &ranking)
{
    QStringList out;
    for (int r = 0; r < ranking.rowCount(); ++r)
        if (!out.contains(ranking.text(r, "class_code")))
            out << ranking.text(r, "class_code");
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace scores
