/*
 * Moves students between the archive xj_student_info and the change table xj_change_stud_info,
 * changes an archived student's class, and builds the searches of the change and graduate lists.
 * Leaving and returning each copy one row by id with INSERT … SELECT, and treat a row count other
 * than one as the row being gone; only then is the source deleted, all in one transaction. Returns
 * and class changes take grade and class from the code through the StudCodeLayout. The query
 * builders append conditions and binds in step and leave blank criteria out.
 */
#include "Movements.h"

#include "frame/Database.h"

#include <QSqlQuery>

namespace students {

namespace {

// The columns a student keeps in the change table.
const QString &leavingColumns()
{
    // Both directions use this one list, so leave and returnStudent copy the same columns. The ",
    // " separator is relied on by the split in leave and the replace in returnStudent.
    static const QString columns =
        "stud_archive, stud_name, grade_code, class_code, stud_code, stud_status, stud_nation, stud_polvis, "
        "stud_sex, stud_incorp_time, stud_birth, all_score, stud_origin, stud_enter_time, stud_home_address, "
        "stud_tel, stud_native, stud_register, stud_reg_adress, stud_kind_1, stud_kind_2, stud_kind_3, "
        "flag_switchin, stud_father, stud_father_unit, stud_father_duty, stud_father_unittel, stud_monther, "
        "stud_monther_unit, stud_monther_duty, stud_monther_unittel";
    return columns;
}

bool isDigits(const QString &text)
{
    // True only for non-empty text made of ASCII digits 0 to 9.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
}

} // namespace

const QStringList &leaveReasons()
{
    // Of these, only "休学" lets a student return later; see checkMayReturn.
    static const QStringList reasons{"转出", "休学", "退学", "除名", "其它"};
    return reasons;
}

Refused Movements::leave(qint64 studentId, const QDate &date, const QString &reason, const QString &remark)
{
    frame::Transaction tx(m_db);
    // The head teacher is read before the row moves. COALESCE turns a NULL teacher into an empty
    // string.
    const QString teacher =
        frame::scalar(m_db,
                      "SELECT COALESCE(c.charge_teacher, '') FROM xj_student_info s "
                      "JOIN xj_class_info c ON c.class_code = s.class_code WHERE s.id = ?",
                      {studentId})
            .toString();
    QStringList selected;
    // Each column gets the alias s, so the SELECT reads it from the archive row.
    for (const QString &c : leavingColumns().split(", "))
        selected << "s." + c;
    const QSqlQuery moved =
        frame::exec(m_db,
                    "INSERT INTO xj_change_stud_info (" + leavingColumns()
                        + ", change_date, change_reson, change_descript, charge_teacher) SELECT " + selected.join(", ")
                        + ", ?, ?, ?, ? FROM xj_student_info s WHERE s.id = ?",
                    {date, reason, remark.trimmed(), teacher, studentId});
    // Zero rows means no archive row has this id any more, so the delete is skipped and a refusal
    // is returned without a commit.
    if (moved.numRowsAffected() != 1)
        return refusal(QStringLiteral("此生已不在学生档案中！"));
    frame::exec(m_db, "DELETE FROM xj_student_info WHERE id = ?", {studentId});
    tx.commit();
    return std::nullopt;
}

Refused Movements::checkMayReturn(const QString &reason)
{
    // The reason is trimmed, so a reason stored with spaces still counts as suspension.
    if (reason.trimmed() != QStringLiteral("休学"))
        return refusal(QStringLiteral("此生转出原因不是休学，所以不能复学！"));
    return std::nullopt;
}

Refused Movements::returnStudent(qint64 changeId, const QString &newCode)
{
    const QString code = newCode.trimmed();
    if (code.isEmpty())
        return refusal(QStringLiteral("请输入此生的新学号！"), "ed_code");
    // The format check runs before the transaction and the uniqueness check inside it. A code
    // passes only with exactly code_end ASCII digits.
    if (code.size() != m_layout.code_end || !isDigits(code))
        return refusal(QStringLiteral("学生学号为%1位数字！").arg(m_layout.code_end), "ed_code");
    frame::Transaction tx(m_db);
    if (frame::scalar(m_db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_code = ?", {code}).toInt() > 0)
        return refusal(QStringLiteral("此学号已使用，请重新输入一个新学号！"), "ed_code");
    QString selected = leavingColumns();
    // Replaces the three code columns in the select list with placeholders, so the new grade,
    // class and code are bound while every other value comes from the change row. The insert's
    // column list still names all three.
    selected.replace("grade_code, class_code, stud_code", "?, ?, ?");
    const QSqlQuery moved = frame::exec(m_db,
                                        "INSERT INTO xj_student_info (" + leavingColumns()
                                            + ", class_name, group_name) SELECT " + selected
                                            + ", '', '' FROM xj_change_stud_info WHERE id = ?",
                                        {m_layout.gradeCodeOf(code), m_layout.classCodeOf(code), code, changeId});
    if (moved.numRowsAffected() != 1)
        return refusal(QStringLiteral("此生已不在学籍变动记录中！"));
    frame::exec(m_db, "DELETE FROM xj_change_stud_info WHERE id = ?", {changeId});
    tx.commit();
    return std::nullopt;
}

Refused Movements::checkClassChange(const QString &newCode, const QString &classTyped) const
{
    const QString code = newCode.trimmed(), classCode = classTyped.trimmed();
    if (code.isEmpty() || classCode.isEmpty())
        return refusal(QStringLiteral("要调整到的学号或班级号不能为空！"), "ed_to_studcode");
    if (code.size() != m_layout.code_end || classCode.size() != m_layout.class_end)
        return refusal(QStringLiteral("要调整到的学号或班级号长度不正确！"), "ed_to_studcode");
    // The class part of the new code must equal the typed class. The code must be unused anywhere
    // in the archive, so a student's own current code is refused too.
    if (m_layout.classCodeOf(code) != classCode)
        return refusal(QStringLiteral("要调整到的学号和班级号不匹配！"), "ed_to_classcode");
    if (frame::scalar(m_db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_code = ?", {code}).toInt() > 0)
        return refusal(QStringLiteral("此学号已经存在，不能调整！"), "ed_to_studcode");
    return std::nullopt;
}

Refused Movements::changeClass(qint64 studentId, const QString &newCode, const QString &classTyped,
                               const QString &className)
{
    if (Refused r = checkClassChange(newCode, classTyped))
        return r;
    const QString code = newCode.trimmed(), classCode = classTyped.trimmed();
    // Only code, class, grade and class name change; status, group and the rest stay. The grade
    // comes from the class code.
    frame::exec(m_db,
                "UPDATE xj_student_info SET stud_code = ?, class_code = ?, grade_code = ?, class_name = ? WHERE id = ?",
                {code, classCode, m_layout.gradeCodeOf(classCode), className.trimmed(), studentId});
    return std::nullopt;
}

QString Movements::className(const QString &classCode) const
{
    return frame::scalar(m_db, "SELECT class_name FROM xj_class_info WHERE class_code = ?", {classCode.trimmed()})
        .toString();
}

BoundQuery allChangesQuery()
{
    return {"SELECT * FROM xj_change_stud_info ORDER BY id", {}};
}

BoundQuery changeQuery(const ChangeCriteria &c)
{
    // The date range always applies; the other criteria are optional.
    BoundQuery q{"SELECT * FROM xj_change_stud_info WHERE change_date BETWEEN ? AND ?", {c.from, c.to}};
    const QString s1 = c.status1.trimmed(), s2 = c.status2.trimmed();
    // Both status bounds give a range and the first alone gives an exact match. A second bound
    // without a first adds nothing.
    if (!s1.isEmpty() && !s2.isEmpty()) {
        q.sql += " AND stud_status BETWEEN ? AND ?";
        q.binds << s1 << s2;
    } else if (!s1.isEmpty()) {
        q.sql += " AND stud_status = ?";
        q.binds << s1;
    }
    if (!c.origin.trimmed().isEmpty()) {
        q.sql += " AND stud_origin LIKE ?";
        q.binds << c.origin.trimmed();
    }
    if (!c.reason.trimmed().isEmpty()) {
        q.sql += " AND change_reson LIKE ?";
        q.binds << c.reason.trimmed();
    }
    q.sql += " ORDER BY id";
    return q;
}

void deleteChange(const QSqlDatabase &db, qint64 id)
{
    frame::exec(db, "DELETE FROM xj_change_stud_info WHERE id = ?", {id});
}

BoundQuery graduateQuery(const GraduateCriteria &c)
{
    BoundQuery q{"SELECT * FROM xj_grad_stud_info WHERE stud_grad_date BETWEEN ? AND ?", {c.from, c.to}};
    // Same rule as the change search: both bounds give a range, the first alone gives equality,
    // and the second alone is ignored.
    const auto range = [&q](const QString &column, const QString &first, const QString &second) {
        const QString a = first.trimmed(), b = second.trimmed();
        if (!a.isEmpty() && !b.isEmpty()) {
            q.sql += " AND " + column + " BETWEEN ? AND ?";
            q.binds << a << b;
        } else if (!a.isEmpty()) {
            q.sql += " AND " + column + " = ?";
            q.binds << a;
        }
    };
    const auto like = [&q](const QString &column, const QString &typed) {
        if (!typed.trimmed().isEmpty()) {
            q.sql += " AND " + column + " LIKE ?";
            q.binds << typed.trimmed();
        }
    };
    // Conditions are appended in this order, and their binds follow the same order.
    range("stud_code", c.code1, c.code2);
    range("stud_status", c.status1, c.status2);
    like("stud_name", c.name);
    like("charge_teacher", c.teacher);
    like("grad_go", c.destination);
    q.sql += " ORDER BY id";
    return q;
}

int deleteGraduates(const QSqlDatabase &db, const QString &status)
{
    // QSqlQuery::numRowsAffected gives -1 when the driver cannot report the count.
    return frame::exec(db, "DELETE FROM xj_grad_stud_info WHERE stud_status = ?", {status}).numRowsAffected();
}

} // namespace students
