/*
 * Stores and edits the score program's class list in ac_class. It checks typed entries, adds,
 * changes and removes rows, refills head counts from the student register, and replaces the list
 * with the register's classes. Text values are bound through frame::boundText. add,
 * updateHeadCounts and importFromRegister each run inside a transaction that is committed only
 * after all their statements.
 */
#include "ClassSettings.h"
#include "frame/Database.h"

namespace scores {

using frame::exec;

// Only ASCII digits pass after trimming, so signs, inner blanks and other digit forms are refused.
// A digit run too large for int fails toInt and is refused too. For example, " 12 " gives 12, ""
// gives 0 and "1a" gives none.
std::optional<int> ClassSettings::parseHeadCount(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    for (const QChar c : t)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Check::Ok gives an empty string.
QString ClassSettings::message(Check check)
{
    switch (check) {
    case Check::EmptyGrade: return QStringLiteral("年级代码不能为空！");
    case Check::EmptyClass: return QStringLiteral("班级代码不能为空！");
    case Check::Duplicate: return QStringLiteral("此班级代码已存在！");
    case Check::BadHeadCount: return QStringLiteral("班级人数必须是整数！");
    case Check::Ok: break;
    }
    return {};
}

// Checks run in this order, so an entry with both codes empty reports only the grade. The head
// count is parsed before the database is touched.
ClassSettings::Check ClassSettings::add(const QSqlDatabase &db, const ClassRow &row)
{
    if (row.gradeCode.trimmed().isEmpty())
        return Check::EmptyGrade;
    if (row.classCode.trimmed().isEmpty())
        return Check::EmptyClass;
    const auto count = parseHeadCount(row.headCount);
    if (!count)
        return Check::BadHeadCount;
    // The duplicate count and the insert share one transaction; returning Duplicate leaves it
    // without a commit.
    frame::Transaction tx(db);
    // Matches the class code in any grade, not only the row's own grade.
    if (frame::scalar(db, "SELECT count(*) FROM ac_class WHERE class_code = ?", {frame::boundText(row.classCode)}).toInt() > 0)
        return Check::Duplicate;
    exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name, prsnum, charge_teacher) VALUES (?, ?, ?, ?, ?)",
         {frame::boundText(row.gradeCode), frame::boundText(row.classCode), frame::boundText(row.className), *count,
          frame::boundText(row.chargeTeacher)});
    tx.commit();
    return Check::Ok;
}

ClassSettings::Check ClassSettings::change(const QSqlDatabase &db, qint64 id, const ClassRow &row)
{
    const auto count = parseHeadCount(row.headCount);
    if (!count)
        return Check::BadHeadCount;
    exec(db,
         "UPDATE ac_class SET grade_code = ?, class_code = ?, class_name = ?, prsnum = ?, charge_teacher = ? WHERE id "
         "= ?",
         {frame::boundText(row.gradeCode), frame::boundText(row.classCode), frame::boundText(row.className), *count,
          frame::boundText(row.chargeTeacher), id});
    return Check::Ok;
}

void ClassSettings::remove(const QSqlDatabase &db, qint64 id) { exec(db, "DELETE FROM ac_class WHERE id = ?", {id}); }

void ClassSettings::updateHeadCounts(const QSqlDatabase &db, const QList<qint64> &ids)
{
    // Each listed id is set to the number of xj_student_info rows with its class code; an id with
    // no row updates nothing.
    frame::Transaction tx(db);
    for (const qint64 id : ids)
        exec(db,
             "UPDATE ac_class SET prsnum = (SELECT count(*) FROM xj_student_info s WHERE s.class_code = "
             "ac_class.class_code) "
             "WHERE id = ?",
             {id});
    tx.commit();
}

int ClassSettings::importFromRegister(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    // Deleting first replaces every row of ac_class; n is the number of register classes inserted.
    exec(db, "DELETE FROM ac_class");
    const int n = exec(db, "INSERT INTO ac_class (grade_code, class_code, class_name, prsnum, charge_teacher) "
                           "SELECT grade_code, class_code, class_name, class_prsnum, charge_teacher FROM xj_class_info")
                      .numRowsAffected();
    tx.commit();
    return n;
}

QStringList ClassSettings::grades(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT grade_code FROM ac_class ORDER BY grade_code");
}

} // namespace scores
