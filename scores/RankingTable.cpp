#include "RankingTable.h"
#include "ExamScores.h"
#include "RankingTableName.h"
#include "StatColumns.h"
#include "StatMath.h"
#include "StudentRanking.h"
#include "frame/Database.h"
#include "frame/SchemaRegistry.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace scores {

namespace {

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
const Fixed kTotal = {"all_score", "numeric(6,2)", "总分"};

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

    const QSet<QString> absent = scores.absentStudents();
    QSet<QStringList> seen;
    QHash<QString, QList<int>> rowsOfStudent;
    for (const ScoreRow &r : scores.rows()) {
        if (absent.contains(r.studCode))
            continue;
        const QStringList key{r.studStatus, r.classCode, r.studName, r.studCode, r.examCode};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const int row = t.addRow();
        t.set(row, "stud_status", r.studStatus);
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
        t.set(row, "all_score", sum);
        t.set(row, "avg_score", courses.isEmpty() ? 0.0 : t.number(row, "all_score") / courses.size());
    }
    stats::standardBlock(t, t.allRows(), "avg_score");
    stats::rankInto(t, t.allRows(), "all_score", "grade_place");
    for (const QString &cls : rankedClasses(t))
        stats::rankInto(t, t.rowsWhere("class_code", cls), "all_score", "class_place");
    return t;
}

QString RankingTable::build(const QSqlDatabase &db, qint64 examId, QRandomGenerator &random)
{
    const ExamRow exam = examRow(db, examId);
    if (!isRankingGradeCode(exam.gradeCode))
        throw StatError(QStringLiteral("年级代码“%1”不能用作表名，无法生成查询数据！").arg(exam.gradeCode));
    const ExamScores scores = ExamScores::load(db, StatScope{examId, exam.gradeCode, {}, false});
    const QStringList courses = scores.courses();
    const QString refused = unusableCourseMessage(courses, fixedColumns());
    if (!refused.isEmpty())
        throw StatError(refused);
    const StatTable t = compute(scores, courses, ClassDirectory::load(db));

    const frame::Engine engine = frame::Database::engine(db);
    frame::Transaction tx(db);
    QString name;
    do
        name = drawRankingTableName(exam.gradeCode, random);
    while (frame::tableExists(db, name) || name == exam.table);

    QStringList defs, cols, marks;
    for (const Fixed &f : kFixed) {
        QString def = frame::quoteName(db, f.name) + ' ' + frame::sqlType(engine, f.type);
        if (QLatin1String(f.name) == QLatin1String("pre_3"))
            def += QStringLiteral(" DEFAULT 0");
        defs << def;
    }
    for (const QString &c : courses)
        defs << frame::quoteName(db, c) + ' ' + frame::sqlType(engine, "numeric(6,2)");
    defs << frame::quoteName(db, kTotal.name) + ' ' + frame::sqlType(engine, kTotal.type);
    for (const QString &f : t.fields()) {
        cols << frame::quoteName(db, f);
        marks << QStringLiteral("?");
    }
    frame::exec(db, "CREATE TABLE " + frame::quoteName(db, name) + " (" + defs.join(", ") + ")");
    QSqlQuery insert(db);
    const QString insertSql = "INSERT INTO " + frame::quoteName(db, name) + " (" + cols.join(", ") + ") VALUES (" +
                              marks.join(", ") + ")";
    if (!insert.prepare(insertSql))
        throw frame::DbError(insert.lastError().text(), insertSql);
    for (const QVariantList &row : t.rows()) {
        for (int c = 0; c < row.size(); ++c)
            insert.bindValue(c, row[c]);
        if (!insert.exec())
            throw frame::DbError(insert.lastError().text(), insertSql);
    }
    frame::exec(db, "UPDATE ac_exam_list SET temp_table1 = ? WHERE exam_id = ?", {name, examId});
    if (isRankingTableName(exam.table) && frame::tableExists(db, exam.table))
        frame::exec(db, "DROP TABLE " + frame::quoteName(db, exam.table));
    tx.commit();
    return name;
}

QList<QStringList> RankingTable::exportRows(const QSqlDatabase &db, qint64 examId)
{
    const ExamRow exam = examRow(db, examId);
    if (exam.table.isEmpty())
        throw StatError(QStringLiteral("请首先生成查询数据！"));
    const QString wrong = QStringLiteral("数据不正确，请重新生成查询数据，再次导出！");
    if (!isRankingTableName(exam.table) || !frame::tableExists(db, exam.table))
        throw StatError(wrong);
    const QStringList courses = frame::column(
        db,
        "SELECT DISTINCT course_name FROM ac_current_score WHERE exam_id = ? AND course_name IS NOT NULL "
        "AND course_name <> '' ORDER BY course_name",
        {examId});
    QStringList titles, cols;
    for (const Fixed &f : kFixed) {
        titles << f.title;
        cols << frame::quoteName(db, f.name);
    }
    titles << kTotal.title;
    cols << frame::quoteName(db, kTotal.name);
    for (const QString &c : courses) {
        // SQLite would read an unknown quoted column as a text literal.
        if (!frame::columnExists(db, exam.table, c))
            throw StatError(wrong);
        titles << c;
        cols << frame::quoteName(db, c);
    }
    QList<QStringList> out{titles};
    QSqlQuery q(db);
    const QString sql = "SELECT " + cols.join(", ") + " FROM " + frame::quoteName(db, exam.table) +
                        " ORDER BY grade_place, class_code, stud_code";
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
