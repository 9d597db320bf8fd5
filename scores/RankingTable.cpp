/*
 * Builds, stores and exports one exam's ranking table. compute lays out the kFixed columns, one
 * numeric column per course and the total, fills one row per student from readStudentScores with
 * course cells, total and average, and then fills the standard-score block and the grade and class
 * places. build checks the grade code and course names, runs compute, and inside one transaction
 * creates a table under a newly drawn name, inserts the rows, points the exam's temp_table1 at it
 * and drops the previous table. exportRows checks the stored name and every course column before
 * reading the table back under the export titles.
 */
#include "RankingTable.h"
#include "CourseScoreList.h"
#include "ExamScores.h"
#include "frame/RankingTableName.h"
#include "StatColumns.h"
#include "StatMath.h"
#include "StudentRanking.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "frame/SchemaRegistry.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace scores {

namespace {

// A column's name, its SQL type text as handed to sqlType and addColumn, and its export title.
struct Fixed {
    const char *name;
    const char *type;
    const char *title;
};
// Columns, types and export titles of the table, in order; the courses follow.
const QList<Fixed> kFixed = {
    // A class code as long as the register's (the code layout allows 8 characters).
    {"stud_status", "varchar(20)", "学籍号"}, {"class_code", "varchar(8)", "班级号"},
    {"class_name", "varchar(50)", "班级名称"}, {"stud_name", "varchar(20)", "姓名"},
    {"stud_code", "varchar(8)", "学号"},       {"exam_code", "varchar(15)", "考号"},
    {"class_place", "int", "班级名次"},        {"grade_place", "int", "年级名次"},
    {"avg_score", "int", "平均分"},            {"all_avg_score", "numeric(8,2)", "全体平均分"},
    {"stand_dis", "numeric(10,6)", "标准差"},  {"stand_score", "numeric(10,6)", "标准分"},
    {"pre_3", "numeric(6,2)", "差异系数"},
};
// Kept apart from kFixed because the total goes after the courses.
const Fixed kTotal = {"all_score", "numeric(6,2)", "总分"};

// Maps a type text to a StatTable column: "int" to an int column, any "varchar(...)" to text,
// otherwise a numeric column whose scale is the part after the comma with ")" removed, so
// "numeric(10,6)" gives scale 6; a type with no comma gives scale 0.
void addColumn(StatTable &t, const QString &name, const QString &type)
{
    if (type == QLatin1String("int"))
        t.addInt(name);
    else if (type.startsWith(QLatin1String("varchar")))
        t.addText(name);
    else
        t.addNum(name, type.section(',', 1).remove(')').toInt());
}

struct ExamRow {
    QString gradeCode;
    QString table;
};

ExamRow examRow(const QSqlDatabase &db, qint64 examId)
{
    // An unknown exam id has no row and throws StatError; both values come back trimmed.
    QSqlQuery q = frame::exec(db, "SELECT grade_code, temp_table1 FROM ac_exam_list WHERE exam_id = ?", {examId});
    if (!q.next())
        throw StatError(QStringLiteral("请选中一条考试列表记录！"));
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

} // namespace

QStringList RankingTable::fixedColumns()
{
    QStringList out;
    for (const Fixed &f : kFixed)
        out << f.name;
    // build passes this list to unusableCourseMessage along with the course names.
    out << kTotal.name;
    return out;
}

StatTable RankingTable::compute(const ExamScores &scores, const QStringList &courses, const ClassDirectory &classes)
{
    StatTable t;
    for (const Fixed &f : kFixed)
        addColumn(t, f.name, f.type);
    for (const QString &c : courses)
        t.addNum(c);
    addColumn(t, kTotal.name, kTotal.type);
    // pre_3 is "default 0" in the table.
    const int pre3 = t.column("pre_3");
    // The laid-out columns are copied into a second table so that pre_3 alone gets the extra 0
    // argument; every other column keeps its name, kind and scale.
    StatTable shaped;
    for (int c = 0; c < t.columnCount(); ++c) {
        const auto &col = t.columns()[c];
        if (c == pre3)
            shaped.addNum(col.name, col.scale, 0);
        else if (col.kind == StatTable::Int)
            shaped.addInt(col.name);
        else if (col.kind == StatTable::Text)
            shaped.addText(col.name);
        else
            shaped.addNum(col.name, col.scale);
    }
    t = shaped;

    // firstCourse relies on the courses coming right after pre_3, the last entry of kFixed.
    const int statusAt = t.requireColumn("stud_status"), classAt = t.requireColumn("class_code"),
              nameAt = t.requireColumn("class_name"), studNameAt = t.requireColumn("stud_name"),
              studAt = t.requireColumn("stud_code"), examAt = t.requireColumn("exam_code"),
              avgAt = t.requireColumn("avg_score"), totalAt = t.requireColumn("all_score"),
              firstCourse = t.requireColumn("pre_3") + 1;
    for (const StudentScores &s : readStudentScores(scores, courses, true, LeftOut::Absent)) {
        const int row = t.addRow();
        t.set(row, statusAt, s.studStatus);
        t.set(row, classAt, s.classCode);
        t.set(row, nameAt, classes.className(s.classCode));
        t.set(row, studNameAt, s.studName);
        t.set(row, studAt, s.studCode);
        t.set(row, examAt, s.examCode);
        // The total adds each cell as read back from the table with number, not s.scores directly:
        // course cells 80.5 and 90 give all_score 170.5 and, with two courses, an average of 85.25
        // handed to the avg_score column; with no courses the average is 0, never a division by
        // zero.
        double sum = 0;
        for (int c = 0; c < courses.size(); ++c) {
            t.set(row, firstCourse + c, s.scores[c]);
            sum += t.number(row, firstCourse + c);
        }
        t.set(row, totalAt, sum);
        t.set(row, avgAt, courses.isEmpty() ? 0.0 : t.number(row, totalAt) / courses.size());
    }
    // Grade places are ranked over all rows first, then class places within each class, both by
    // all_score.
    stats::standardBlock(t, t.allRows(), "avg_score");
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    rankWithinClasses(t, "all_score", "class_place");
    return t;
}

QString RankingTable::build(const QSqlDatabase &db, qint64 examId, QRandomGenerator &random)
{
    const ExamRow exam = examRow(db, examId);
    // The grade code becomes part of the table name, so a code that fails the ranking-name check
    // stops the build before any database change.
    if (!frame::isRankingGradeCode(exam.gradeCode))
        throw StatError(QStringLiteral("年级代码“%1”不能用作表名，无法生成查询数据！").arg(exam.gradeCode));
    const ExamScores scores = ExamScores::load(db, StatScope{examId, exam.gradeCode, {}, false});
    // Columns in code order, whatever the server's collation.
    QStringList courses = examCourses(db, examId);
    std::sort(courses.begin(), courses.end());
    const QString refused = unusableCourseMessage(courses, fixedColumns());
    if (!refused.isEmpty())
        throw StatError(refused);
    const StatTable t = compute(scores, courses, ClassDirectory::load(db));

    const frame::Engine engine = frame::Database::engine(db);
    // Every statement from the CREATE to the DROP runs inside tx, and commit is reached only after
    // all of them.
    frame::Transaction tx(db);
    QString name;
    // The exam's current name is excluded even when that table is gone, since otherwise the new
    // table could take that name and be dropped by the DROP below.
    do
        name = frame::drawRankingTableName(exam.gradeCode, random);
    while (frame::tableExists(db, name) || name == exam.table);

    QStringList defs, cols;
    // Definitions run kFixed, courses, total, the same order compute gives its fields; cols comes
    // from t.fields so the insert columns match each row's values.
    for (const Fixed &f : kFixed) {
        QString def = frame::quoteName(f.name) + ' ' + frame::sqlType(engine, f.type);
        if (QLatin1String(f.name) == QLatin1String("pre_3"))
            def += QStringLiteral(" DEFAULT 0");
        defs << def;
    }
    for (const QString &c : courses)
        defs << frame::quoteName(c) + ' ' + frame::sqlType(engine, "numeric(6,2)");
    defs << frame::quoteName(kTotal.name) + ' ' + frame::sqlType(engine, kTotal.type);
    for (const QString &f : t.fields())
        cols << frame::quoteName(f);
    frame::exec(db, "CREATE TABLE " + frame::quoteName(name) + " (" + defs.join(", ") + ")");
    frame::insertRows(db, frame::quoteName(name), cols, t.rows());
    frame::exec(db, "UPDATE ac_exam_list SET temp_table1 = ? WHERE exam_id = ?", {name, examId});
    // A stored name not of the ranking-table form is never used as an identifier, and a missing
    // old table is passed over.
    if (frame::isRankingTableName(exam.table) && frame::tableExists(db, exam.table))
        frame::exec(db, "DROP TABLE " + frame::quoteName(exam.table));
    tx.commit();
    return name;
}

QList<QStringList> RankingTable::exportRows(const QSqlDatabase &db, qint64 examId)
{
    const ExamRow exam = examRow(db, examId);
    if (exam.table.isEmpty())
        throw StatError(QStringLiteral("请首先生成查询数据！"));
    const QString wrong = QStringLiteral("数据不正确，请重新生成查询数据，再次导出！");
    // The stored name goes into the SQL as an identifier, so it must have the ranking-table form
    // and exist.
    if (!frame::isRankingTableName(exam.table) || !frame::tableExists(db, exam.table))
        throw StatError(wrong);
    // Courses come from the score rows, not from the table, so each one is checked as a column
    // below before it is selected.
    const QStringList courses = frame::column(
        db,
        "SELECT DISTINCT course_name FROM ac_current_score WHERE exam_id = ? AND course_name IS NOT NULL "
        "AND course_name <> '' ORDER BY course_name",
        {examId});
    // Titles and columns run kFixed, then the total, then the courses, so the courses come last in
    // the export.
    QStringList titles, cols;
    for (const Fixed &f : kFixed) {
        titles << f.title;
        cols << frame::quoteName(f.name);
    }
    titles << kTotal.title;
    cols << frame::quoteName(kTotal.name);
    for (const QString &c : courses) {
        // SQLite would read an unknown quoted column as a text literal.
        if (!frame::columnExists(db, exam.table, c))
            throw StatError(wrong);
        titles << c;
        cols << frame::quoteName(c);
    }
    QList<QStringList> out{titles};
    QSqlQuery q(db);
    const QString sql = "SELECT " + cols.join(", ") + " FROM " + frame::quoteName(exam.table) +
                        " ORDER BY grade_place, class_code, stud_code";
    // A failing SELECT throws StatError with the same operator message instead of a database
    // error.
    if (!q.exec(sql))
        throw StatError(wrong);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < cols.size(); ++c)
            cells << (q.value(c).isNull() ? QString() : q.value(c).toString());
        out << cells;
    }
    return out;
}

} // namespace scores
