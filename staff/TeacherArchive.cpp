/*
 * Stores teachers in xj_teacher_info and reads them back. save checks the typed input in a fixed
 * order, then writes the row with one INSERT. filter turns search criteria into a SqlFilter, while
 * remove, photo and find address rows by id or by code. textColumns is the single list of text
 * columns and widths that feeds both save's length checks and its INSERT.
 */
#include "TeacherArchive.h"
#include "frame/Database.h"
#include "frame/PhotoFile.h"

#include <QImage>

namespace staff {

// Built once on the first call.
const ColumnWidths &TeacherArchive::textColumns()
{
    static const ColumnWidths columns = {
        {"teacher_code", 10}, {"name", 20},       {"sex", 2},        {"course_group", 20}, {"duty", 20},
        {"tech", 20},         {"address", 50},    {"post", 10},      {"link", 50},         {"native", 50},
        {"register", 10},     {"reg_address", 50}, {"edu_level", 50}, {"work_year", 50}};
    return columns;
}

int TeacherArchive::maxLength(const QString &column) { return textColumns().width(column); }

// teacher_code is read-only in the grid, birth joins as a Date column, and address and photo are
// not shown.
QList<GridColumn> TeacherArchive::gridColumns()
{
    const auto text = [](const char *field, const char *title) { return textColumns().gridColumn(field, title); };
    GridColumn code = text("teacher_code", "教师编号");
    code.readOnly = true;
    return {code,
            text("name", "姓名"),
            text("sex", "性别"),
            GridColumn{"birth", "出生日期", GridColumn::Date},
            text("course_group", "学科组"),
            text("duty", "职务"),
            text("tech", "职称"),
            text("link", "联系方式"),
            text("post", "邮编"),
            text("native", "籍贯"),
            text("register", "户口"),
            text("reg_address", "户口所在地"),
            text("edu_level", "教育程度"),
            text("work_year", "工作年限")};
}

// Code, name, course group and education level match by prefix; sex, duty and tech match only
// whole values. The search test shows that a typed % or _ is taken literally.
SqlFilter TeacherArchive::filter(const TeacherCriteria &c)
{
    SqlFilter f;
    f.addPrefix("teacher_code", c.code);
    f.addPrefix("name", c.name);
    f.addEqual("sex", c.sex);
    f.addEqual("duty", c.duty);
    f.addPrefix("course_group", c.courseGroup);
    f.addPrefix("edu_level", c.eduLevel);
    f.addEqual("tech", c.tech);
    return f;
}

// Checks run in order: code, name, widths, photo, duplicate code. The first failure is returned,
// and nothing is written before the INSERT.
std::optional<Refusal> TeacherArchive::save(const TeacherInput &input)
{
    const QString code = input.texts.value("teacher_code").trimmed();
    if (code.isEmpty())
        return Refusal{"teacher_code", "教师编号不可为空!"};
    if (input.texts.value("name").trimmed().isEmpty())
        return Refusal{"name", "教师姓名不可为空!"};
    for (const QString &column : textColumns().names()) {
        const int width = maxLength(column);
        // Widths count characters of the trimmed text, so a three-character sex exceeds width 2
        // and gets "此项最多2个字!".
        if (input.texts.value(column).trimmed().size() > width)
            return Refusal{column, QString("此项最多%1个字!").arg(width)};
    }
    // A typed null QByteArray stores SQL NULL when there is no photo, and photo() turns that NULL
    // into empty bytes.
    QVariant photo(QMetaType::fromType<QByteArray>());
    const QString path = input.photoPath.trimmed();
    if (!path.isEmpty()) {
        QString why;
        const QByteArray bytes = frame::readPhotoFile(path, &why);
        // A non-empty why becomes the refusal; the tests expect the unreadable-file and over-8-MB
        // messages to arrive here.
        if (!why.isEmpty())
            return Refusal{"photo", why};
        if (QImage::fromData(bytes).isNull())
            return Refusal{"photo", "照片文件不是可以显示的图片：" + path};
        photo = bytes;
    }
    // The trimmed code is looked up, so "T001  " meets the stored T001; a valid result means the
    // code is taken.
    if (frame::scalar(m_db, "SELECT teacher_code FROM xj_teacher_info WHERE teacher_code = ?", {code}).isValid())
        return Refusal{"teacher_code", "教师编号已经存在，不能添加!"};

    // columns and binds grow in step, texts first and then birth and photo, with one placeholder
    // each. Because values are bound, quotes are stored exactly as typed.
    QStringList columns = textColumns().names();
    QVariantList binds;
    for (const QString &column : columns)
        binds << input.texts.value(column).trimmed();
    columns << "birth" << "photo";
    binds << QVariant(input.birth) << photo;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    frame::exec(m_db, "INSERT INTO xj_teacher_info (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                binds);
    return std::nullopt;
}

// Only the archive row is deleted; records keep their teacher_code and copied name.
void TeacherArchive::remove(qint64 id) { frame::exec(m_db, "DELETE FROM xj_teacher_info WHERE id = ?", {id}); }

QByteArray TeacherArchive::photo(qint64 id) const
{
    return frame::scalar(m_db, "SELECT photo FROM xj_teacher_info WHERE id = ?", {id}).toByteArray();
}

// Trims the code and returns the first matching row's code, name and course group, or nullopt when
// there is none.
std::optional<TeacherRef> TeacherArchive::find(const QString &code) const
{
    QSqlQuery q = frame::exec(m_db, "SELECT teacher_code, name, course_group FROM xj_teacher_info WHERE teacher_code = ?",
                              {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return TeacherRef{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace staff
