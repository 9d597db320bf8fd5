/*
 * Describes each basic-data list as a table with its columns in a fixed order and its key. The
 * same description serves a whole-row save from a dialog and the check of one edited grid cell.
 * typedFields turns values given in column order into TypedFields, and saveListRow hands them to
 * saveRow. checkCell rebuilds the same fields from a grid row, so the width, type, lesson-number
 * and key checks match those of the dialogs.
 */
#include "BasicLists.h"

#include "frame/Database.h"

namespace timetable {

// The shapes are function statics, built on the first call and kept for the whole run, so the
// returned reference stays valid. The column order here is the order every caller must give its
// values in.
const ListShape &shapeOf(BasicList list)
{
    static const ListShape grades{"pk_grade", {{"grade_name", "年级名称", "edit_grade"}}, 1,
                                  "此年级名称已经存在，不能添加或修改。"};
    static const ListShape classes{"pk_class",
                                   {{"grade_name", "年级", "combo_grade"},
                                    {"class_code", "班级", "combo_class"},
                                    {"teacher", "班主任", "edit_teacher"},
                                    {"memo", "备注", "Memo1"}},
                                   2, "此年级的班级已经存在，不能添加或修改。"};
    static const ListShape courses{"pk_course",
                                   {{"grade_name", "年级", "cmb_grade"},
                                    {"course", "课程", "combo_course"},
                                    {"type", "类型", "combo_type"},
                                    {"memo", "备注", "Memo1"}},
                                   2, "此年级的课程已经存在，不能添加或修改。"};
    // The key is grade, course and teacher, so the same teacher may appear again in a grade with
    // another course.
    static const ListShape teachers{"pk_teacher",
                                    {{"grade_name", "年级", "cmb_grade"},
                                     {"course", "课程", "combo_course"},
                                     {"teacher", "教师", "edit_teacher"},
                                     {"cando", "工作职能", "edit_cando"},
                                     {"memo", "备注", "Memo1"}},
                                    3, "此年级的教师和课程已经存在，不能添加或修改。"};
    // A keyCount of 0 skips the duplicate test in saveRow and checkCell, so prep-meeting and
    // preset-teaching rows may repeat.
    static const ListShape prep{"pk_prep_course",
                                {{"grade_name", "年级", "combo_grade"},
                                 {"course", "课程", "combo_course"},
                                 {"week", "星期", "combo_week"},
                                 {"am_pm", "午别", "combo_ampm"},
                                 {"the_hour", "节次", "combo_hour"},
                                 {"memo", "备注", "Memo1"}},
                                0, ""};
    static const ListShape preset{"pk_teach_course",
                                  {{"grade_name", "年级", "combo_grade"},
                                   {"course", "课程", "combo_course"},
                                   {"class_code", "班级", "combo_class"},
                                   {"teacher", "教师", "combo_teacher"}},
                                  0, ""};
    switch (list) {
    case BasicList::Grades: return grades;
    case BasicList::Classes: return classes;
    case BasicList::Courses: return courses;
    case BasicList::Teachers: return teachers;
    case BasicList::PrepMeetings: return prep;
    // PresetTeaching, and any value not named in the cases, reaches the preset shape after the
    // switch.
    case BasicList::PresetTeaching: break;
    }
    return preset;
}

QList<TypedField> typedFields(BasicList list, const QVariantList &values)
{
    QList<TypedField> out;
    const QList<ListField> &fields = shapeOf(list).fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A missing value becomes an invalid QVariant; values beyond the number of columns are
        // ignored.
        QVariant v = values.value(i);
        if (v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        out.append({fields[i].column, QString::fromUtf8(fields[i].label), fields[i].box, v});
    }
    return out;
}

SaveResult saveListRow(const QSqlDatabase &db, BasicList list, int id, const QVariantList &values,
                       const QList<TypedField> &insertOnly)
{
    const ListShape &s = shapeOf(list);
    return saveRow(db, s.table, id, typedFields(list, values), s.keyCount, QString::fromUtf8(s.duplicate), insertOnly);
}

SaveResult checkCourseType(const QString &type)
{
    const QString t = type.trimmed();
    if (t != QStringLiteral("主课") && t != QStringLiteral("副课"))
        return {QStringLiteral("类型只能是“主课”或“副课”！"), "combo_type"};
    return {};
}

// Any text other than the main type gives 4, an invalid type included; this is why a new course's
// type is checked before its priority is used.
int coursePriority(const QString &type) { return type.trimmed() == QStringLiteral("主课") ? 3 : 4; }

SaveResult checkLessonNumber(const QString &typed)
{
    if (!isWholeNumber(typed))
        return {QStringLiteral("节次必须是数字！"), "combo_hour"};
    return {};
}

SaveResult checkCell(const QSqlDatabase &db, BasicList list, qint64 id, const QVariantMap &row, const QString &column)
{
    const ListShape &s = shapeOf(list);
    QVariantList values;
    // at stays -1 for a column the list does not have, and such a cell passes without any check.
    qsizetype at = -1;
    for (qsizetype i = 0; i < s.fields.size(); ++i) {
        values << row.value(s.fields[i].column);
        if (column == QLatin1String(s.fields[i].column))
            at = i;
    }
    if (at < 0)
        return {};
    const QList<TypedField> fields = typedFields(list, values);
    const QString typed = fields[at].value.toString();
    if (list == BasicList::Courses && column == QLatin1String("type"))
        if (SaveResult r = checkCourseType(typed); !r.ok())
            return r;
    if (list == BasicList::PrepMeetings && column == QLatin1String("the_hour"))
        if (SaveResult r = checkLessonNumber(typed); !r.ok())
            return r;
    // Only the edited field is width-checked; the other columns of the row are taken as they are.
    if (SaveResult r = checkWidths(s.table, {fields[at]}); !r.ok())
        return r;
    // Unlike saveRow, this test excludes the row's own id and runs only when the edited column
    // lies within the key. For a class (key of 2), an edit of class_code at index 1 tests grade
    // and class against the other rows; an edit of memo at index 3 does not.
    if (at < s.keyCount && keyTaken(db, s.table, fields.mid(0, s.keyCount), id))
        return {QString::fromUtf8(s.duplicate), fields[at].box};
    return {};
}

void setCoursePriority(const QSqlDatabase &db, qint64 id, const QString &type)
{
    // Opens no transaction of its own.
    frame::exec(db, "UPDATE pk_course SET pri = ? WHERE id = ?", {coursePriority(type), id});
}

} // namespace timetable
