#include "SqlDecimal.h"

namespace frame {

namespace {

QString unitOf(int places) { return "1" + QString(places, u'0'); }

} // namespace

QString scaledSql(Engine engine, const QString &expr, int places)
{
    // PostgreSQL's numeric keeps the value exactly and its cast to an integer rounds half away from zero.
    if (engine == Engine::Postgres)
        return "CAST((" + expr + ") * " + unitOf(places) + " AS BIGINT)";
    return "CAST(ROUND((" + expr + ") * " + unitOf(places) + ") AS BIGINT)";
}

QString roundedQuotientSql(const QString &numerator, const QString &denominator)
{
    // Whole numbers on both sides: PostgreSQL's SUM of integers is a numeric, which would divide exactly.
    const QString n = "CAST(" + numerator + " AS BIGINT)", d = "CAST(" + denominator + " AS BIGINT)";
    return "(CASE WHEN " + n + " < 0 THEN -((2 * -" + n + " + " + d + ") / (2 * " + d + ")) ELSE (2 * " + n + " + " + d +
           ") / (2 * " + d + ") END)";
}

QString decimalSql(Engine engine, const QString &units, int places)
{
    const QString u = "(" + units + ")";
    if (engine == Engine::Postgres)
        return "(" + u + " * 0." + QString(places - 1, u'0') + "1)";
    // The column's affinity turns the text into a number as it would a bound text.
    return "(CASE WHEN " + u + " IS NULL THEN NULL ELSE printf('%s%d.%0" + QString::number(places) + "d', CASE WHEN " + u +
           " < 0 THEN '-' ELSE '' END, abs(" + u + ") / " + unitOf(places) + ", abs(" + u + ") % " + unitOf(places) +
           ") END)";
}

} // namespace frame
