#pragma once
#include <QSqlDatabase>
#include <QString>

namespace frame {

// Name lookups every score window uses; an unknown code gives an empty text.
QString class_name_of(const QSqlDatabase &db, const QString &classCode);
QString grade_name_of(const QSqlDatabase &db, const QString &gradeCode);

} // namespace frame
