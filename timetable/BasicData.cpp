#include "BasicData.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"

#include <QRegularExpression>

namespace timetable {

using frame::exec;
using frame::scalar;

namespace {

struct RowValues {
    QString grade, other;
};

RowValues rowOf(const QSqlDatabase &db, const QString &table, const QString &otherColumn, int id)
{
    QSqlQuery q = exec(db, "SELECT grade_name, " + otherColumn + " FROM " + table + " WHERE id = ?", {id});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

struct Member {
    const char *table;
    int keyCount;
    const char *duplicate;
};

SaveResult saveMember(const QSqlDatabase &db, const Member &m, int id, const QList<TypedField> &fields,
                      const QList<TypedField> &insertOnly = {})
{
    return saveRow(db, m.table, id, fields, m.keyCount, QString::fromUtf8(m.duplicate), insertOnly);
}

} // namespace

SaveResult saveRow(const QSqlDatabase &db, const QString &table, int id, QList<TypedField> fields, int keyCount,
                   const QString &duplicate, const QList<TypedField> &insertOnly)
{
    for (TypedField &f : fields)
        if (f.value.typeId() == QMetaType::QString)
            f.value = f.value.toString().trimmed();
    SaveResult r = checkWidths(table, fields);
    if (!r.ok())
        return r;
    QStringList where, columns;
    QVariantList keys, values;
    for (int i = 0; i < fields.size(); ++i) {
        if (i < keyCount) {
            where << fields[i].column + " = ?";
            keys << fields[i].value;
        }
        columns << fields[i].column;
        values << fields[i].value;
    }
    if (keyCount > 0 &&
        scalar(db, QString("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(" AND ")), keys).isValid())
        return {duplicate, fields[keyCount - 1].box};
    if (id) {
        exec(db, QString("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, columns.join(" = ?, ")), values << id);
        return r;
    }
    for (const TypedField &f : insertOnly) {
        columns << f.column;
        values << f.value;
    }
    QStringList marks(columns.size(), "?");
    exec(db, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", ")), values);
    r.inserted = true;
    return r;
}

SaveResult saveGrade(const QSqlDatabase &db, int id, const QString &grade)
{
    return saveMember(db, {"pk_grade", 1, "此年级名称已经存在，不能添加或修改。"}, id,
                      {{"grade_name", "年级名称", "edit_grade", grade}});
}

SaveResult saveClass(const QSqlDatabase &db, int id, const QString &grade, const QString &classCode,
                     const QString &headTeacher, const QString &memo)
{
    return saveMember(db, {"pk_class", 2, "此年级的班级已经存在，不能添加或修改。"}, id,
                      {{"grade_name", "年级", "combo_grade", grade},
                       {"class_code", "班级", "combo_class", classCode},
                       {"teacher", "班主任", "edit_teacher", headTeacher},
                       {"memo", "备注", "Memo1", memo}});
}

SaveResult saveCourse(const QSqlDatabase &db, int id, const QString &grade, const QString &course,
                      const QString &typeTyped, const QString &memo)
{
    // A new course needs its priority, which only the two types give.
    const QString type = typeTyped.trimmed();
    const bool main = type == QStringLiteral("主课");
    if (!id && !main && type != QStringLiteral("副课"))
        return {QStringLiteral("类型只能是“主课”或“副课”！"), "combo_type"};
    return saveMember(db, {"pk_course", 2, "此年级的课程已经存在，不能添加或修改。"}, id,
                      {{"grade_name", "年级", "cmb_grade", grade},
                       {"course", "课程", "combo_course", course},
                       {"type", "类型", "combo_type", type},
                       {"memo", "备注", "Memo1", memo}},
                      {{"pri", "", "", main ? 3 : 4}});
}

SaveResult saveTeacher(const QSqlDatabase &db, int id, const QString &grade, const QString &teacher,
                       const QString &course, const QString &duties, const QString &memo)
{
    return saveMember(db, {"pk_teacher", 3, "此年级的教师和课程已经存在，不能添加或修改。"}, id,
                      {{"grade_name", "年级", "cmb_grade", grade},
                       {"course", "课程", "combo_course", course},
                       {"teacher", "教师", "edit_teacher", teacher},
                       {"cando", "工作职能", "edit_cando", duties},
                       {"memo", "备注", "Memo1", memo}});
}

void deleteGrade(const QSqlDatabase &db, int id)
{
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

QString nextListEntry(const QStringList &list, const QString &current)
{
    if (list.isEmpty())
        return current;
    const qsizetype at = list.indexOf(current);
    if (at < 0)
        return list.first();
    return list.at(qMin(at + 1, list.size() - 1));
}

SaveResult checkWidths(const QString &table, const QList<TypedField> &fields)
{
    for (const TypedField &f : fields) {
        const int width = registeredWidth(table, f.column);
        if (width > 0 && f.value.toString().size() > width)
            return {QString("%1不能超过%2个字！").arg(f.label).arg(width), f.box};
    }
    return {};
}

bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

int registeredWidth(const QString &table, const QString &column)
{
    static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"));
    const frame::TableDef *def = frame::SchemaRegistry::find(table);
    if (!def)
        return 0;
    for (const frame::ColumnDef &c : def->columns)
        if (c.name == column) {
            const QRegularExpressionMatch m = varchar.match(c.type);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return 0;
}

} // namespace timetable
