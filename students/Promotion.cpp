#include "Promotion.h"

#include <QDate>

namespace students {

const QList<GradeStep> &promotionSteps()
{
    static const QList<GradeStep> steps{{"0202", "0203"}, {"0201", "0202"}, {"0102", "0103"}, {"0101", "0102"}};
    return steps;
}

const QStringList &finalGrades()
{
    static const QStringList grades{"0103", "0203"};
    return grades;
}

int studentsInGrade(const QSqlDatabase &db, const QString &gradeCode)
{
    return frame::scalar(db, "SELECT COUNT(*) FROM xj_student_info WHERE grade_code = ?", {gradeCode}).toInt();
}

namespace {

// A code that begins with the old grade code gets the new one in its place;
// codes that do not (typed by hand) are left as they are.
QString regraded(const QString &column, int fromLength)
{
    return QString("CASE WHEN substr(%1, 1, %2) = ? THEN ? || substr(%1, %3) ELSE %1 END")
        .arg(column)
        .arg(fromLength)
        .arg(fromLength + 1);
}

const QString &graduateColumns()
{
    static const QString columns =
        "stud_status, stud_code, stud_name, stud_sex, stud_birth, stud_native, stud_polvis, grade_code, class_code, "
        "class_name, stud_origin, stud_nation, stud_register, stud_reg_adress, stud_home_address, stud_tel, "
        "stud_enter_time, stud_father, stud_father_duty, stud_father_unit, stud_father_unittel, stud_monther, "
        "stud_monther_duty, stud_monther_unit, stud_monther_unittel, stud_kind_1, stud_kind_2, stud_kind_3, "
        "flag_switchin, stud_archive, all_score, stud_incorp_time";
    return columns;
}

// Two runs at once (two offices, or a double click on two machines) must not
// both move the same students: the second waits here until the first has
// committed and then reads what the first left. On SQLite the transaction's
// write lock already does this.
void lockStudents(const QSqlDatabase &db)
{
    if (frame::Database::engine(db) == frame::Engine::Postgres)
        frame::exec(db, "LOCK TABLE xj_student_info IN SHARE ROW EXCLUSIVE MODE");
}

} // namespace

bool do_upgrade(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    lockStudents(db);
    const QStringList refusals{QStringLiteral("初中三年级还没有进行毕业处理，请先进行毕业处理再升级！"),
                               QStringLiteral("高中三年级还没有进行毕业处理，请先进行毕业处理再升级！")};
    for (int i = 0; i < finalGrades().size(); ++i)
        if (studentsInGrade(db, finalGrades()[i]) > 0)
            throw frame::DbError(refusals[i], {});

    for (const QString &grade : finalGrades()) {
        frame::exec(db, "DELETE FROM xj_class_info WHERE grade_code = ?", {grade});
        frame::exec(db, "DELETE FROM ac_grade_group WHERE grade_code = ?", {grade});
    }
    for (const GradeStep &step : promotionSteps()) {
        const int n = int(step.from.size());
        frame::exec(db,
                    "UPDATE xj_student_info SET class_code = " + regraded("class_code", n)
                        + ", stud_code = " + regraded("stud_code", n) + ", grade_code = ? WHERE grade_code = ?",
                    {step.from, step.to, step.from, step.to, step.to, step.from});
        frame::exec(db,
                    "UPDATE xj_class_info SET class_code = " + regraded("class_code", n)
                        + ", grade_code = ? WHERE grade_code = ?",
                    {step.from, step.to, step.to, step.from});
        frame::exec(db, "UPDATE ac_grade_group SET grade_code = ? WHERE grade_code = ?", {step.to, step.from});
    }
    tx.commit();
    return true;
}

bool do_graduate(const QString &grade_code, const QString &date_text, const QSqlDatabase &db)
{
    const QDate date = QDate::fromString(date_text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw frame::DbError(QStringLiteral("毕业时间有误：%1").arg(date_text), {});
    QStringList selected;
    for (const QString &c : graduateColumns().split(", "))
        selected << "s." + c;

    // date(?) gives the bound text a date type on the server; a bare value in a
    // select list would be inserted as text.
    frame::Transaction tx(db);
    lockStudents(db);
    frame::exec(db,
                "INSERT INTO xj_grad_stud_info (" + graduateColumns()
                    + ", charge_teacher, grad_go, stud_grad_date) SELECT " + selected.join(", ")
                    + ", COALESCE(c.charge_teacher, ''), '', date(?) FROM xj_student_info s "
                      "LEFT JOIN xj_class_info c ON c.class_code = s.class_code WHERE s.grade_code = ?",
                {date.toString(Qt::ISODate), grade_code});
    frame::exec(db, "DELETE FROM xj_student_info WHERE grade_code = ?", {grade_code});
    tx.commit();
    return true;
}

} // namespace students
