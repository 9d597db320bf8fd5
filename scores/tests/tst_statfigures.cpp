// Every statistic's figures on one mixed exam, on both engines, against the
// figures kept in data/stat_figures.txt: ties, half points, a full score, a
// NULL score, absences in one course or in all, a course row missing, a
// student with the roster row only, a student marked in another grade, an
// archive student who did not sit, classes with no name or no teacher, two
// teachers of one class, and the class-list, marked-only, best-N, full-score
// and absence options. A change in any figure, rounding or row fails here.
#include "ScoreFixture.h"
#include "scores/BandStats.h"
#include "scores/ClassAverages.h"
#include "scores/Exams.h"
#include "scores/RankingTable.h"
#include "scores/StudentRanking.h"
#include "scores/TeacherStats.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

using namespace scores;
using namespace scorestest;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// The three course names of the mixed exam, in the order the c index of scoreOf and absenceOf
// uses.
const QStringList kCourses{"语文", "数学", "英语"};

// The score of serial s (1..6) of class k (1..4) in course c, or NULL.
QVariant scoreOf(int k, int s, int c)
{
    // Two full marks in 语文 for class 1, so the full-score and tie figures have something to count.
    if (k == 1 && (s == 1 || s == 2) && c == 0)
        return 150.0;
    // One NULL score, where a course row exists but holds no value.
    if (k == 2 && s == 3 && c == 1)
        return {};
    // Quarter points in class 2 test rounding at two decimals.
    if (k == 2 && s == 1 && c == 0)
        return 88.25;
    if (k == 2 && s == 2 && c == 0)
        return 88.75;
    // Every other score is a multiple of 5 taken from a mix of k, s and c. For example, k=1, s=3,
    // c=0 gives (29+123+0) % 31 = 28, so the score is 140.
    const int steps = c == 0 ? 31 : c == 1 ? 25 : 21; // at most 150, 120 and 100
    double v = ((k * 29 + s * 41 + c * 67) % steps) * 5;
    // Some scores get a half point. For example, k=1, s=4, c=0 gives 35, and since 1+4+0 is
    // divisible by 5 the score becomes 35.5. A score of 150 becomes 149.5 rather than going above
    // the full mark.
    if ((k + s + c) % 5 == 0)
        v = v >= 150 ? 149.5 : v + 0.5;
    return v;
}

// Returns the absence flag for one course row, or an empty string for a present student; empty is
// later bound as NULL.
QString absenceOf(int k, int s, int c)
{
    // Student 6 of class 1 is absent in 数学, all of class 4 is absent in 英语, and student 1 of class
    // 4 is absent in every course.
    if ((k == 1 && s == 6 && c == 1) || (k == 4 && (c == 2 || s == 1)))
        return "T";
    // A lowercase flag, so both letter cases of the absence mark are present in the data.
    if (k == 3 && s == 2 && c == 0)
        return "t";
    return {};
}

// Builds grade 0103 with the mixed exam described at the top of this file and returns its exam id.
// It writes everything inside one transaction, which is committed at the end.
qint64 mixedExam(const QSqlDatabase &db)
{
    // Four classes of six students each, filed before the exam is created so every student gets a
    // roster row.
    addGrade(db, "0103", 4, 6);
    const qint64 exam = Exams::create(db, {"0103", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), {}}, 2).examId;
    // Sits in the archive of class 02 but was added after the roster was made.
    addStudent(db, "0103", "010302", "01030299", "后来生");
    frame::Transaction tx(db);
    for (int k = 1; k <= 4; ++k)
        for (int s = 1; s <= 6; ++s) {
            // Student codes are the grade, the class digit and a two-digit serial: k=2, s=5 gives
            // 01030205.
            const QString stud = QString("01030%1%2").arg(k).arg(s, 2, 10, QChar('0'));
            if (k == 3 && s == 6)
                continue; // the roster row only
            for (int c = 0; c < kCourses.size(); ++c) {
                if (k == 2 && s == 5 && c == 2)
                    continue; // no 英语 row
                const QString absence = absenceOf(k, s, c);
                // Each course row copies the identity columns from the student's roster row, whose
                // course_name is NULL or empty. When there is no absence, the flag is bound as a
                // null string so the column is stored as NULL.
                exec(db,
                     "INSERT INTO ac_current_score (exam_id, grade_code, class_code, stud_code, stud_name, "
                     "stud_status, exam_code, course_name, exam_score, bool_absence) SELECT exam_id, grade_code, "
                     "class_code, stud_code, stud_name, stud_status, exam_code, ?, ?, ? FROM ac_current_score "
                     "WHERE exam_id = ? AND stud_code = ? AND (course_name IS NULL OR course_name = '')",
                     {kCourses[c], scoreOf(k, s, c),
                      absence.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(absence), exam, stud});
            }
        }
    // Absent on the roster row only.
    exec(db, "UPDATE ac_current_score SET bool_absence = 'T' WHERE exam_id = ? AND stud_code = '01030206' "
             "AND course_name IS NULL", {exam});
    // Marks every student with an odd serial, read as characters 7 and 8 of the code. For example,
    // 01030301 gives "01", which is marked, and so is the late student 01030299.
    exec(db, "UPDATE xj_student_info SET if_stat = 'T' WHERE CAST(substr(stud_code, 7, 2) AS INTEGER) % 2 = 1");
    // An even serial marked with a lowercase flag, so the marked runs also meet that letter case.
    exec(db, "UPDATE xj_student_info SET if_stat = 't' WHERE stud_code = '01030202'");
    // Marked, in a class of the exam, but filed under another grade.
    exec(db, "UPDATE xj_student_info SET grade_code = '0203' WHERE stud_code = '01030303'");
    // Class 010302 gets two directory rows, 010303 has a NULL head teacher, and 010304 has no row
    // at all.
    exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name, charge_teacher) VALUES "
             "('0103', '010301', '一班', '王老师'), ('0103', '010302', '二班', '李老师'), "
             "('0103', '010303', '三班', NULL), ('0103', '010302', '二班（重）', '错老师')");
    // The course teachers include a class outside the grade's four, two teachers of one class in
    // 英语, and one teacher who covers two classes of a course.
    const QList<std::tuple<QString, QString, QString>> teachers = {
        {"王", "010301", "语文"}, {"王", "010303", "语文"}, {"李", "010302", "语文"}, {"赵", "010304", "语文"},
        {"张", "010301", "数学"}, {"张", "010302", "数学"}, {"张", "010303", "数学"}, {"张", "010304", "数学"},
        {"钱", "010305", "英语"}, {"孙", "010301", "英语"}, {"孙", "010302", "英语"}, {"周", "010303", "英语"},
        {"周", "010304", "英语"}, {"吴", "010301", "英语"}};
    for (const auto &[teacher, cls, course] : teachers)
        exec(db, "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES (?, '0103', ?, ?)",
             {teacher, cls, course});
    tx.commit();
    return exam;
}

// A NULL value is written as NULL, so in the compared text it stays distinct from an empty string.
QString cell(const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// The table as text: a title line, the field names, then each row. Rows whose
// order the statistic leaves open (one row per student) are sorted.
QStringList lines(const QString &title, const StatTable &t, bool sortRows = false)
{
    QStringList rows;
    for (const QVariantList &row : t.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cell(v);
        rows << cells.join('|');
    }
    // Sorting takes out the row order that a per-student statistic leaves open, so only the
    // figures are compared.
    if (sortRows)
        std::sort(rows.begin(), rows.end());
    // The title line starts with "== ", which the test uses to name the section where the first
    // difference lies.
    return QStringList{"== " + title, t.fields().join('|')} + rows;
}

// Runs every statistic over four scopes of the exam: the whole grade, marked students only, two
// classes, and two classes with marked students only. The output is one text block per run, in a
// fixed order.
QStringList figures(const QSqlDatabase &db, qint64 exam)
{
    const ClassDirectory classes = ClassDirectory::load(db);
    const PassLines lines60 = readPassLines(db);
    auto load = [&](const QStringList &classList, bool marked) {
        return ExamScores::load(db, StatScope{exam, "0103", classList, marked});
    };
    const ExamScores all = load({}, false), marked = load({}, true), two = load({"010301", "010302"}, false),
                     twoMarked = load({"010302", "010303"}, true);
    QStringList out;

    // The courses, a best count of 0 so every participant is averaged, no listed full scores, and
    // the stored pass lines.
    ClassAverageRun avg{kCourses, 0, {}, lines60};
    const StatTable byClass = classAverages(all, avg, classes);
    out << lines("class averages", byClass);
    out << lines("class averages across", classesAcross(byClass, kCourses));
    out << lines("class averages, best 4", classAverages(all, {kCourses, 4, {}, lines60}, classes));
    // Listed full scores replace the ones found from the best score; the 语文 entry of 200 is above
    // any score in the data.
    out << lines("class averages, listed full scores",
                 classAverages(all, {{"数学", "语文"}, 0, {"数学-120", "语文-200"}, lines60}, classes));
    out << lines("class averages, two classes", classAverages(two, avg, classes));
    out << lines("class averages, marked", classAverages(marked, avg, classes));
    // Only 英语, the best 2 per class, and pass lines of 50 and 90.
    out << lines("class averages, marked, two classes, best 2",
                 classAverages(twoMarked, {{"英语"}, 2, {}, {50, 90}}, classes));

    out << lines("ranking", studentRanking(all, {"语文", "数学"}, classes), true);
    out << lines("ranking, every course", studentRanking(all, kCourses, classes), true);
    out << lines("ranking, marked", studentRanking(marked, {"英语", "语文"}, classes), true);
    out << lines("ranking, two classes", studentRanking(two, {"数学"}, classes), true);
    out << lines("ranking table", RankingTable::compute(all, {"数学", "英语", "语文"}, classes), true);

    ScoreBandRun band;
    band.course = "语文";
    // The preset exists for a full score of 150, so dereferencing it is only sound for this value.
    const BandPreset preset = *scoreBandPreset("150");
    for (const QString &b : preset.bands)
        band.bands << *parseBand(b);
    band.lines = lines60;
    out << lines("score bands", scoreBands(all, band, classes));
    // The same bands, this time leaving out students absent in any course and not only in 语文.
    band.absentAnyCourse = true;
    out << lines("score bands, absent in any course", scoreBands(all, band, classes));
    out << lines("score bands, marked, any course", scoreBands(marked, band, classes));
    ScoreBandRun english;
    english.course = "英语";
    english.fullScore = 100;
    // Includes a single-number band and a band listed twice.
    for (const QString &b : {"90-100", "60-89", "0-59", "5", "60-89"})
        english.bands << *parseBand(b);
    english.lines = {60, 90};
    out << lines("score bands, 英语", scoreBands(all, english, classes));
    out << lines("score bands, 英语, marked, two classes", scoreBands(twoMarked, english, classes));
    // Copies the 语文 run and sets it back to counting absence in this course only.
    ScoreBandRun math = band;
    math.course = "数学";
    math.fullScore = 120;
    math.absentAnyCourse = false;
    out << lines("score bands, 数学, two classes", scoreBands(two, math, classes));

    // Includes a repeated band and a band of places that may lie beyond the number of ranked
    // students.
    const QStringList places{"1-3", "1-10", "4-6", "20-30", "1-3"};
    const PlaceBandResult p = placeBands(all, kCourses, places, classes);
    out << lines("place bands, students", p.students, true) << lines("place bands, classes", p.classes);
    const PlaceBandResult pm = placeBands(marked, {"语文", "英语"}, {"1-5", "6-9"}, classes);
    out << lines("place bands, marked, students", pm.students, true) << lines("place bands, marked, classes", pm.classes);
    // The band "2" has no dash, which sets bandError and stops the count after "1-4"; the error
    // flag is printed too.
    const PlaceBandResult pt = placeBands(two, {"数学"}, {"1-4", "2", "5-9"}, classes);
    out << lines("place bands, two classes, bad band", pt.classes) << QString("band error %1").arg(pt.bandError);

    // 语文 is listed twice among the courses.
    const QList<CourseTeacher> teachers = courseTeachers(db, "0103", {"语文", "数学", "英语", "语文"});
    out << lines("teachers", teacherStats(all, teachers, {{}, lines60, 4, 2}));
    out << lines("teachers, listed full scores", teacherStats(all, teachers, {{"语文-100", "英语-150"}, {50, 80}, 4, 2}));
    out << lines("teachers, marked", teacherStats(marked, teachers, {{}, lines60, 4, 2}));

    out << lines("standard scores by student", studentStandardScores(all, {"数学", "语文"}, classes, false));
    out << lines("standard scores by course", studentStandardScores(all, kCourses, classes, true));
    out << lines("standard scores, marked", studentStandardScores(marked, {"英语"}, classes, false));
    return out;
}

} // namespace

class StatFiguresTest : public QObject {
    Q_OBJECT
private slots:
    void everyStatisticKeepsItsFigures_data() { testsupport::addEngineRows(); }
    void everyStatisticKeepsItsFigures()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The exam is built and its statistics are computed on the same fresh database.
        const QStringList got = figures(db, mixedExam(db));

        // SCORES_TEST_DATA_DIR is a macro set when the test is built; the expected figures are
        // read from that directory.
        QFile file(QStringLiteral(SCORES_TEST_DATA_DIR "/stat_figures.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Empty lines are skipped, so a trailing newline or blank lines in the file do not count
        // as a difference.
        const QStringList kept = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        if (got == kept)
            return;
        // The whole run beside the test, to compare at leisure.
        QFile out(QDir::temp().filePath("stat_figures." + engine + ".txt"));
        // If the file cannot be written, the failure below is still reported, only without a file
        // to look at.
        if (out.open(QIODevice::WriteOnly))
            out.write(got.join('\n').toUtf8() + '\n');
        QString title;
        int i = 0;
        // Walks to the first line that differs, remembering the most recent section title on the
        // way.
        for (; i < std::min(got.size(), kept.size()) && got[i] == kept[i]; ++i)
            if (got[i].startsWith("== "))
                title = got[i];
        // value(i, "(end)") reports "(end)" when one list ends before the other.
        QFAIL(qPrintable(QString("%1, line %2:\n got  %3\n kept %4\n(all figures in %5)")
                             .arg(title)
                             .arg(i + 1)
                             .arg(got.value(i, "(end)"), kept.value(i, "(end)"), out.fileName())));
    }
};

QTEST_MAIN(StatFiguresTest)
#include "tst_statfigures.moc"
