// ScoreDesk's statistics on one exam of 1,500 and of 20,000 students (classes
// of 50, nine courses, a teacher for every three classes of a course, one
// student in 211 absent), on SQLite and, with SUITE_PG_* set, on PostgreSQL.
// Each statistic runs beside a hand-written statement that gives the same
// figures (compared before timing): participants, averages, pass and excellent
// counts, bands and places as a clerk's report shows them. The export's
// workbook is compared with python3-openpyxl writing the same rows
// (openpyxl_ranking.py beside this file; skipped when openpyxl is missing).
#include "scores/BandStats.h"
#include "scores/ClassAverages.h"
#include "scores/RankingTable.h"
#include "scores/StatMath.h"
#include "scores/StudentRanking.h"
#include "scores/TeacherStats.h"
#include "GradeExam.h"
#include "bench/BenchSupport.h"
#include "bench/SideBySide.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"

#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>

namespace {

using namespace benchexam;

// Classes are students / kPerClass: 1,500 students give 30 classes, 20,000 give 400.
constexpr int kPerClass = 50;
// Classes 1 to 3 of a course share teacher 0, classes 4 to 6 teacher 1, and so on, by (k - 1) / 3.
constexpr int kClassesPerTeacher = 3;

// Class k (from 1) of grade 0101: two digits up to 99, then a letter and a digit or letter.
QString classCode(int k)
{
    // Index 10 onward are letters, so digits.mid(10 + n, 1) yields A, B, … for the first character
    // above 99.
    static const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Below 100 the code is the grade plus two digits, e.g. class 7 gives "010107".
    if (k < 100)
        return "0101" + QString::number(k).rightJustified(2, '0');
    // From 100 on, the first character is a letter stepping every 36 classes and the second runs
    // through all 36 characters: 100 gives "0101A0", 135 "0101AZ", 136 "0101B0", 400 "0101IC".
    // Letters sort after digits, so codes keep class order as text and stay six characters long.
    return "0101" + digits.mid(10 + (k - 100) / 36, 1) + digits.mid((k - 100) % 36, 1);
}

// The grade, the exam's roster and course rows: scores spread over 0..150, a few absent.
Exam makeExam(const QString &engine, int students)
{
    // Each call builds a fresh temporary database, so every Exam owns its own data.
    Exam e;
    e.db = std::make_unique<testsupport::TempDatabase>(engine);
    const QSqlDatabase db = e.db->db();
    const int classes = students / kPerClass;
    QList<QVariantList> archive, teachers;
    for (int k = 1; k <= classes; ++k) {
        for (int s = 1; s <= kPerClass; ++s) {
            // Student code is class code plus a two-digit seat, e.g. class 7 seat 3 gives
            // "01010703"; the other archive columns are this code with a prefix.
            const QString code = classCode(k) + QString::number(s).rightJustified(2, '0');
            archive << QVariantList{"0101", classCode(k), code, "学生" + code, "S" + code, "A" + code, "9" + code, "1"};
        }
        // Nine teacher rows per class, one per course, all naming the class's shared teacher.
        for (const QString &course : kCourses)
            teachers << QVariantList{QStringLiteral("教师%1").arg((k - 1) / kClassesPerTeacher), "0101", classCode(k),
                                     course};
    }
    {
        // Students and teachers go in as one transaction and are committed before the exam is
        // created.
        frame::Transaction tx(db);
        frame::insertRows(db, "xj_student_info",
                          {"grade_code", "class_code", "stud_code", "stud_name", "stud_status", "stud_archive",
                           "exam_code", "stud_kind_1"},
                          archive);
        frame::insertRows(db, "ac_course_teacher", {"teacher", "grade_code", "class_code", "course_name"}, teachers);
        tx.commit();
    }
    // The exam is created only after the grade's students and teachers are committed.
    e.id = scores::Exams::create(db, {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2).examId;
    frame::Transaction tx(db);
    // Each course's rows are added with score 0 and then overwritten, all inside one transaction
    // committed before the vacuum below.
    for (int c = 0; c < kCourses.size(); ++c) {
        scorestest::addCourseRows(db, e.id, kCourses[c], 0);
        // Scores land in 0..150 by (id * 37 + c * 11) % 151, e.g. id 5 in course 1 gives (185 +
        // 11) % 151 = 45; every row whose id is a multiple of 211 is marked absent, the rest get
        // NULL.
        frame::exec(db,
                    "UPDATE ac_current_score SET exam_score = (id * 37 + ?) % 151, "
                    "bool_absence = CASE WHEN id % 211 = 0 THEN 'T' ELSE NULL END "
                    "WHERE exam_id = ? AND course_name = ?",
                    {c * 11, e.id, kCourses[c]});
    }
    // The commit must precede VACUUM, which PostgreSQL refuses inside a transaction block.
    tx.commit();
    // A server in use has vacuumed its tables and keeps statistics of them; tables just filled have neither.
    if (engine == QLatin1String("postgres"))
        frame::exec(db, "VACUUM ANALYZE ac_current_score, xj_student_info, ac_course_teacher");
    return e;
}

// One exam at a time: the benchmarks of one engine and size share it.
std::unique_ptr<Exam> g_exam;
// Key of the cached exam, engine name plus size, e.g. "sqlite1500".
QString g_examKey;

// Returns the cached exam when engine and size match; main registers all jobs of one engine and
// size together, so consecutive benchmarks reuse one database instead of rebuilding it.
Exam &exam(const QString &engine, int students)
{
    const QString wanted = engine + QString::number(students);
    if (g_examKey != wanted) {
        // The old exam is released before the new one is built, so only one temporary database
        // exists at a time.
        g_exam.reset();
        g_exam = std::make_unique<Exam>(makeExam(engine, students));
        g_examKey = wanted;
    }
    return *g_exam;
}

// Scope of exam id in grade 0101; the last two members are left empty and false.
scores::StatScope scopeOf(qint64 id) { return {id, "0101", {}, false}; }

QList<scores::Band> presetBands()
{
    // Band texts of the "150" preset, each parsed into a Band so low and high are numbers.
    const scores::BandPreset preset = *scores::scoreBandPreset("150");
    QList<scores::Band> out;
    for (const QString &b : preset.bands)
        out << *scores::parseBand(b);
    return out;
}

// Rows of a statement, each as its values.
QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    // Column count is read from the result's record, so any statement's rows come back as plain
    // value lists in column order.
    QList<QVariantList> out;
    QSqlQuery q = frame::exec(db, sql, binds);
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

// Hand-written figures go through scores::stats::storeAt with 2 before the exact != comparisons
// with the report's numbers.
double n2(const QVariant &v) { return scores::stats::storeAt(v.toDouble(), 2); }

// Students absent from a course, as the hand-written statements leave them out.
const QString kGone =
    "SELECT stud_code FROM ac_current_score WHERE exam_id = ? AND course_name <> '' AND bool_absence = 'T'";

// SQL IN list of the nine course names written into the text, e.g. "('a', 'b')" for two courses;
// the names are not bound.
QString courseList()
{
    QStringList quoted;
    for (const QString &c : kCourses)
        quoted << "'" + c + "'";
    return "(" + quoted.join(", ") + ")";
}

// --- the statistics and their yardsticks ---

struct Job {
    // Benchmark name; main appends engine and size.
    const char *name;
    // The statistic as the suite computes it.
    std::function<scores::StatTable(const QSqlDatabase &, qint64)> ours;
    // A hand-written statement meant to give the same figures.
    std::function<QList<QVariantList>(const QSqlDatabase &, qint64)> yardstick;
    // What differs between the two results, empty when they agree.
    std::function<QString(const scores::StatTable &, const QList<QVariantList> &)> compare;
};

// Class averages over all nine courses, with pass lines read from the database.
scores::StatTable classAverages(const QSqlDatabase &db, qint64 id)
{
    scores::ClassAverageRun run{kCourses, 0, {}, scores::readPassLines(db)};
    return scores::classAverages(scores::ExamScores::load(db, scopeOf(id)), run, scores::ClassDirectory::load(db));
}

// Participants of each class, each class's average, pass and excellent counts per course (full score 150), and
// the class's place in the course.
QList<QVariantList> classAveragesByHand(const QSqlDatabase &db, qint64 id)
{
    // A student absent from any course is left out of every class count and average; pass is 90 of
    // 150 (60%) and excellent 127.5 (85%); classes are ranked per course by average, descending.
    // The four binds are the exam id for p, its absent list, the outer query and its absent list,
    // in that order.
    return rowsOf(db,
                  "WITH p AS (SELECT class_code, count(DISTINCT stud_code) AS n FROM ac_current_score WHERE "
                  "exam_id = ? AND course_name <> '' AND stud_code NOT IN (" + kGone + ") GROUP BY class_code) "
                  "SELECT s.class_code, s.course_name, p.n, SUM(s.exam_score) * 1.0 / p.n, "
                  "count(CASE WHEN s.exam_score >= 90 THEN 1 END), count(CASE WHEN s.exam_score >= 127.5 THEN 1 END), "
                  "RANK() OVER (PARTITION BY s.course_name ORDER BY SUM(s.exam_score) * 1.0 / p.n DESC) "
                  "FROM ac_current_score s JOIN p ON p.class_code = s.class_code WHERE s.exam_id = ? "
                  "AND s.course_name <> '' AND s.stud_code NOT IN (" + kGone + ") "
                  "GROUP BY s.class_code, s.course_name, p.n",
                  {id, id, id, id});
}

// The report has one row per class with per-course columns, the yardstick one row per class and
// course, so 30 classes must give 270 rows; participants, the average and both rates are compared,
// returning the first differing class and course.
QString compareClassAverages(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    // Report row of each class code, to find the row matching each hand-written one.
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "class_code"), r);
    if (rows.size() != t.rowCount() * kCourses.size())
        return QString("%1 rows against %2 classes").arg(rows.size()).arg(t.rowCount());
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[0].toString(), -1);
        const QString c = h[1].toString();
        if (r < 0 || t.value(r, "top_prsnum").toInt() != h[2].toInt() || t.number(r, c) != n2(h[3])
            || t.number(r, c + "pre_1") != scores::stats::rateText(h[4].toInt(), h[2].toInt()).toDouble()
            || t.number(r, c + "pre_2") != scores::stats::rateText(h[5].toInt(), h[2].toInt()).toDouble())
            return h[0].toString() + " " + c;
    }
    return {};
}

// Score bands of one course only, using the preset's bands.
scores::StatTable scoreBands(const QSqlDatabase &db, qint64 id)
{
    scores::ScoreBandRun run;
    run.course = "数学";
    run.bands = presetBands();
    run.lines = scores::readPassLines(db);
    return scores::scoreBands(scores::ExamScores::load(db, scopeOf(id)), run, scores::ClassDirectory::load(db));
}

// Per class in one course: participants, their average, best and lowest, pass, excellent and full-score counts,
// and the nine bands.
QList<QVariantList> scoreBandsByHand(const QSqlDatabase &db, qint64 id)
{
    // Each band counts participants with low <= score < high + 1, so a band of 120 to 129 takes
    // every score from 120 up to but not including 130.
    QStringList bands;
    for (const scores::Band &b : presetBands())
        bands << QString("count(CASE WHEN p AND exam_score >= %1 AND exam_score < %2 THEN 1 END)").arg(b.low).arg(b.high + 1);
    // p is true only where bool_absence is NULL, so absent students keep their class's group but
    // drop out of every count, average, best and lowest; 150 counts as full score.
    return rowsOf(db,
                  "SELECT class_code, count(CASE WHEN p THEN 1 END), AVG(CASE WHEN p THEN exam_score END), "
                  "MAX(CASE WHEN p THEN exam_score END), MIN(CASE WHEN p THEN exam_score END), "
                  "count(CASE WHEN p AND exam_score >= 90 THEN 1 END), count(CASE WHEN p AND exam_score >= 127.5 THEN 1 END), "
                  "count(CASE WHEN p AND exam_score = 150 THEN 1 END), " + bands.join(", ") +
                      " FROM (SELECT class_code, exam_score, bool_absence IS NULL AS p FROM ac_current_score "
                      "WHERE exam_id = ? AND course_name = '数学') s GROUP BY class_code",
                  {id});
}

// One report row per class; the hand-written row holds the eight single figures first and the band
// counts from index 8.
QString compareScoreBands(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    if (rows.size() != t.rowCount())
        return QString("%1 classes against %2").arg(rows.size()).arg(t.rowCount());
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "class_code"), r);
    const QList<scores::Band> bands = presetBands();
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[0].toString(), -1);
        bool same = r >= 0 && t.value(r, "fact_prsnum").toInt() == h[1].toInt() && t.number(r, "avg_score") == n2(h[2])
                    && t.number(r, "max_score") == n2(h[3]) && t.number(r, "min_score") == n2(h[4])
                    && t.value(r, "pre_1num").toInt() == h[5].toInt() && t.value(r, "pre_2num").toInt() == h[6].toInt()
                    && t.value(r, "full_score_prsnum").toInt() == h[7].toInt();
        // Stops at the first band that differs once any figure has already failed.
        for (int b = 0; same && b < bands.size(); ++b)
            same = t.number(r, bands[b].column()) == h[8 + b].toDouble();
        if (!same)
            return h[0].toString();
    }
    return {};
}

// Teacher statistics over the teachers of grade 0101 in the nine courses.
scores::StatTable teachers(const QSqlDatabase &db, qint64 id)
{
    scores::TeacherRun run;
    run.lines = scores::readPassLines(db);
    return scores::teacherStats(scores::ExamScores::load(db, scopeOf(id)), scores::courseTeachers(db, "0101", kCourses),
                                run);
}

// Per course and teacher: the participants of the teacher's classes, their average, pass and excellent counts.
QList<QVariantList> teachersByHand(const QSqlDatabase &db, qint64 id)
{
    // Scores are joined to teachers by class and course; the absent list loses its course filter,
    // so a student absent from any course is dropped from every teacher's figures. First bind is
    // the join's exam id, second the absent list's.
    return rowsOf(db,
                  "SELECT t.course_name, t.teacher, count(*), AVG(s.exam_score), "
                  "count(CASE WHEN s.exam_score >= 90 THEN 1 END), count(CASE WHEN s.exam_score >= 127.5 THEN 1 END) "
                  "FROM ac_course_teacher t JOIN ac_current_score s ON s.exam_id = ? AND s.class_code = t.class_code "
                  "AND s.course_name = t.course_name WHERE t.grade_code = '0101' AND s.stud_code NOT IN ("
                      + QString(kGone).replace("course_name <> '' AND ", "") + ") GROUP BY t.course_name, t.teacher",
                  {id, id});
}

// Teachers are matched by course name and teacher name run together.
QString compareTeachers(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    if (rows.size() != t.rowCount())
        return QString("%1 teachers against %2").arg(rows.size()).arg(t.rowCount());
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "course_name") + t.text(r, "charge_teacher"), r);
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[0].toString() + h[1].toString(), -1);
        const int n = h[2].toInt();
        if (r < 0 || t.value(r, "fact_prsnum").toInt() != n || t.number(r, "avg_score") != n2(h[3])
            || t.number(r, "pre_1") != scores::stats::rateText(h[4].toInt(), n).toDouble()
            || t.number(r, "pre_2") != scores::stats::rateText(h[5].toInt(), n).toDouble())
            return h[0].toString() + " " + h[1].toString();
    }
    return {};
}

// Only the per-class table of the place-band result is compared.
scores::StatTable placeBands(const QSqlDatabase &db, qint64 id)
{
    return scores::placeBands(scores::ExamScores::load(db, scopeOf(id)), kCourses, scores::placeBandPresets(),
                              scores::ClassDirectory::load(db))
        .classes;
}

// Each student (class, name, code and exam code, as the job's student table
// has them) with his scores across, his total and grade place, and the counts
// of his class in each place band.
QList<QVariantList> placeBandsByHand(const QSqlDatabase &db, qint64 id)
{
    // One column per course summing that course's score, turning each student's nine rows into
    // one.
    QStringList across, bands;
    for (const QString &c : kCourses)
        across << "SUM(CASE WHEN course_name = '" + c + "' THEN exam_score END)";
    for (const QString &text : scores::placeBandPresets()) {
        const scores::Band b = *scores::parseBand(text);
        // BETWEEN includes both ends, so a band of 1 to 100 counts every student of the class
        // placed 1 through 100; the window puts the class's counts on each of its student rows.
        bands << QString("count(CASE WHEN place BETWEEN %1 AND %2 THEN 1 END) OVER (PARTITION BY class_code)")
                     .arg(b.low)
                     .arg(b.high);
    }
    const QString gone = QString(kGone).replace("course_name <> '' AND ", "");
    // Places are ranked over the whole grade by total, descending, after dropping students absent
    // from any course.
    return rowsOf(db,
                  "SELECT stud_code, place, class_code, " + bands.join(", ") +
                      " FROM (SELECT class_code, stud_name, stud_code, exam_code, " + across.join(", ") +
                      ", SUM(exam_score) AS total, RANK() OVER (ORDER BY SUM(exam_score) DESC) AS place "
                      "FROM ac_current_score WHERE exam_id = ? AND course_name IN " + courseList() +
                      " AND stud_code NOT IN (" + gone + ") GROUP BY class_code, stud_name, stud_code, exam_code) r",
                  {id, id});
}

// The class counts of the report (each student row carries his class's counts).
QString comparePlaceBands(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    // Yardstick rows are per student, so there is no row-count check first; each student's class
    // counts are checked against that class's report row, and the classes seen must finally number
    // the report's rows.
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "class_code"), r);
    const QStringList bands = scores::placeBandPresets();
    QSet<QString> classes;
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[2].toString(), -1);
        classes.insert(h[2].toString());
        for (int b = 0; b < bands.size(); ++b)
            if (r < 0 || t.number(r, scores::parseBand(bands[b])->column()) != h[3 + b].toDouble())
                return h[2].toString() + " " + bands[b];
    }
    return classes.size() == t.rowCount() ? QString() : QString("%1 classes against %2").arg(classes.size()).arg(t.rowCount());
}

// Student ranking over the nine courses.
scores::StatTable ranking(const QSqlDatabase &db, qint64 id)
{
    return scores::studentRanking(scores::ExamScores::load(db, scopeOf(id)), kCourses, scores::ClassDirectory::load(db));
}

// Each student's scores across, his total and his places in the grade and in his class.
QList<QVariantList> rankingByHand(const QSqlDatabase &db, qint64 id)
{
    QStringList across;
    for (const QString &c : kCourses)
        across << "SUM(CASE WHEN course_name = '" + c + "' THEN exam_score END)";
    const QString gone = QString(kGone).replace("course_name <> '' AND ", "");
    // RANK gives ties the same place and skips the next ones: two students tied at third both get
    // 3 and the following student 5; the class place ranks the same way within the class.
    return rowsOf(db,
                  "SELECT stud_code, SUM(exam_score), RANK() OVER (ORDER BY SUM(exam_score) DESC), "
                  "RANK() OVER (PARTITION BY class_code ORDER BY SUM(exam_score) DESC), class_code, stud_name, exam_code, "
                      + across.join(", ") + " FROM ac_current_score WHERE exam_id = ? AND course_name IN "
                      + courseList() + " AND stud_code NOT IN (" + gone
                      + ") GROUP BY class_code, stud_name, stud_code, exam_code",
                  {id, id});
}

// Matched by student code: total through n2, grade and class places as integers.
QString compareRanking(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    if (rows.size() != t.rowCount())
        return QString("%1 students against %2").arg(rows.size()).arg(t.rowCount());
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "stud_code"), r);
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[0].toString(), -1);
        if (r < 0 || t.number(r, "all_score") != n2(h[1]) || t.value(r, "grade_place").toInt() != h[2].toInt()
            || t.value(r, "class_place").toInt() != h[3].toInt())
            return h[0].toString();
    }
    return {};
}

// Standard scores per student and course; the last argument is passed as false.
scores::StatTable standardScores(const QSqlDatabase &db, qint64 id)
{
    return scores::studentStandardScores(scores::ExamScores::load(db, scopeOf(id)), kCourses,
                                         scores::ClassDirectory::load(db), false);
}

// Each student's score per course (0 when absent from any), and the course's mean and sample deviation.
QList<QVariantList> standardScoresByHand(const QSqlDatabase &db, qint64 id)
{
    const QString gone = QString(kGone).replace("course_name <> '' AND ", "");
    // v is 0 for students absent from any course, otherwise their score; the window per course
    // adds the mean, the count and the sum of squares.
    QList<QVariantList> rows =
        rowsOf(db,
               "SELECT stud_code, course_name, v, AVG(v) OVER w, count(*) OVER w, SUM(v * v) OVER w FROM "
               "(SELECT stud_code, course_name, CASE WHEN stud_code IN (" + gone + ") THEN 0 ELSE exam_score END AS v "
               "FROM ac_current_score WHERE exam_id = ? AND course_name IN " + courseList() +
                   ") s WINDOW w AS (PARTITION BY course_name)",
               {id, id});
    // The count column is overwritten with the sample deviation sqrt((Σv² − n·mean²) / (n − 1));
    // for 1, 2 and 3 that is sqrt((14 − 12) / 2) = 1.
    for (QVariantList &r : rows) {
        const double mean = r[3].toDouble(), n = r[4].toDouble();
        r[4] = std::sqrt((r[5].toDouble() - n * mean * mean) / (n - 1));
    }
    return rows;
}

// One row per student and course, e.g. 1,500 × 9 = 13,500, matched by student code and course name
// run together.
QString compareStandardScores(const scores::StatTable &t, const QList<QVariantList> &rows)
{
    if (rows.size() != t.rowCount())
        return QString("%1 rows against %2").arg(rows.size()).arg(t.rowCount());
    QHash<QString, int> rowOf;
    for (int r = 0; r < t.rowCount(); ++r)
        rowOf.insert(t.text(r, "stud_code") + t.text(r, "course_name"), r);
    for (const QVariantList &h : rows) {
        const int r = rowOf.value(h[0].toString() + h[1].toString(), -1);
        if (r < 0 || t.number(r, "exam_score") != n2(h[2]) || t.number(r, "all_avg_score") != n2(h[3])
            || t.number(r, "stand_dis") != n2(h[4]))
            return h[0].toString() + " " + h[1].toString();
    }
    return {};
}

// main registers every entry for each engine and size.
const QList<Job> kJobs = {
    {"class_averages", classAverages, classAveragesByHand, compareClassAverages},
    {"score_bands", scoreBands, scoreBandsByHand, compareScoreBands},
    {"teacher_statistics", teachers, teachersByHand, compareTeachers},
    {"place_bands", placeBands, placeBandsByHand, comparePlaceBands},
    {"student_ranking", ranking, rankingByHand, compareRanking},
    {"standard_scores", standardScores, standardScoresByHand, compareStandardScores},
};

// Skips when the engine's server is missing; otherwise both versions run against the shared exam,
// and the compare closure computes both results afresh and returns the first difference, empty
// when they agree.
void run(benchmark::State &state, const QString &engine, int students, const Job &job)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const Exam &e = exam(engine, students);
    const QSqlDatabase db = e.db->db();
    benchsupport::sideBySide(
        state, [&] { benchmark::DoNotOptimize(job.ours(db, e.id)); },
        [&] { benchmark::DoNotOptimize(job.yardstick(db, e.id)); },
        [&] { return job.compare(job.ours(db, e.id), job.yardstick(db, e.id)); }, students);
}

// The ranking table built and exported, against the same table made by one hand-written CREATE TABLE ... AS.
void rankingTable(benchmark::State &state, const QString &engine, int students)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const Exam &e = exam(engine, students);
    const QSqlDatabase db = e.db->db();
    // Seeded with 1, so RankingTable::build draws the same sequence on every run of the program.
    QRandomGenerator random(1);
    QStringList across;
    // Columns are named c0 to c8, since across.size() is read before each append.
    for (const QString &c : kCourses)
        across << "SUM(CASE WHEN course_name = '" + c + "' THEN exam_score END) AS c" + QString::number(across.size());
    const QString gone = QString(kGone).replace("course_name <> '' AND ", "");
    const QString byHand =
        "CREATE TABLE by_hand AS SELECT stud_status, class_code, stud_name, stud_code, exam_code, "
        "RANK() OVER (PARTITION BY class_code ORDER BY SUM(exam_score) DESC) AS class_place, "
        "RANK() OVER (ORDER BY SUM(exam_score) DESC) AS grade_place, SUM(exam_score) AS all_score, "
        + across.join(", ") + " FROM ac_current_score WHERE exam_id = ? AND course_name IN " + courseList()
        + " AND stud_code NOT IN (" + gone + ") GROUP BY stud_status, class_code, stud_name, stud_code, exam_code";
    // Dropping and re-creating inside one transaction lets every call replace the previous by_hand
    // table.
    auto yardstick = [&] {
        frame::Transaction tx(db);
        frame::exec(db, "DROP TABLE IF EXISTS by_hand");
        // PostgreSQL prepares no CREATE TABLE ... AS: the exam number is written in.
        frame::exec(db, QString(byHand).replace("?", QString::number(e.id)));
        tx.commit();
    };
    benchsupport::sideBySide(
        state,
        [&] {
            scores::RankingTable::build(db, e.id, random);
            benchmark::DoNotOptimize(scores::RankingTable::exportRows(db, e.id));
        },
        yardstick,
        [&] {
            scores::RankingTable::build(db, e.id, random);
            yardstick();
            // The suite's table name is read from the exam's temp_table1 entry.
            const QString table = frame::scalar(db, "SELECT temp_table1 FROM ac_exam_list WHERE exam_id = ?", {e.id}).toString();
            // Counts students, joined by code, whose places or total differ between the two
            // tables; equal row counts are required too.
            const int differ = frame::scalar(db, "SELECT count(*) FROM by_hand h JOIN " + table
                                                     + " t ON t.stud_code = h.stud_code WHERE t.grade_place <> h.grade_place "
                                                       "OR t.class_place <> h.class_place OR t.all_score <> h.all_score")
                                   .toInt();
            const int ours = frame::scalar(db, "SELECT count(*) FROM " + table).toInt();
            const int theirs = frame::scalar(db, "SELECT count(*) FROM by_hand").toInt();
            return differ == 0 && ours == theirs ? QString() : QString("%1 rows differ").arg(differ);
        },
        students);
}

// The export's rows written by the suite's workbook writer and by openpyxl, best of three each.
void compareWithOpenpyxl()
{
    // Builds its own SQLite exam of 1,500, apart from the cached one, which main releases
    // beforehand.
    const Exam e = makeExam("sqlite", 1500);
    QRandomGenerator random(2);
    scores::RankingTable::build(e.db->db(), e.id, random);
    const QList<QStringList> rows = scores::RankingTable::exportRows(e.db->db(), e.id);
    QTemporaryDir dir;
    // Starts far above any time, so the first run replaces it and the best of three in
    // milliseconds remains.
    double ours = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        frame::Workbook::writeRows(dir.filePath("suite.xlsx"), rows, QStringLiteral("名次"));
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);
    }
    QJsonArray json;
    for (const QStringList &row : rows)
        json.append(QJsonArray::fromStringList(row));
    QFile file(dir.filePath("rows.json"));
    // If the JSON file cannot be written, nothing is compared or printed.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    file.close();
    const QString printed = benchsupport::runPython(QStringLiteral(SCORES_BENCH_DIR) + "/openpyxl_ranking.py",
                                                    {file.fileName(), dir.filePath("openpyxl.xlsx"), "3"});
    // A null result means the Python run gave nothing; the message is printed and the comparison
    // skipped.
    if (printed.isNull()) {
        std::printf("python3-openpyxl not found: no comparison\n");
        return;
    }
    // Takes the second space-separated field of Python's output, e.g. "x 12.5" gives 12.5.
    const double theirs = printed.section(' ', 1).toDouble();
    std::printf("ranking export, %lld rows: openpyxl %.1f ms   suite %.1f ms\n", qlonglong(rows.size()), theirs, ours);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"})
        for (const int students : {1500, 20000}) {
            const QString suffix = QString("/%1/%2").arg(engine).arg(students);
            // Fixed iteration counts, 15 at 1,500 students and 5 at 20,000, and manual time, so
            // each benchmark records the times its run reports instead of timing the loop.
            const int iterations = students == 1500 ? 15 : 5;
            for (const Job &job : kJobs)
                benchmark::RegisterBenchmark(qPrintable(QString(job.name) + suffix),
                                             [engine, students, &job](benchmark::State &s) {
                                                 run(s, engine, students, job);
                                             })
                    ->UseManualTime()
                    ->Iterations(iterations)
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(qPrintable("ranking_table_build_export" + suffix),
                                         [engine, students](benchmark::State &s) { rankingTable(s, engine, students); })
                ->UseManualTime()
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the last cached exam before the openpyxl comparison builds its own database.
    g_exam.reset();
    compareWithOpenpyxl();
    return 0;
}
