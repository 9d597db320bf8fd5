/*
 * Saves and deletes the rows of the basic-data lists, and supplies the short lists the dialogs
 * offer. Every save ends in saveRow. A list's own save function passes its values to saveListRow,
 * which looks up the table and key in shapeOf and calls saveRow. saveRow then trims the values,
 * runs checkWidths and the keyTaken duplicate test, and writes the row. Each delete first reads
 * the key values of the row and then, in one transaction, removes the row and the rows that match
 * those values.
 */
#include "BasicData.h"
#include "BasicLists.h"

#include "frame/Database.h"
#include "frame/ColumnLimit.h"


namespace timetable {

using frame::exec;
using frame::scalar;

namespace {

struct RowValues {
    QString grade, other;
};

// Reads the grade name and one other column of a row by id, and gives two empty strings for a
// missing row. The table and column are pasted into the statement; only the id is bound.
RowValues rowOf(const QSqlDatabase &db, const QString &table, const QString &otherColumn, int id)
{
    QSqlQuery q = exec(db, "SELECT grade_name, " + otherColumn + " FROM " + table + " WHERE id = ?", {id});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

} // namespace

SaveResult saveRow(const QSqlDatabase &db, const QString &table, int id, QList<TypedField> fields, int keyCount,
                   const QString &duplicate, const QList<TypedField> &insertOnly)
{
    // fields is a copy, so the trimmed texts reach the width check and the SQL but not the
    // caller's list.
    for (TypedField &f : fields)
        if (f.value.typeId() == QMetaType::QString)
            f.value = f.value.toString().trimmed();
    SaveResult r = checkWidths(table, fields);
    if (!r.ok())
        return r;
    QStringList columns;
    QVariantList values;
    for (const TypedField &f : fields) {
        columns << f.column;
        values << f.value;
    }
    // No id is excluded, so a change that keeps its key finds its own row and is refused as well.
    // The refusal points at the box of the last key field, for a class the class box rather than
    // the grade box.
    if (keyCount > 0 && keyTaken(db, table, fields.mid(0, keyCount)))
        return {duplicate, fields[keyCount - 1].box};
    if (id) {
        // The join of {a, b} gives "a = ?, b = ?" without the last " = ?", which the format adds.
        // The id is bound after the field values, in the order of the placeholders.
        exec(db, QString("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, columns.join(" = ?, ")), values << id);
        return r;
    }
    // Insert-only fields are neither trimmed nor width-checked, and they take no part in the key
    // test.
    for (const TypedField &f : insertOnly) {
        columns << f.column;
        values << f.value;
    }
    QStringList marks(columns.size(), "?");
    exec(db, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")), values);
    r.inserted = true;
    return r;
}

bool keyTaken(const QSqlDatabase &db, const QString &table, const QList<TypedField> &key, qint64 exceptId)
{
    QStringList where;
    QVariantList binds;
    for (const TypedField &f : key) {
        where << f.column + " = ?";
        binds << f.value;
    }
    if (exceptId) {
        where << "id <> ?";
        binds << exceptId;
    }
    return scalar(db, QString("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(" AND ")), binds).isValid();
}

SaveResult saveGrade(const QSqlDatabase &db, int id, const QString &grade)
{
    return saveListRow(db, BasicList::Grades, id, {grade});
}

SaveResult saveClass(const QSqlDatabase &db, int id, const QString &grade, const QString &classCode,
                     const QString &headTeacher, const QString &memo)
{
    return saveListRow(db, BasicList::Classes, id, {grade, classCode, headTeacher, memo});
}

SaveResult saveCourse(const QSqlDatabase &db, int id, const QString &grade, const QString &course,
                      const QString &type, const QString &memo)
{
    // A new course needs its priority, which only the two types give.
    if (!id)
        if (SaveResult r = checkCourseType(type); !r.ok())
            return r;
    // pri is insert-only, so a change of a course's type made here leaves its stored priority as
    // it was.
    return saveListRow(db, BasicList::Courses, id, {grade, course, type, memo}, {{"pri", "", "", coursePriority(type)}});
}

SaveResult saveTeacher(const QSqlDatabase &db, int id, const QString &grade, const QString &teacher,
                       const QString &course, const QString &duties, const QString &memo)
{
    // The values follow the column order of the teachers' shape (grade, course, teacher, duties,
    // memo), not the order of the parameters.
    return saveListRow(db, BasicList::Teachers, id, {grade, course, teacher, duties, memo});
}

void deleteGrade(const QSqlDatabase &db, int id)
{
    // The name is read before the delete because the dependent tables are matched by grade name,
    // not by id.
    const QString grade = scalar(db, "SELECT grade_name FROM pk_grade WHERE id = ?", {id}).toString();
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_grade WHERE id = ?", {id});
    for (const char *table : {"pk_class", "pk_course_time", "pk_grade_week_time", "pk_appoint"})
        exec(db, QString("DELETE FROM %1 WHERE grade_name = ?").arg(table), {grade});
    tx.commit();
}

void deleteClass(const QSqlDatabase &db, int id)
{
    const RowValues row = rowOf(db, "pk_class", "class_code", id);
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_class WHERE id = ?", {id});
    exec(db, "DELETE FROM pk_appoint WHERE grade_name = ? AND class_code = ?", {row.grade, row.other});
    tx.commit();
}

void deleteCourse(const QSqlDatabase &db, int id)
{
    const RowValues row = rowOf(db, "pk_course", "course", id);
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_course WHERE id = ?", {id});
    exec(db, "DELETE FROM pk_grade_week_time WHERE grade_name = ? AND course = ?", {row.grade, row.other});
    exec(db, "DELETE FROM pk_appoint WHERE grade_name = ? AND course = ?", {row.grade, row.other});
    tx.commit();
}

void deleteTeacher(const QSqlDatabase &db, int id)
{
    const RowValues row = rowOf(db, "pk_teacher", "teacher", id);
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_teacher WHERE id = ?", {id});
    exec(db, "DELETE FROM pk_appoint WHERE grade_name = ? AND teacher = ?", {row.grade, row.other});
    tx.commit();
}

QStringList classNumbers()
{
    QStringList out;
    // Two digits with a leading zero: 7 gives "07", 25 gives "25".
    for (int n = 1; n <= 25; ++n)
        out << QString("%1").arg(n, 2, 10, QLatin1Char('0'));
    return out;
}

QStringList suggestedCourses()
{
    return QString("语文 数学 英语 物理 政治 化学 生物 历史 地理 作文 代数 几何 生理卫生 思想品德 音乐 美术 微机 体育 健康 劳动 班会")
        .split(' ');
}

QStringList suggestedGrades() { return QString("初一 初二 初三 高一 高二文 高二理 高三文 高三理").split(' '); }

// With {A, B, C}: B gives C, C stays C, a text not in the list gives A, and an empty list gives
// back current.
QString nextListEntry(const QStringList &list, const QString &current)
{
    if (list.isEmpty())
        return current;
    const qsizetype at = list.indexOf(current);
    if (at < 0)
        return list.first();
    return list.at(qMin(at + 1, list.size() - 1));
}

// Reports only the first field its column limit refuses, together with that field's box; an empty
// refusal text means the value fits.
SaveResult checkWidths(const QString &table, const QList<TypedField> &fields)
{
    for (const TypedField &f : fields)
        if (const QString refusal = frame::ColumnLimit::of(table, f.column).refusal(f.label, f.value.toString());
            !refusal.isEmpty())
            return {refusal, f.box};
    return {};
}

// Surrounding spaces are allowed, so " 12 " passes, while "", "1.5" or a number beyond the int
// range fails.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace timetable
