/*
 * Loads and stores the single ac_para row and checks typed percentages. load reads the row with
 * the lowest id, save writes the whole row inside a transaction, and saveAbsenceRule changes only
 * the absence flag, which is kept as "1" or "0" text.
 */
#include "ScoreParameters.h"
#include "frame/Database.h"

#include <QSqlQuery>

namespace reading {

std::optional<ScoreParameters> ScoreParameters::load(const QSqlDatabase &db)
{
    // Ordering by id with LIMIT 1 picks the first stored row when more than one exists.
    QSqlQuery q = frame::exec(db, "SELECT para1, para2, para_absence FROM ac_para ORDER BY id LIMIT 1");
    if (!q.next())
        return std::nullopt;
    ScoreParameters p;
    p.pass = q.value(0).toInt();
    p.excellent = q.value(1).toInt();
    // Only "1" (surrounding spaces ignored) means true; any other text is false.
    p.zeroIsAbsent = q.value(2).toString().trimmed() == QLatin1String("1");
    return p;
}

void ScoreParameters::save(const QSqlDatabase &db) const
{
    const QString absence = zeroIsAbsent ? QStringLiteral("1") : QStringLiteral("0");
    frame::Transaction tx(db);
    // The count chooses insert or update; the UPDATE has no WHERE, so with several rows it sets
    // all of them.
    if (frame::scalar(db, "SELECT count(*) FROM ac_para").toInt() == 0)
        frame::exec(db, "INSERT INTO ac_para (para1, para2, para_absence) VALUES (?, ?, ?)", {pass, excellent, absence});
    else
        frame::exec(db, "UPDATE ac_para SET para1 = ?, para2 = ?, para_absence = ?", {pass, excellent, absence});
    tx.commit();
}

void ScoreParameters::saveAbsenceRule(const QSqlDatabase &db, bool zeroIsAbsent)
{
    // No transaction and no WHERE: every row changes, and an empty table stays empty.
    frame::exec(db, "UPDATE ac_para SET para_absence = ?", {zeroIsAbsent ? QStringLiteral("1") : QStringLiteral("0")});
}

std::optional<int> parsePercentLine(const QString &typed)
{
    const QString t = typed.trimmed();
    // The length check refuses "100" and anything longer before conversion; "05" passes and
    // becomes 5.
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int v = t.toInt();
    // The range check refuses "0" and "00".
    if (v < 1 || v > 99)
        return std::nullopt;
    return v;
}

} // namespace reading
