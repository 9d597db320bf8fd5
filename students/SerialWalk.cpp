/*
 * Writes consecutive numbers into student rows. Each entry point checks the typed first number and
 * count, then splits the first number into a fixed prefix and a numeric serial. walk caps the
 * count at the ids given, builds the texts with serialTexts, and refuses before any write if a
 * text would be too long. It then writes through writeByIds in one transaction. updateByIds does
 * the writing in batched UPDATE ... FROM (VALUES ...) statements, and the column name it
 * concatenates into the SQL must come from a fixed set.
 */
#include "SerialWalk.h"

#include "frame/Database.h"
#include "frame/TextChecks.h"

#include <QSqlError>
#include <QSqlQuery>

namespace students {

namespace {

// A status number is 14 characters: a 9-character prefix followed by a 5-digit serial.
constexpr int kStatusLength = 14;
constexpr int kStatusPrefix = 9;

bool isDigits(const QString &text)
{
    // Only ASCII 0–9 are accepted, and an empty text is not digits.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
}

Rejection countRefusal()
{
    return refusal(QStringLiteral("输入人数错误！"), QStringLiteral("ed_total"), QStringLiteral("错误"));
}

// The serials for the first rows of `ids`; `overflow` is the refusal when one
// would be longer than `maxLength`.
Refused walk(const QSqlDatabase &db, SerialTable table, const QString &column, const QList<qint64> &ids,
             const QString &prefix, qint64 start, int width, int count, int maxLength, const Rejection &overflow)
{
    // A count above the rows stops at the last row: a count of 50 with 30 ids writes 30.
    const int n = qMin<qsizetype>(count, ids.size());
    const QStringList values = serialTexts(prefix, start, width, n);
    for (const QString &v : values)
        if (v.size() > maxLength)
            return overflow;
    writeByIds(db, table, column, ids.mid(0, n), values);
    return std::nullopt;
}

} // namespace

std::optional<int> parseCount(const QString &typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // isDigits rejects the signs that toInt accepts, so "+5" is refused while "007" gives 7. A
    // value too large for int fails ok.
    if (!ok || n < 0 || !isDigits(t))
        return std::nullopt;
    return n;
}

QStringList serialTexts(const QString &prefix, qint64 start, int width, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + frame::zero_pad(start + i, width);
    return out;
}

void writeByIds(const QSqlDatabase &db, SerialTable table, const QString &column, const QList<qint64> &ids,
                const QStringList &values)
{
    frame::Transaction tx(db);
    updateByIds(db, table, column, ids, values);
    tx.commit();
}

void updateByIds(const QSqlDatabase &db, SerialTable table, const QString &column, const QList<qint64> &ids,
                 const QStringList &values)
{
    static const QStringList columns{"stud_status", "stud_code", "flag_group", "class_code"};
    // The column is concatenated into the statement, so it must be one of these four. Ids and
    // values must also pair one to one.
    if (!columns.contains(column) || ids.size() != values.size())
        throw frame::DbError(QStringLiteral("不能写入列 %1").arg(column), {});
    const QString tableName = table == SerialTable::Archive ? "xj_student_info" : "xj_new_student_info";
    // Many rows per statement: on a server one round trip and one plan for a
    // thousand rows. SQLite's driver looks each value up in a list as long as
    // the statement's values, so there a statement holds few.
    const int kChunk = frame::Database::engine(db) == frame::Engine::Postgres ? 1000 : 25;
    for (qsizetype start = 0; start < ids.size(); start += kChunk) {
        // The last chunk takes what remains: 2500 ids in chunks of 1000 run as 1000, 1000 and 500.
        const qsizetype count = qMin<qsizetype>(kChunk, ids.size() - start);
        QStringList rows;
        QVariantList binds;
        for (qsizetype i = start; i < start + count; ++i) {
            // The id is cast to INTEGER so that column1 compares as a number with the table's id.
            // VALUES names its columns column1 and column2.
            rows << QStringLiteral("(CAST(? AS INTEGER), ?)");
            binds << ids[i] << values[i];
        }
        frame::exec(db,
                    "UPDATE " + tableName + " SET " + column + " = v.column2 FROM (VALUES " + rows.join(", ")
                        + ") AS v WHERE " + tableName + ".id = v.column1",
                    binds);
    }
}

Refused renumber_stud_status(const QSqlDatabase &db, const QList<qint64> &ids, const QString &first,
                             const QString &countText)
{
    const QString number = first.trimmed();
    // The first number must be exactly 14 digits. Shorter, longer or non-digit input gets the same
    // refusal.
    if (number.size() != kStatusLength || !isDigits(number))
        return refusal(QStringLiteral("所输入的学籍号不足14位，请重新输入！"), QStringLiteral("ed_stud_status"),
                       QStringLiteral("错误"));
    const auto count = parseCount(countText);
    if (!count)
        return countRefusal();
    // For example, "12345678900001" gives prefix "123456789", start 1 and width 5.
    return walk(db, SerialTable::Archive, "stud_status", ids, number.left(kStatusPrefix),
                number.mid(kStatusPrefix).toLongLong(), kStatusLength - kStatusPrefix, *count, kStatusLength,
                refusal(QStringLiteral("生成的学籍号将超过14位，请重新输入第一个学籍号！"),
                        QStringLiteral("ed_stud_status"), QStringLiteral("错误")));
}

Refused renumber_stud_code(const QSqlDatabase &db, const QList<qint64> &ids, const QString &first,
                           const QString &countText, int classEnd, int codeEnd)
{
    const QString code = first.trimmed();
    // For example, with classEnd 6 and codeEnd 8, "01020103" gives prefix "010201", start 3 and
    // width 2.
    if (code.size() != codeEnd || !isDigits(code))
        return refusal(QStringLiteral("所输入的学号不足%1位，请重新输入！").arg(codeEnd),
                       QStringLiteral("ed_stud_status"), QStringLiteral("错误"));
    const auto count = parseCount(countText);
    if (!count)
        return countRefusal();
    return walk(db, SerialTable::Archive, "stud_code", ids, code.left(classEnd), code.mid(classEnd).toLongLong(),
                codeEnd - classEnd, *count, codeEnd,
                refusal(QStringLiteral("生成的学号将超过%1位，请重新输入第一个学号！").arg(codeEnd),
                        QStringLiteral("ed_stud_status"), QStringLiteral("错误")));
}

Refused make_stud_status(const QSqlDatabase &db, const QList<qint64> &idsFromCurrent, const QString &first,
                         const QString &countText)
{
    const QString number = first.trimmed();
    const Rejection failed = refusal(QStringLiteral("发生错误，请稍后再试！"), {}, QStringLiteral("出错"));
    // Unlike the archive walks, the checks come in steps: length first, then is_number_text, then
    // digit-only serial and count. A bad count here gets the generic "failed" refusal, not
    // countRefusal.
    if (number.size() != kStatusLength)
        return refusal(QStringLiteral("所输入的学籍号不足14位，请重新输入！"), QStringLiteral("ed_stud_status"),
                       QStringLiteral("错误"));
    if (!frame::is_number_text(number))
        return refusal(QStringLiteral("请输入数字类型的学籍号！"), QStringLiteral("ed_stud_status"),
                       QStringLiteral("错误"));
    const QString serial = number.mid(kStatusPrefix);
    const auto count = parseCount(countText);
    if (!isDigits(serial) || !count)
        return failed;
    // The values go into the intake table, starting at the list's current row.
    return walk(db, SerialTable::Intake, "stud_status", idsFromCurrent, number.left(kStatusPrefix),
                serial.toLongLong(), kStatusLength - kStatusPrefix, *count, kStatusLength,
                refusal(QStringLiteral("生成的学籍号将超过14位，请重新输入第一个学籍号！"),
                        QStringLiteral("ed_stud_status"), QStringLiteral("错误")));
}

} // namespace students
