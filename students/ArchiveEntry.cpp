/*
 * Checks and stores new student archive records and their photos. add() runs check() for required
 * fields and fixed widths, then parses the entrance score. Inside one transaction it refuses a
 * duplicate student code, inserts the row and returns the new id through the pointer. photo()
 * reads a stored photo, and setPhoto() stores a file's bytes only after they decode as JPEG.
 */
#include "ArchiveEntry.h"

#include "frame/Database.h"
#include "frame/PhotoFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace students {

std::optional<double> parseEntranceScore(const QString &typed)
{
    // Blank input counts as 0. Otherwise up to three digits with an optional one-digit fraction
    // are accepted: "95.5" gives 95.5 and "95." gives 95, while "1000" and "9.55" give no value.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression fits(QStringLiteral("^\\d{1,3}(\\.\\d?)?$"));
    if (!fits.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

Refused ArchiveEntry::check(const ArchiveStudent &s) const
{
    const QString caption = QStringLiteral("出错");
    const auto need = [&](const QString &column, const QString &message) -> Refused {
        if (s.text(column).isEmpty())
            return refusal(message, column, caption);
        return std::nullopt;
    };
    const auto width = [&](const QString &column, int length, const QString &message) -> Refused {
        // Only the length is compared: with a width of 8, "1234567" is refused.
        if (s.text(column).size() != length)
            return refusal(message, column, caption);
        return std::nullopt;
    };
    // Every check in the list runs first, then the first refusal in list order is returned. An
    // empty student code therefore reports the "cannot be empty" message rather than the width
    // one.
    for (const Refused &r :
         {need("stud_status", "学籍号不能为空！"), need("stud_code", "学号不能为空！"),
          width("stud_code", m_layout.code_end, QString("学号为%1位数字，请重新输入！").arg(m_layout.code_end)),
          need("stud_name", "姓名不能为空！"), need("grade_code", "年级编号不能为空!"),
          width("grade_code", m_layout.grade_end,
                QString("年级编号为%1位数字，请重新输入！").arg(m_layout.grade_end)),
          need("class_code", "班级编号不能为空！"),
          width("class_code", m_layout.class_end,
                QString("班级编号为%1位数字，请重新输入！").arg(m_layout.class_end))})
        if (r)
            return r;
    return std::nullopt;
}

Refused ArchiveEntry::add(const ArchiveStudent &s, qint64 *id)
{
    if (Refused r = check(s))
        return r;
    const auto score = parseEntranceScore(s.texts.value("all_score"));
    if (!score)
        return refusal(QStringLiteral("数据库操作出错！"), "all_score", QStringLiteral("错误"));
    frame::Transaction tx(m_db);
    // The duplicate check and the insert share the transaction; returning here skips commit().
    if (frame::scalar(m_db, "SELECT COUNT(*) FROM xj_student_info WHERE stud_code = ?", {s.text("stud_code")})
            .toInt()
        > 0)
        return refusal(QStringLiteral("此学号已经存在，请重新录入！"), "stud_code");
    static const QStringList textColumns{
        "stud_status",       "stud_code",        "stud_name",        "grade_code",          "class_code",
        "class_name",        "stud_sex",         "stud_nation",      "stud_polvis",         "stud_origin",
        "stud_native",       "stud_register",    "stud_reg_adress",  "stud_home_address",   "stud_tel",
        "stud_father",       "stud_father_unit", "stud_father_duty", "stud_father_unittel", "stud_monther",
        "stud_monther_unit", "stud_monther_duty", "stud_monther_unittel"};
    QStringList columns = textColumns;
    QVariantList values;
    for (const QString &c : textColumns)
        values << s.text(c);
    // Flags are stored as "1" or "0", and invalid dates as SQL NULL.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    columns << "all_score" << "stud_birth" << "stud_enter_time" << "stud_incorp_time" << "stud_kind_1"
            << "stud_kind_2" << "stud_kind_3" << "flag_switchin" << "group_name";
    values << *score << date(s.birth) << date(s.enterTime) << date(s.incorpTime) << flag(s.formal)
           << flag(s.selfPaying) << flag(s.guest) << flag(s.switchedIn) << QString();
    // One "?" per column: 23 text columns plus 9 more give 32 placeholders, matching the 32
    // values.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    QSqlQuery q = frame::exec(m_db,
                              "INSERT INTO xj_student_info (" + columns.join(", ") + ") VALUES ("
                                  + marks.join(", ") + ") RETURNING id",
                              values);
    // The id is written only if the caller passed a pointer and the RETURNING row came back.
    if (id && q.next())
        *id = q.value(0).toLongLong();
    q.finish();
    tx.commit();
    return std::nullopt;
}

QByteArray ArchiveEntry::photo(qint64 id) const
{
    return frame::scalar(m_db, "SELECT photo FROM xj_student_info WHERE id = ?", {id}).toByteArray();
}

Refused ArchiveEntry::setPhoto(qint64 id, const QString &jpegFile)
{
    QString why;
    const QByteArray bytes = frame::readPhotoFile(jpegFile, &why);
    if (!why.isEmpty())
        return refusal(why);
    QBuffer buffer;
    buffer.setData(bytes);
    // The format is fixed to JPEG, so other image types are rejected.
    QImageReader reader(&buffer, "jpeg");
    if (reader.read().isNull())
        return refusal(QStringLiteral("照片文件不是可读的JPEG图片：%1").arg(jpegFile));
    frame::exec(m_db, "UPDATE xj_student_info SET photo = ? WHERE id = ?", {bytes, id});
    return std::nullopt;
}

} // namespace students
