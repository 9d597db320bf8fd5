/*
 * Looks up a class or grade name by its code with a bound value. Any DbError, including a lost
 * connection, is swallowed and gives an empty text, just as an unknown code does.
 */
#include "DataModule.h"
#include "Database.h"

namespace frame {

namespace {
QString firstText(const QSqlDatabase &db, const QString &sql, const QString &code)
{
    try {
        // When there is no row, scalar returns an invalid QVariant, which becomes an empty text.
        return scalar(db, sql, {code}).toString();
    } catch (const DbError &) {
        return {};
    }
}
} // namespace

QString class_name_of(const QSqlDatabase &db, const QString &classCode)
{
    return firstText(db, "SELECT class_name FROM ac_class WHERE class_code = ? LIMIT 1", classCode);
}

QString grade_name_of(const QSqlDatabase &db, const QString &gradeCode)
{
    return firstText(db, "SELECT grade_name FROM xj_grade_info WHERE grade_code = ? LIMIT 1", gradeCode);
}

} // namespace frame
