// Posting read scores into an exam of 1,500 students (30 classes of 50) for
// nine courses, on SQLite and, with SUITE_PG_* set, on PostgreSQL: each
// course's rows replaced by the roster's, filled from the reading results by
// exam code, zeros given and marked absent, one transaction per course.
// Yardstick: the same steps with the fill written by hand as one UPDATE … FROM.
// Before timing, both are run once and their course rows compared, then the
// tables are analysed (without statistics PostgreSQL plans the join as a
// nested loop over both tables and the yardstick takes seconds).
#include "GradeExam.h"
#include "bench/BenchSupport.h"
#include "scores/ScorePosting.h"
#include "frame/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace benchexam;

// The exam and the read results of its nine courses: every student but one in
// forty has a result, some of them 0; the reading grade is the exam's.
Exam makeExam(const QString &engine)
{
    Exam e = gradeExam(engine);
    const QSqlDatabase db = e.db->db();
    frame::Transaction tx(db);
    for (int c = 0; c < kCourses.size(); ++c) {
        frame::exec(db,
                    "INSERT INTO ac_stud_allscore (grade_code, course_name, group_name, exam_code, score1, score2, "
                    "all_score) SELECT '0101', ?, '', exam_code, (id * 7 + ?) % 60, (id * 13) % 90, "
                    "(id * 7 + ?) % 60 + (id * 13) % 90 FROM ac_current_score WHERE exam_id = ? AND id % 40 <> ?",
                    {kCourses[c], c, c, e.id, c});
    }
    tx.commit();
    return e;
}

void postAll(const QSqlDatabase &db, qint64 examId)
{
    for (const QString &course : kCourses)
        scores::ScorePosting::post(db, examId, course, "0101", "", true);
}

// The posting's steps with the fill as one UPDATE … FROM joining the results.
void postAllByHand(const QSqlDatabase &db, qint64 examId)
{
    for (const QString &course : kCourses) {
        frame::Transaction tx(db);
        frame::exec(db, "DELETE FROM ac_current_score WHERE exam_id = ? AND course_name = ?", {examId, course});
        frame::exec(db,
                    "INSERT INTO ac_current_score (exam_id, grade_code, group_name, course_name, exam_type, exam_time, "
                    "stud_year, term, class_code, stud_code, stud_name, stud_status, stud_archive, exam_code, "
                    "bool_formal, bool_absence) SELECT exam_id, grade_code, group_name, ?, exam_type, exam_time, "
                    "stud_year, term, class_code, stud_code, stud_name, stud_status, stud_archive, exam_code, "
                    "bool_formal, bool_absence FROM ac_current_score WHERE exam_id = ? "
                    "AND (course_name IS NULL OR course_name = '')",
                    {course, examId});
        frame::exec(db,
                    "UPDATE ac_current_score SET score1 = b.score1, score2 = b.score2, exam_score = b.all_score "
                    "FROM ac_stud_allscore b WHERE b.exam_code = ac_current_score.exam_code AND b.course_name = ? "
                    "AND b.grade_code = '0101' AND COALESCE(b.group_name, '') = '' AND ac_current_score.exam_id = ? "
                    "AND ac_current_score.course_name = ? AND ac_current_score.exam_code <> ''",
                    {course, examId, course});
        frame::exec(db,
                    "UPDATE ac_current_score SET exam_score = 0 WHERE exam_id = ? AND course_name = ? "
                    "AND exam_score IS NULL",
                    {examId, course});
        frame::exec(db,
                    "UPDATE ac_current_score SET bool_absence = 'T' WHERE exam_id = ? AND course_name = ? "
                    "AND exam_score = 0",
                    {examId, course});
        tx.commit();
    }
}

// The course rows as text, to compare the two ways.
QStringList courseRows(const QSqlDatabase &db, qint64 examId)
{
    QStringList out;
    QSqlQuery q = frame::exec(db,
                              "SELECT course_name, stud_code, score1, score2, exam_score, bool_absence "
                              "FROM ac_current_score WHERE exam_id = ? AND course_name <> '' "
                              "ORDER BY course_name, stud_code",
                              {examId});
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble()));
        cells[0] = q.value(0).toString();
        cells[1] = q.value(1).toString();
        out << cells.join('|');
    }
    return out;
}

using Step = std::function<void(const QSqlDatabase &, qint64)>;

void run(benchmark::State &state, const QString &engine, const Step &step)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const Exam e = makeExam(engine);
    postAll(e.db->db(), e.id);
    const QStringList posted = courseRows(e.db->db(), e.id);
    postAllByHand(e.db->db(), e.id);
    if (courseRows(e.db->db(), e.id) != posted || posted.size() != kCourses.size() * kClasses * kPerClass) {
        state.SkipWithError("posting and the hand-written statements disagree");
        return;
    }
    // Planner statistics at full size, as the server's autovacuum would have them.
    for (const char *table : {"ac_current_score", "ac_stud_allscore"})
        frame::exec(e.db->db(), QStringLiteral("ANALYZE ") + table);
    for (auto _ : state)
        step(e.db->db(), e.id);
    state.counters["course_rows"] = posted.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"}) {
        for (const auto &[name, step] : QList<QPair<const char *, Step>>{{"post_nine_courses", postAll},
                                                                          {"yardstick_update_from", postAllByHand}})
            benchmark::RegisterBenchmark(qPrintable(QString(name) + "/" + engine),
                                         [engine, step](benchmark::State &s) { run(s, engine, step); })
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
