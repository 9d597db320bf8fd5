/*
 * Builds per-class or per-group statistics of a grade, plus the reports that print them and the
 * new-student list. intakeStatistics groups either the staged table or the archive by one key and
 * sums every score in tenths as whole numbers. averageText turns each sum and count into a
 * two-decimal text. statisticsReport prints the first three columns of that result.
 */
#include "IntakeStatistics.h"

#include "frame/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace students {

QString averageText(qint64 sumTenths, qint64 count)
{
    if (count <= 0)
        return {};
    // hundredths = sumTenths * 10 / count, rounded half away from zero.
    const qint64 num = sumTenths * 10;
    // Integer rounding half away from zero: sumTenths 175 over count 2 gives num 1750 and (3500 +
    // 2) / 4 = 875, printed "8.75".
    const qint64 hundredths = num >= 0 ? (2 * num + count) / (2 * count) : -((-2 * num + count) / (2 * count));
    const QString sign = hundredths < 0 ? "-" : "";
    const qint64 a = qAbs(hundredths);
    return sign + QString::number(a / 100) + "." + QString::number(a % 100).rightJustified(2, u'0');
}

IntakeStatistics intakeStatistics(const QSqlDatabase &db, const QString &grade, bool byGroup, bool fromArchive)
{
    IntakeStatistics out;
    // Groups come from group_name in the archive and flag_group in the staged table; the first
    // output field keeps the name class_code either way.
    const QString key = byGroup ? (fromArchive ? "group_name" : "flag_group") : "class_code";
    QStringList scores{"all_score"};
    out.fields << "class_code" << "prsnum" << "avg_score";
    out.titles << (byGroup ? "组号" : "班级代码") << "人数" << "平均分";
    // Only the staged table has score1..score7; from the archive just all_score is averaged.
    if (!fromArchive)
        for (int n = 1; n <= 7; ++n) {
            scores << QString("score%1").arg(n);
            out.fields << QString("score%1").arg(n);
            out.titles << QString("成绩%1").arg(n);
        }
    // Sums in tenths as whole numbers, so both engines give the same averages.
    QStringList select{"COALESCE(" + key + ", '') AS k", "COUNT(*)"};
    for (const QString &s : scores)
        select << "SUM(ROUND(" + s + " * 10))" << "COUNT(" + s + ")";
    const QString table = fromArchive ? "xj_student_info" : "xj_new_student_info";
    // NULL and empty keys fall into one group with key '', and groups come out sorted by key text.
    QSqlQuery q = frame::exec(db,
                              "SELECT " + select.join(", ") + " FROM " + table
                                  + " WHERE grade_code = ? GROUP BY COALESCE(" + key + ", '') ORDER BY k",
                              {grade.trimmed()});
    while (q.next()) {
        QVariantList row{q.value(0).toString(), q.value(1).toLongLong()};
        for (int i = 0; i < scores.size(); ++i)
            row << averageText(qRound64(q.value(2 + 2 * i).toDouble()), q.value(3 + 2 * i).toLongLong());
        out.rows << row;
    }
    return out;
}

QString newStudentTitle(const QString &gradeTyped)
{
    const QString g = gradeTyped.trimmed();
    if (g.isEmpty())
        return QStringLiteral("新生档案表");
    if (g == "0101")
        return QStringLiteral("初中新生档案表（0101）");
    if (g == "0201")
        return QStringLiteral("高中新生档案表（0201）");
    return QStringLiteral("新生档案表(%1)").arg(g);
}

frame::Report newStudentReport(const QSqlDatabase &db, const QString &gradeTyped)
{
    const QString g = gradeTyped.trimmed();
    // An empty grade lists every staged student; the columns are whatever SELECT * returns, in
    // that order.
    QSqlQuery q = g.isEmpty() ? frame::exec(db, "SELECT * FROM xj_new_student_info ORDER BY stud_archive, id")
                              : frame::exec(db, "SELECT * FROM xj_new_student_info WHERE grade_code = ? "
                                                "ORDER BY stud_archive, id",
                                            {g});
    QStringList fields;
    for (int i = 0; i < q.record().count(); ++i)
        fields << q.record().fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    frame::Report report(QStringLiteral("rep_new_student"));
    report.setValue("title", newStudentTitle(g));
    report.setRows("rows", fields, rows);
    return report;
}

frame::Report statisticsReport(const IntakeStatistics &statistics)
{
    frame::Report report(QStringLiteral("rep_newclasstj"));
    report.setValue("title", QStringLiteral("新生分班情况统计表"));
    // The date is the day the report is built; the statistics themselves carry none.
    report.setValue("date", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QList<QVariantList> rows;
    for (const QVariantList &r : statistics.rows)
        rows << r.mid(0, 3);
    report.setRows("rows", {"class_code", "prsnum", "avg_score"}, rows, {"班级代码", "人数", "入学成绩"});
    return report;
}

} // namespace students
