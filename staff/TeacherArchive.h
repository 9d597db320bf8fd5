#pragma once
#include "ColumnWidths.h"
#include "Refusal.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <optional>

namespace staff {

// A teacher as the archive entry window types him.
struct TeacherInput {
    QHash<QString, QString> texts; // column -> typed text (teacher_code, name, sex, ...)
    QDate birth;
    QString photoPath;             // empty: no photo
};

// The search window's criteria; empty fields are not applied.
struct TeacherCriteria {
    QString code, name, sex, duty, courseGroup, eduLevel, tech;
};

struct TeacherRef {
    QString code;
    QString name;
    QString courseGroup;
};

// The teacher archive xj_teacher_info: entry, search, delete and the photo of one teacher.
class TeacherArchive {
public:
    explicit TeacherArchive(QSqlDatabase db) : m_db(std::move(db)) {}

    // The text columns of the entry window, in its order.
    static const ColumnWidths &textColumns();
    static int maxLength(const QString &column);
    static QList<GridColumn> gridColumns();
    static SqlFilter filter(const TeacherCriteria &criteria);

    // Checks and appends a teacher; a refusal leaves the table unchanged. Throws frame::DbError.
    std::optional<Refusal> save(const TeacherInput &input);
    void remove(qint64 id);
    // The photo bytes of one teacher; empty when he has none.
    QByteArray photo(qint64 id) const;
    std::optional<TeacherRef> find(const QString &code) const;

private:
    QSqlDatabase m_db;
};

} // namespace staff
