#pragma once
// Exact decimal arithmetic inside one statement, the same on both engines:
// SQLite keeps a numeric(p,s) value as an integer or a float, so sums and
// averages are taken over whole numbers of the column's smallest unit and
// turned back into a decimal only when stored.
#include "ConnectionSettings.h"

#include <QString>

namespace frame {

// A stored decimal (never NULL: wrap it in COALESCE) as whole units of
// 1/10^places, rounded half away from zero.
QString scaledSql(Engine engine, const QString &expr, int places);
// numerator / denominator, both whole numbers (the denominator positive),
// rounded half away from zero.
QString roundedQuotientSql(const QString &numerator, const QString &denominator);
// Whole units of 1/10^places (places >= 1) as the value a numeric column stores: on SQLite
// the decimal text a bound value would be ("93.667"), on PostgreSQL a numeric; NULL stays NULL.
QString decimalSql(Engine engine, const QString &units, int places);

} // namespace frame
