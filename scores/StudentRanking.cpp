#include "StudentRanking.h"
#include "StatMath.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace scores {

QList<StudentScores> readStudentScores(const ExamScores &scores, const QStringList &courses, bool withStatus,
                                       LeftOut leftOut)
{
    // One pass, grouped by what tells the students apart, each group with its
    // own rows' course scores. The scores are read as the program reads them,
    // as binary floating point, which keeps a server's groups small enough to
    // be gathered in memory.
    BoundSql pivot;
    for (int i = 0; i < courses.size(); ++i)
        pivot += ", MAX(CASE WHEN a.course_name = " + BoundSql::value(courses[i])
                 + " THEN CAST(COALESCE(a.exam_score, 0) AS DOUBLE PRECISION) END)";
    const QString keys = QString(withStatus ? "a.stud_status, " : "") + "a.class_code, a.stud_name, a.stud_code, a.exam_code";
    BoundSql sql = "SELECT " + QString(withStatus ? "" : "'', ") + keys + pivot + " FROM ac_current_score a WHERE " + scores.inScope()
                   + " AND COALESCE(a.stud_code, '') NOT IN (" + scores.absentAnywhere() + ")";
    if (leftOut == LeftOut::AbsentOrUnmarked)
        sql += " AND NOT (" + scores.unmarked() + ")";
    // Sorted here rather than by the server, which would sort the rows before grouping them. The
    // groups are named in the order of that sort: SQLite, grouping by sorting, hands them out in
    // it (as a rule), which leaves the sort here a check.
    sql += " GROUP BY a.class_code, a.stud_code, a.stud_name, a.exam_code" + QString(withStatus ? ", a.stud_status" : "");

    QList<StudentScores> out;
    QSqlQuery q = sql.exec(scores.db());
    // A server tells the number of rows at once; SQLite does not (-1).
    if (q.size() > 0)
        out.reserve(q.size());
    while (q.next()) {
        StudentScores s{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), {}};
        s.scores.reserve(courses.size());
        for (int i = 0; i < courses.size(); ++i) {
            const QVariant v = q.value(5 + i);
            s.scores << (v.isNull() ? QVariant() : QVariant(scoreOf(v)));
        }
        out << std::move(s);
    }
    const auto before = [](const StudentScores &a, const StudentScores &b) {
        return std::tie(a.classCode, a.studCode, a.studName, a.examCode, a.studStatus)
               < std::tie(b.classCode, b.studCode, b.studName, b.examCode, b.studStatus);
    };
    if (!std::is_sorted(out.cbegin(), out.cend(), before))
        std::sort(out.begin(), out.end(), before);
    // A student whose rows name him in more than one way takes his scores from all of them.
    // Most students have one group: only the others get a list.
    QHash<QString, int> firstGroup;
    firstGroup.reserve(out.size());
    QHash<QString, QList<int>> groupsOfStudent;
    for (int i = 0; i < out.size(); ++i) {
        const auto first = firstGroup.constFind(out[i].studCode);
        if (first == firstGroup.cend()) {
            firstGroup.insert(out[i].studCode, i);
            continue;
        }
        QList<int> &groups = groupsOfStudent[out[i].studCode];
        if (groups.isEmpty())
            groups << first.value();
        groups << i;
    }
    for (const QList<int> &groups : std::as_const(groupsOfStudent)) {
        for (int i = 0; i < courses.size(); ++i) {
            QVariant best;
            for (int g : groups)
                if (!out[g].scores[i].isNull() && (best.isNull() || out[g].scores[i].toDouble() > best.toDouble()))
                    best = out[g].scores[i];
            for (int g : groups)
                out[g].scores[i] = best;
        }
    }
    return out;
}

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

    const int classAt = t.requireColumn("class_code"), nameAt = t.requireColumn("class_name"),
              studNameAt = t.requireColumn("stud_name"), studAt = t.requireColumn("stud_code"),
              examAt = t.requireColumn("exam_code"), avgAt = t.requireColumn("avg_score"),
              totalAt = t.requireColumn("all_score"), firstCourse = t.requireColumn("pre_3") + 1;
    for (const StudentScores &s : readStudentScores(scores, courses, false, LeftOut::AbsentOrUnmarked)) {
        const int row = t.addRow();
        t.set(row, classAt, s.classCode);
        t.set(row, nameAt, classes.className(s.classCode));
        t.set(row, studNameAt, s.studName);
        t.set(row, studAt, s.studCode);
        t.set(row, examAt, s.examCode);
        double sum = 0;
        for (int c = 0; c < courses.size(); ++c) {
            t.set(row, firstCourse + c, s.scores[c]);
            sum += t.number(row, firstCourse + c);
        }
        t.set(row, avgAt, courses.isEmpty() ? 0.0 : sum / courses.size());
        t.set(row, totalAt, sum);
    }
    stats::standardBlock(t, t.allRows(), "avg_score");
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    rankWithinClasses(t, "all_score", "class_place");
    return t;
}

QStringList rankedClasses(const StatTable &ranking)
{
    const int classAt = ranking.requireColumn("class_code");
    QSet<QString> seen;
    for (int r = 0; r < ranking.rowCount(); ++r)
        seen.insert(ranking.value(r, classAt).toString());
    QStringList out(seen.begin(), seen.end());
    std::sort(out.begin(), out.end());
    return out;
}

void rankWithinClasses(StatTable &table, const QString &valueColumn, const QString &placeColumn)
{
    const int classAt = table.requireColumn("class_code");
    QHash<QString, QList<int>> rowsOfClass;
    for (int r = 0; r < table.rowCount(); ++r)
        rowsOfClass[table.value(r, classAt).toString()] << r;
    for (const QList<int> &rows : std::as_const(rowsOfClass))
        stats::rankInto(table, rows, valueColumn, placeColumn);
}

} // namespace scores
