/*
 * Maps each settings field to the objectName its edit box carries, so that a refusal about a field
 * can be matched to its box.
 */
#include "FieldBoxes.h"

namespace students {

QString boxName(Field field)
{
    switch (field) {
    case Field::GradeCode: return QStringLiteral("edit_gradecode");
    case Field::GradeName: return QStringLiteral("edit_gradename");
    case Field::ClassCode: return QStringLiteral("edit_classcode");
    case Field::ClassName: return QStringLiteral("edit_classname");
    case Field::Teacher: return QStringLiteral("edit_teacher");
    case Field::Count: return QStringLiteral("edit_prsnum");
    case Field::GroupName: return QStringLiteral("edit_groupname");
    case Field::ClassList: return QStringLiteral("edit_classlist");
    // Field::None, like any value not listed, yields an empty name.
    case Field::None: break;
    }
    return {};
}

} // namespace students
