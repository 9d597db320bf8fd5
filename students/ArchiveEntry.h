#pragma once
#include "Rejection.h"
#include "StudCodeLayout.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSqlDatabase>

namespace students {

// A student as the adding window types him: texts by column name
// (stud_status, stud_code, stud_name, grade_code, class_code, class_name,
// stud_sex, stud_nation, stud_polvis, all_score, stud_origin, stud_native,
// stud_register, stud_reg_adress, stud_home_address, stud_tel, the father's and
// mother's four columns), the kind flags and the three dates (null: not given).
struct ArchiveStudent {
    QHash<QString, QString> texts;
    bool formal = false, selfPaying = false, guest = false, switchedIn = false;
    QDate birth, enterTime, incorpTime;

    QString text(const QString &column) const { return texts.value(column).trimmed(); }
};

// An entrance score as typed: empty is 0; otherwise a number that fits
// numeric(4,1) (at most 999.9, one decimal). nullopt when it does not fit.
std::optional<double> parseEntranceScore(const QString &typed);

// Adds students to the archive one by one.
class ArchiveEntry {
public:
    ArchiveEntry(QSqlDatabase db, StudCodeLayout layout) : m_db(std::move(db)), m_layout(layout) {}

    // The window's required-field checks, in their order (caption "出错").
    Refused check(const ArchiveStudent &s) const;
    // Checks, refuses a code that is taken ("此学号已经存在，请重新录入！") and
    // inserts; a score that does not fit gives "数据库操作出错！" with nothing
    // written. Throws frame::DbError. Returns the new row's id in *id.
    Refused add(const ArchiveStudent &s, qint64 *id = nullptr);

    // The photo of one archive row (empty when none).
    QByteArray photo(qint64 id) const;
    // Stores a JPEG file as the photo of the row; a file that is not a
    // readable JPEG, or larger than a photo may be (frame::kMaxPhotoBytes),
    // is refused and the row stays as it was.
    Refused setPhoto(qint64 id, const QString &jpegFile);

private:
    QSqlDatabase m_db;
    StudCodeLayout m_layout;
};

} // namespace students
