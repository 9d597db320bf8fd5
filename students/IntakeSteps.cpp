/*
 * Copies a divided grade of new students from the staging table xj_new_student_info into the
 * archive xj_student_info, and backs the windows that adjust codes and classes afterwards. Each
 * action has a check that returns a refusal or nothing. moveStaged and renumberClass rerun their
 * check themselves; saveToArchive relies on the caller to call checkSave first. Multi-statement
 * writes run in a frame::Transaction that is committed only at the end. Codes are split into
 * grade, class and serial through the shared StudCodeLayout.
 */
#include "IntakeSteps.h"
#include "ClassNaming.h"

#include "frame/Database.h"

#include <QSqlQuery>

namespace students {

Refused IntakeSteps::checkSave(const QString &gradeTyped) const
{
    const QString g = gradeTyped.trimmed();
    if (g.isEmpty())
        return refusal(QStringLiteral("清选择或者输入要存入学生档案的新生年级"), "Combo_grade");
    // Each check counts matching rows and refuses on any count above zero. They stop at the first
    // hit, in this order: unassigned staged students, an archive that already holds the grade,
    // then a staged status number that is already in the archive.
    const auto any = [this](const QString &sql, const QString &grade) {
        return frame::scalar(m_db, sql, {grade}).toInt() > 0;
    };
    if (any("SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = ? AND (class_code = '' OR class_code IS NULL)",
            g))
        return refusal(QStringLiteral("请先将选择年级的新生全部分班，再存入学生档案！"));
    if (any("SELECT COUNT(*) FROM xj_student_info WHERE grade_code = ?", g))
        return refusal(QStringLiteral("学生档案还没有进行过升级处理或者已经导入过，请检查！"));
    if (any("SELECT COUNT(*) FROM xj_student_info WHERE stud_status IN "
            "(SELECT stud_status FROM xj_new_student_info WHERE grade_code = ?)",
            g))
        return refusal(QStringLiteral("此新生数据已存入正式学生档案或存在与学生档案相同的学籍号，不能够导入！"));
    return std::nullopt;
}

void IntakeSteps::saveToArchive(const QString &gradeTyped)
{
    const QString g = gradeTyped.trimmed();
    static const QString columns =
        "stud_archive, stud_name, grade_code, class_code, stud_code, stud_status, stud_nation, stud_polvis, "
        "stud_sex, stud_incorp_time, stud_birth, all_score, stud_origin, stud_enter_time, stud_home_address, "
        "stud_tel, stud_native, stud_register, stud_reg_adress, stud_kind_1, stud_kind_2, stud_kind_3, "
        "flag_switchin, stud_father, stud_father_unit, stud_father_duty, stud_father_unittel, stud_monther, "
        "stud_monther_unit, stud_monther_duty, stud_monther_unittel";
    // The copy and the class naming commit together. The staged rows are copied, not moved, and
    // group_name is set to ''.
    frame::Transaction tx(m_db);
    frame::exec(m_db,
                "INSERT INTO xj_student_info (" + columns + ", group_name) SELECT " + columns
                    + ", '' FROM xj_new_student_info WHERE grade_code = ?",
                {g});
    // Class codes are read back from the archive after the insert, inside the same transaction, so
    // every class of the grade gets a name; one UPDATE renames each class.
    for (const QString &classCode :
         frame::column(m_db, "SELECT DISTINCT class_code FROM xj_student_info WHERE grade_code = ?", {g}))
        frame::exec(m_db, "UPDATE xj_student_info SET class_name = ? WHERE grade_code = ? AND class_code = ?",
                    {intakeClassName(g, m_layout.classNumberOf(classCode)), g, classCode});
    tx.commit();
}

Refused IntakeSteps::checkMove(const QString &codeTyped, const QString &classTyped) const
{
    const QString code = codeTyped.trimmed(), classCode = classTyped.trimmed();
    if (code.isEmpty() || classCode.isEmpty())
        return refusal(QStringLiteral("要调整到的学号或班级号不能为空！"), "ed_to_studcode");
    // The code must be exactly code_end characters and the class exactly class_end, and the code's
    // class part must equal the typed class. Uniqueness is checked only among staged rows.
    if (code.size() != m_layout.code_end || classCode.size() != m_layout.class_end)
        return refusal(QStringLiteral("要调整到的学号或班级号长度不正确！"), "ed_to_studcode");
    if (m_layout.classCodeOf(code) != classCode)
        return refusal(QStringLiteral("要调整到的学号和班级号不匹配！"), "ed_to_classcode");
    if (frame::scalar(m_db, "SELECT COUNT(*) FROM xj_new_student_info WHERE stud_code = ?", {code}).toInt() > 0)
        return refusal(QStringLiteral("此学号已经存在，不能调整！"), "ed_to_studcode");
    return std::nullopt;
}

Refused IntakeSteps::moveStaged(qint64 id, const QString &codeTyped, const QString &classTyped,
                                const QString &className)
{
    if (Refused r = checkMove(codeTyped, classTyped))
        return r;
    const QString code = codeTyped.trimmed(), classCode = classTyped.trimmed();
    // The grade is derived from the class code through the layout rather than typed, so code,
    // class and grade agree.
    frame::exec(m_db,
                "UPDATE xj_new_student_info SET stud_code = ?, class_code = ?, grade_code = ?, class_name = ? "
                "WHERE id = ?",
                {code, classCode, m_layout.gradeCodeOf(classCode), className.trimmed(), id});
    return std::nullopt;
}

QString IntakeSteps::className(const QString &classCode) const
{
    return frame::scalar(m_db, "SELECT class_name FROM xj_class_info WHERE class_code = ?", {classCode.trimmed()})
        .toString();
}

Refused IntakeSteps::checkRenumberClass(const QString &sourceTyped, const QString &targetTyped) const
{
    const QString source = sourceTyped.trimmed(), target = targetTyped.trimmed();
    if (source.isEmpty() || target.isEmpty())
        return refusal(QStringLiteral("要调整的班级都不可为空！"), "ed_source");
    if (source == target)
        return refusal(QStringLiteral("要源班与目标班相同，不可调整！"), "ed_source");
    if (source.size() != m_layout.class_end || target.size() != m_layout.class_end)
        return refusal(QStringLiteral("班级代码必须是%1位数字！").arg(m_layout.class_end), "ed_source");
    return std::nullopt;
}

Refused IntakeSteps::renumberClass(const QString &sourceTyped, const QString &targetTyped)
{
    if (Refused r = checkRenumberClass(sourceTyped, targetTyped))
        return r;
    const QString source = sourceTyped.trimmed(), target = targetTyped.trimmed();
    frame::Transaction tx(m_db);
    // The target must hold no archived students, so swapping two classes takes three renumberings
    // through an unused intermediate code. A taken target refuses before anything is written.
    if (frame::scalar(m_db, "SELECT COUNT(*) FROM xj_student_info WHERE class_code = ?", {target}).toInt() > 0)
        return refusal(QStringLiteral("要调整到的目标班级已经存在，不能调整，请输入一个不存在的目标班作为中间班！"),
                       "ed_target", QStringLiteral("警告"));
    // Each student keeps the part of stud_code from 1-based position class_end + 1, left-trimmed,
    // behind the target code. With class_end 6, code "02010305" moved from "020103" to "020109"
    // becomes "02010905" when studCodeLen() covers the serial.
    frame::exec(m_db,
                QString("UPDATE xj_student_info SET class_code = ?, stud_code = ? || ltrim(substr(stud_code, %1, %2)) "
                        "WHERE class_code = ?")
                    .arg(m_layout.class_end + 1)
                    .arg(m_layout.studCodeLen()),
                {target, target, source});
    tx.commit();
    return std::nullopt;
}

BoundQuery batchQuery(const QSqlDatabase &db, const BatchCriteria &c)
{
    BoundQuery q;
    // The 1=1 lets every optional condition begin with AND. Conditions and binds are appended in
    // step, so their order must stay grade, name, archive range, origin.
    q.sql = "SELECT * FROM xj_new_student_info WHERE 1=1";
    const auto prefix = [&q](const QString &column, const QString &typed) {
        if (!typed.trimmed().isEmpty()) {
            q.sql += " AND " + column + " LIKE ?";
            // The typed text becomes a prefix match, so grade "02" matches "0201" and "0203"; a
            // blank field adds no condition.
            q.binds << typed.trimmed() + "%";
        }
    };
    prefix("grade_code", c.grade);
    prefix("stud_name", c.name);
    const QString from = c.archiveFrom.trimmed(), to = c.archiveTo.trimmed();
    if (!from.isEmpty() && !to.isEmpty()) {
        bool okFrom = false, okTo = false;
        const double low = from.toDouble(&okFrom), high = to.toDouble(&okTo);
        if (!okFrom || !okTo) {
            // A bound that is not a number makes the search match no row, rather than dropping the
            // range.
            q.sql += " AND 1=0";
        } else {
            // Only all-digit archive numbers are cast. For others the CASE yields NULL, and NULL
            // BETWEEN is never true, so those rows fall outside every range: bounds "100" and
            // "200" keep "150" and drop "15a".
            const QString numeric = frame::Database::engine(db) == frame::Engine::Postgres
                ? "stud_archive ~ '^[0-9]+$'"
                : "stud_archive <> '' AND stud_archive NOT GLOB '*[^0-9]*'";
            q.sql += " AND CASE WHEN " + numeric + " THEN CAST(stud_archive AS numeric) END BETWEEN ? AND ?";
            q.binds << low << high;
        }
    }
    prefix("stud_origin", c.origin);
    q.sql += " ORDER BY id";
    return q;
}

void deleteStagedRows(const QSqlDatabase &db, const QList<qint64> &ids)
{
    frame::Transaction tx(db);
    // One DELETE runs per id inside a single transaction; an id that is already gone deletes
    // nothing and the loop goes on.
    for (qint64 id : ids)
        frame::exec(db, "DELETE FROM xj_new_student_info WHERE id = ?", {id});
    tx.commit();
}

} // namespace students
