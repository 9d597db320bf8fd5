/*
 * Validates and writes grades, classes and grade groups. Each save runs its check first and
 * returns the first Refusal, which names the field to focus; an empty Refusal means the row was
 * written. An entry with a non-empty id updates that row, while an entry without one is inserted
 * only if its code is not already present. Class renames and group changes also rewrite class_name
 * or group_name in xj_student_info, inside the same transaction as the row itself.
 */
#include "RegisterSettings.h"
#include "ClassList.h"

#include <QSqlError>

namespace students {

int gbkLength(const QString &text)
{
    int n = 0;
    // The loop counts UTF-16 units. "ab" plus two Chinese characters gives 1+1+2+2 = 6, and a
    // character stored as a surrogate pair counts 4.
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

namespace {

Refusal refuse(const QString &message, Field field) { return {message, field}; }

Refusal checkCode(const QString &code, int width, const QString &what, Field field)
{
    // Only an upper bound is checked, in QChar units. With width 4, "01" and "0101" pass and
    // "01011" is refused.
    if (code.isEmpty() || code.size() > width)
        return refuse(QStringLiteral("%1代码为%2位，且不能为空！").arg(what).arg(width), field);
    return {};
}

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    // A valid result from frame::scalar is taken to mean that at least one row matched.
    return frame::scalar(db, sql, binds).isValid();
}

// An id that is not a number converts to 0.
QVariant idValue(const QString &id) { return id.trimmed().toInt(); }

} // namespace

// --- grades ---

Refusal checkGrade(const GradeEntry &e, const StudCodeLayout &layout)
{
    if (Refusal r = checkCode(e.gradeCode.trimmed(), layout.grade_end, "年级", Field::GradeCode); !r.isEmpty())
        return r;
    return checkGradeName(e.gradeName);
}

Refusal checkGradeName(const QString &typed)
{
    const QString name = typed.trimmed();
    // The limit is in gbkLength units: 12 Chinese characters (24) pass and 13 (26) are refused.
    if (name.isEmpty() || gbkLength(name) > 25)
        return refuse(QStringLiteral("年级名称在25字以内，且不能为空！"), Field::GradeName);
    return {};
}

Refusal saveGrade(const QSqlDatabase &db, const GradeEntry &e, const StudCodeLayout &layout)
{
    if (Refusal r = checkGrade(e, layout); !r.isEmpty())
        return r;
    const QString code = e.gradeCode.trimmed();
    const QString name = e.gradeName.trimmed();
    // Editing writes only the name. The code is neither updated nor checked for duplicates.
    if (!e.id.trimmed().isEmpty()) {
        frame::exec(db, "UPDATE xj_grade_info SET grade_name = ? WHERE id = ?", {name, idValue(e.id)});
        return {};
    }
    // The duplicate check runs only when adding.
    if (exists(db, "SELECT 1 FROM xj_grade_info WHERE grade_code = ?", {code}))
        return refuse(QStringLiteral("此年级代码已经存在，不能添加！"), Field::GradeCode);
    frame::exec(db, "INSERT INTO xj_grade_info (grade_code, grade_name) VALUES (?, ?)", {code, name});
    return {};
}

void deleteGrade(const QSqlDatabase &db, const QString &gradeCode)
{
    frame::exec(db, "DELETE FROM xj_grade_info WHERE grade_code = ?", {gradeCode});
}

// --- classes ---

Refusal checkClass(const ClassEntry &e, const StudCodeLayout &layout)
{
    if (Refusal r = checkCode(e.gradeCode.trimmed(), layout.grade_end, "年级", Field::GradeCode); !r.isEmpty())
        return r;
    if (Refusal r = checkCode(e.classCode.trimmed(), layout.class_end, "班级", Field::ClassCode); !r.isEmpty())
        return r;
    return checkClassDetails(e);
}

Refusal checkClassDetails(const ClassEntry &e)
{
    // The name and teacher limits count QChar units, not gbkLength.
    if (e.className.trimmed().size() > 50)
        return refuse(QStringLiteral("班级名称在50字以内！"), Field::ClassName);
    if (e.teacher.trimmed().size() > 10)
        return refuse(QStringLiteral("班主任姓名在10字以内！"), Field::Teacher);
    const QString count = e.count.trimmed();
    bool ok = true;
    // An empty count passes. "-1" fails on the sign, "12a" fails the conversion, and "123456"
    // fails the length.
    if (!count.isEmpty() && (count.size() > 5 || count.toInt(&ok) < 0 || !ok))
        return refuse(QStringLiteral("人数应为5位以内的数字！"), Field::Count);
    return {};
}

Refusal saveClass(const QSqlDatabase &db, const ClassEntry &e, const StudCodeLayout &layout)
{
    if (Refusal r = checkClass(e, layout); !r.isEmpty())
        return r;
    const QString grade = e.gradeCode.trimmed();
    const QString code = e.classCode.trimmed();
    const QString name = e.className.trimmed();
    const QString teacher = e.teacher.trimmed();
    // An empty box converts to 0.
    const int count = e.count.trimmed().toInt(); // an empty box counts 0
    if (!e.id.trimmed().isEmpty()) {
        // The students are found by the typed class code and renamed in the same transaction as
        // the row update. A failure in either step leaves both uncommitted.
        frame::Transaction tx(db);
        renameClassStudents(db, code, name);
        frame::exec(db, "UPDATE xj_class_info SET class_name = ?, class_prsnum = ?, charge_teacher = ? WHERE id = ?",
                    {name, count, teacher, idValue(e.id)});
        tx.commit();
        return {};
    }
    if (exists(db, "SELECT 1 FROM xj_class_info WHERE class_code = ?", {code}))
        return refuse(QStringLiteral("此班级代码已经存在，不能添加！"), Field::ClassCode);
    frame::exec(db,
                "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum, charge_teacher) "
                "VALUES (?, ?, ?, ?, ?)",
                {grade, code, name, count, teacher});
    return {};
}

void renameClassStudents(const QSqlDatabase &db, const QString &classCode, const QString &className)
{
    frame::exec(db, "UPDATE xj_student_info SET class_name = ? WHERE class_code = ?", {className, classCode});
}

int studentsInClass(const QSqlDatabase &db, const QString &classCode)
{
    // The count is taken from the student archive, not from the stored class_prsnum.
    return frame::scalar(db, "SELECT COUNT(*) FROM xj_student_info WHERE class_code = ?", {classCode}).toInt();
}

void deleteClass(const QSqlDatabase &db, const QString &classCode)
{
    frame::exec(db, "DELETE FROM xj_class_info WHERE class_code = ?", {classCode});
}

void refreshHeadCounts(const QSqlDatabase &db, const QList<int> &classIds)
{
    frame::Transaction tx(db);
    // One statement is prepared and executed once per id. Any failure throws before commit. An id
    // with no row changes nothing.
    QSqlQuery q(db);
    // The correlated subquery counts students by the row's own class_code, so a class with no
    // students gets 0.
    q.prepare("UPDATE xj_class_info SET class_prsnum = (SELECT COUNT(*) FROM xj_student_info s "
              "WHERE s.class_code = xj_class_info.class_code) WHERE id = ?");
    for (const int id : classIds) {
        q.addBindValue(id);
        if (!q.exec())
            throw frame::DbError(q.lastError().text(), q.lastQuery());
    }
    tx.commit();
}

// --- grade groups ---

Refusal checkGroup(const GroupEntry &e, int classLen)
{
    // The checks run in this order: group name empty, group name too long, list empty, list too
    // long, then the list's own format. Lengths are in QChar units.
    const QString group = e.groupName.trimmed();
    if (group.isEmpty())
        return refuse(QStringLiteral("组名不可为空！"), Field::GroupName);
    if (group.size() > 20)
        return refuse(QStringLiteral("组名在20字以内！"), Field::GroupName);
    const QString list = e.classList.trimmed();
    if (list.isEmpty())
        return refuse(QStringLiteral("班级列表不可为空！"), Field::ClassList);
    if (list.size() > 100)
        return refuse(QStringLiteral("班级列表在100位以内！"), Field::ClassList);
    // checkClassList returns the message to show, which is empty when the list is acceptable.
    if (const QString m = checkClassList(list, classLen); !m.isEmpty())
        return refuse(m, Field::ClassList);
    return {};
}

namespace {

void setGroupName(const QSqlDatabase &db, const QString &group, const QString &grade, const QString &list,
                  int classLen)
{
    // The class codes come from the grade and the typed list. When none result, no student row is
    // touched.
    const QStringList codes = classCodesOf(grade, list, classLen);
    if (codes.isEmpty())
        return;
    QSqlQuery q(db);
    q.prepare("UPDATE xj_student_info SET group_name = ? WHERE class_code = ?");
    for (const QString &code : codes) {
        q.addBindValue(group);
        q.addBindValue(code);
        if (!q.exec())
            throw frame::DbError(q.lastError().text(), q.lastQuery());
    }
}

} // namespace

Refusal saveGroup(const QSqlDatabase &db, const GroupEntry &e, int classLen)
{
    if (Refusal r = checkGroup(e, classLen); !r.isEmpty())
        return r;
    const QString group = e.groupName.trimmed();
    const QString list = e.classList.trimmed();
    frame::Transaction tx(db);
    if (e.id.trimmed().isEmpty()) {
        // gradeCode is stored as given, without trimming; the class list is stored trimmed.
        frame::exec(db, "INSERT INTO ac_grade_group (group_name, grade_code, class_code) VALUES (?, ?, ?)",
                    {group, e.gradeCode, list});
    } else {
        // The group name is cleared for the old classes before it is set for the new ones. A class
        // in both lists therefore ends with the new name. In the other order it would end blank.
        setGroupName(db, QString(""), e.oldGradeCode, e.oldClassList.trimmed(), classLen);
        frame::exec(db, "UPDATE ac_grade_group SET grade_code = ?, class_code = ?, group_name = ? WHERE id = ?",
                    {e.gradeCode, list, group, idValue(e.id)});
    }
    setGroupName(db, group, e.gradeCode, list, classLen);
    tx.commit();
    return {};
}

void deleteGroup(const QSqlDatabase &db, int id, int classLen)
{
    frame::Transaction tx(db);
    QSqlQuery row = frame::exec(db, "SELECT grade_code, class_code FROM ac_grade_group WHERE id = ?", {id});
    // When the id is not found, the function returns without committing or changing anything.
    if (!row.next())
        return;
    const QString grade = row.value(0).toString();
    const QString list = row.value(1).toString();
    frame::exec(db, "DELETE FROM ac_grade_group WHERE id = ?", {id});
    // The students of the deleted group's classes get an empty group_name.
    setGroupName(db, QString(""), grade, list, classLen);
    tx.commit();
}

QStringList gradesWithClasses(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT grade_code FROM xj_class_info ORDER BY grade_code");
}

} // namespace students
