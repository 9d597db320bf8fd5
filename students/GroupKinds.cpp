/*
 * Maintains the xj_group_kind table and writes a kind's marker into staged students' flag_group.
 * Adding and changing trim the typed texts and run the shared checks inside a transaction. The
 * commit comes only after the write, and a refusal returns before it.
 */
#include "GroupKinds.h"
#include "SerialWalk.h"

#include "frame/Database.h"

namespace students {

namespace {

// The checks of adding; a changed kind may keep its own code (`id`).
Refused checkKind(const QSqlDatabase &db, const QString &code, const QString &name, qint64 id)
{
    if (code.isEmpty())
        return refusal(QStringLiteral("班级类型标志号不能为空！"), "ed_kindcode", QStringLiteral("错误"));
    if (name.isEmpty())
        return refusal(QStringLiteral("班级类型名称不能为空！"), "ed_kindname", QStringLiteral("错误"));
    // Adding passes id 0, which excludes no row unless one has id 0; changing excludes its own
    // row, so an unchanged code is accepted.
    if (frame::scalar(db, "SELECT COUNT(*) FROM xj_group_kind WHERE kindcode = ? AND id <> ?", {code, id}).toInt() > 0)
        return refusal(QStringLiteral("此班级类型已存在！"), "ed_kindcode");
    return std::nullopt;
}

} // namespace

Refused addGroupKind(const QSqlDatabase &db, const QString &codeTyped, const QString &nameTyped)
{
    const QString code = codeTyped.trimmed(), name = nameTyped.trimmed();
    frame::Transaction tx(db);
    if (Refused r = checkKind(db, code, name, 0))
        return r;
    frame::exec(db, "INSERT INTO xj_group_kind (kindcode, kindname) VALUES (?, ?)", {code, name});
    tx.commit();
    return std::nullopt;
}

Refused changeGroupKind(const QSqlDatabase &db, qint64 id, const QString &codeTyped, const QString &nameTyped)
{
    const QString code = codeTyped.trimmed(), name = nameTyped.trimmed();
    frame::Transaction tx(db);
    if (Refused r = checkKind(db, code, name, id))
        return r;
    frame::exec(db, "UPDATE xj_group_kind SET kindcode = ?, kindname = ? WHERE id = ?", {code, name, id});
    tx.commit();
    return std::nullopt;
}

void deleteGroupKind(const QSqlDatabase &db, qint64 id)
{
    // Removes only the kind's row; flag_group values already written with its marker stay as they
    // are.
    frame::exec(db, "DELETE FROM xj_group_kind WHERE id = ?", {id});
}

Refused make_group_flag(const QSqlDatabase &db, const QList<qint64> &idsFromCurrent, const QString &kindItem,
                        const QString &countText, bool *countRefused, int *marked)
{
    // The marker is the text before the first '|': "A|实验班" gives "A", and only its first character
    // is written.
    const QString marker = kindItem.section('|', 0, 0).trimmed();
    if (marker.isEmpty())
        return refusal(QStringLiteral("所输入的组号错误，请重新输入！"), "cmb_kind", QStringLiteral("错误"));
    const auto count = parseCount(countText);
    if (countRefused)
        *countRefused = !count;
    // A refused count acts as 0, and a count above the list marks just the ids given; count 50
    // with 30 ids marks 30. The result is still no refusal.
    const int n = qMin<qsizetype>(count.value_or(0), idsFromCurrent.size());
    QStringList values;
    for (int i = 0; i < n; ++i)
        values << marker.left(1);
    writeByIds(db, SerialTable::Intake, "flag_group", idsFromCurrent.mid(0, n), values);
    if (marked)
        *marked = n;
    return std::nullopt;
}

} // namespace students
