/*
 * Checks new-student entries and stores them in the staging table xj_new_student_info. Width and
 * score limits come from frame::ColumnLimit for that table and for the archive table
 * xj_student_info. On add or modify, a StagedEntry first passes check for number format and
 * required boxes. rowOf then turns it into a StagedRow, and cannotHold tests that row with
 * checkStagedRow before anything is written. The three column lists fix which columns rowOf
 * builds, which ones checkStagedRow tests and which ones insertStagedRow names, in that order.
 */
#include "StagedStudent.h"

#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/TextChecks.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace students {

namespace {

// These table names are passed to frame::ColumnLimit::of; the SQL statements below spell the
// staging name out themselves.
const QString kStagingTable = QStringLiteral("xj_new_student_info");
const QString kArchiveTable = QStringLiteral("xj_student_info");

} // namespace

const QStringList &stagedTextColumns()
{
    // Order matters here: checkStagedRow reports the first over-wide column in this order, and
    // insertStagedRow lists its columns in this order.
    static const QStringList columns{
        "stud_archive",      "stud_status",      "stud_code",           "class_code",       "class_name",
        "grade_code",        "stud_name",        "stud_sex",            "stud_nation",      "stud_polvis",
        "stud_native",       "stud_register",    "stud_reg_adress",     "stud_home_address", "stud_tel",
        "stud_origin",       "stud_father",      "stud_father_unit",    "stud_father_duty", "stud_father_unittel",
        "stud_monther",      "stud_monther_unit", "stud_monther_duty",  "stud_monther_unittel", "stud_kind_1",
        "stud_kind_2",       "stud_kind_3",      "flag_switchin",       "flag_group",
    };
    return columns;
}

int stagedWidth(const QString &column)
{
    const frame::ColumnLimit staged = frame::ColumnLimit::of(kStagingTable, column);
    const frame::ColumnLimit archive = frame::ColumnLimit::of(kArchiveTable, column);
    // When the archive's limit for the column is of text kind, the narrower width wins: a staging
    // width of 20 and an archive width of 10 give 10. Otherwise the staging width alone applies.
    return archive.kind == frame::ColumnLimit::Kind::Text ? qMin(staged.width, archive.width) : staged.width;
}

const QStringList &stagedScoreColumns()
{
    static const QStringList columns{"all_score", "score1", "score2", "score3", "score4", "score5", "score6", "score7"};
    return columns;
}

const QStringList &stagedDateColumns()
{
    static const QStringList columns{"stud_birth", "stud_incorp_time", "stud_enter_time"};
    return columns;
}

std::optional<double> parseStagedScore(const QString &column, const QString &typed)
{
    const QString t = typed.trimmed();
    // Empty text counts as a score of 0, not as an error.
    if (t.isEmpty())
        return 0.0;
    // Accepts unsigned decimals such as "12", "12." and ".5"; a sign, an exponent or a comma fails
    // the match.
    static const QRegularExpression plain(QStringLiteral("^\\d*\\.?\\d*$"));
    // A lone "." matches the pattern, so it is refused separately. Any non-empty refusal from the
    // staging column's limit also rejects the text.
    if (t == QLatin1String(".") || !plain.match(t).hasMatch() ||
        !frame::ColumnLimit::of(kStagingTable, column).refusal({}, t).isEmpty())
        return std::nullopt;
    return t.toDouble();
}

std::optional<QDate> parseStagedDate(const QString &typed)
{
    const QString t = typed.trimmed();
    // Empty text gives a null QDate inside the optional, which rowOf stores as SQL null; only
    // unreadable text gives nullopt.
    if (t.isEmpty())
        return QDate();
    // Year first, with "-", "/" or "." between the parts, and an optional time that is matched but
    // dropped: "2010/1/5 08:30" gives 5 January 2010.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = date.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A well-formed but impossible date such as "2010-02-30" is refused here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<StagedProblem> checkStagedRow(const StagedRow &row)
{
    // A column missing from the row reads as an empty string and passes.
    for (const QString &column : stagedTextColumns())
        if (const int width = stagedWidth(column); row.value(column).toString().size() > width)
            return StagedProblem{column, QStringLiteral("超过%1个字符").arg(width)};
    for (const QString &column : stagedScoreColumns()) {
        const QVariant v = row.value(column);
        // Invalid or null scores are skipped. A present score is first formatted to the column's
        // scale (88.26 at scale 1 becomes "88.3"), then judged by the limit. The message shows
        // limit.widest() as the top and the numeral character at index scale % 10.
        const frame::ColumnLimit limit = frame::ColumnLimit::of(kStagingTable, column);
        // Digits past the column's scale are noise of the double, not typed ones.
        if (v.isValid() && !v.isNull() && !limit.refusal({}, QString::number(v.toDouble(), 'f', limit.scale)).isEmpty())
            return StagedProblem{column, QStringLiteral("不是有效的分数（0至%1，最多%2位小数）")
                                             .arg(limit.widest(), QStringLiteral("零一两三四五六七八九").at(limit.scale % 10))};
    }
    return std::nullopt;
}

QString stagedColumnTitle(const QString &column)
{
    static const QHash<QString, QString> titles{
        {"grade_code", "年级编号"},       {"stud_archive", "档案号"},         {"stud_status", "学籍号"},
        {"stud_code", "学号"},            {"class_code", "班级编号"},         {"class_name", "班级名称"},
        {"stud_name", "姓名"},            {"stud_sex", "性别"},               {"stud_nation", "民族"},
        {"stud_polvis", "政治面貌"},      {"all_score", "入学成绩"},          {"stud_native", "籍贯"},
        {"stud_register", "户口类型"},    {"stud_reg_adress", "户口所在地"},  {"stud_home_address", "家庭住址"},
        {"stud_tel", "联系电话"},         {"stud_origin", "学生来源"},        {"stud_father", "父亲"},
        {"stud_father_unit", "父亲单位"}, {"stud_father_duty", "父亲职务"},   {"stud_father_unittel", "父亲电话"},
        {"stud_monther", "母亲"},         {"stud_monther_unit", "母亲单位"},  {"stud_monther_duty", "母亲职务"},
        {"stud_monther_unittel", "母亲电话"}, {"flag_group", "分班组标志"}};
    // Score columns are titled by their suffix, so "score3" gives "成绩3"; this test runs before the
    // table lookup.
    if (column.startsWith(QStringLiteral("score")))
        return QStringLiteral("成绩") + column.mid(5);
    // Columns not in the table, such as stud_kind_1 or stud_birth, fall back to their own name.
    return titles.value(column, column);
}

qint64 insertStagedRow(const QSqlDatabase &db, const StagedRow &row)
{
    QStringList columns, marks;
    QVariantList values;
    // Only columns the row contains are named. A column that rowOf leaves out when adding is
    // therefore absent from the INSERT.
    const auto put = [&](const QString &column) {
        if (!row.contains(column))
            return;
        columns << column;
        marks << "?";
        values << row.value(column);
    };
    // Columns, placeholders and values grow together in one pass, so each "?" binds its matching
    // value.
    for (const QString &c : stagedTextColumns())
        put(c);
    for (const QString &c : stagedScoreColumns())
        put(c);
    for (const QString &c : stagedDateColumns())
        put(c);
    QSqlQuery q = frame::exec(db,
                              "INSERT INTO xj_new_student_info (" + columns.join(", ") + ") VALUES ("
                                  + marks.join(", ") + ") RETURNING id",
                              values);
    // RETURNING id yields the new key; the result is 0 when the statement returns no row.
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<QString> sumOfScores(const StagedEntry &entry)
{
    // Summing in whole tenths avoids floating drift. "8.5" and "3" add 85 and 30 to make 115,
    // shown as "11.5"; "8" and "3" give 110, shown as "11". With all seven boxes blank the result
    // is "0".
    qint64 tenths = 0;
    for (int n = 1; n <= 7; ++n) {
        const QString column = QString("score%1").arg(n);
        const QString t = entry.texts.value(column).trimmed();
        if (t.isEmpty())
            continue;
        const auto v = parseStagedScore(column, t);
        // One unparseable part makes the whole sum unavailable.
        if (!v)
            return std::nullopt;
        tenths += qRound64(*v * 10);
    }
    return tenths % 10 ? QString::number(tenths / 10.0, 'f', 1) : QString::number(tenths / 10);
}

namespace {

// The failure of a save whose row cannot be stored, naming the box at fault.
Refused cannotHold(const StagedRow &row, const QString &failure)
{
    const auto problem = checkStagedRow(row);
    if (!problem)
        return std::nullopt;
    // The message is the failure text, a newline, then the quoted column title and its reason. The
    // refusal also carries the column and the error caption.
    return refusal(failure + QStringLiteral("\n“%1”%2。").arg(stagedColumnTitle(problem->column), problem->reason),
                   problem->column, QStringLiteral("错误"));
}

} // namespace

// The first box among score1..score7 that frame::is_number_text rejects is reported before any
// required box. all_score is not tested here; rowOf turns an unparseable total into -1.
Refused StagedEntryBook::check(const StagedEntry &e)
{
    for (int n = 1; n <= 7; ++n) {
        const QString t = e.texts.value(QString("score%1").arg(n)).trimmed();
        if (!t.isEmpty() && !frame::is_number_text(t))
            return refusal(QStringLiteral("成绩必须是有效数字！"), QString("score%1").arg(n));
    }
    const QString caption = QStringLiteral("错误");
    const QList<QPair<QString, QString>> required{{"grade_code", "年级编号不能为空！"},
                                                  {"stud_name", "姓名不能空！"},
                                                  {"stud_sex", "性别不能为空！"},
                                                  {"all_score", "学习成绩不能为空！"}};
    // Required boxes are tested in list order, and only the first empty one is reported.
    for (const auto &[column, message] : required)
        if (e.texts.value(column).trimmed().isEmpty())
            return refusal(message, column, caption);
    return std::nullopt;
}

StagedRow StagedEntryBook::rowOf(const StagedEntry &e, bool modifying)
{
    // When adding, the status, code and class columns stay out of the row, so add never writes
    // them; modify does.
    static const QStringList entered{"stud_status", "stud_code", "class_code", "class_name"};
    StagedRow row;
    for (const QString &c : stagedTextColumns()) {
        // Kind and flag columns are skipped here because they are filled from the checkboxes and
        // marker below.
        if (c.startsWith("stud_kind") || c == "flag_switchin" || c == "flag_group")
            continue;
        if (!modifying && entered.contains(c))
            continue;
        row.insert(c, e.texts.value(c).trimmed());
    }
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    row.insert("stud_kind_1", flag(e.formal));
    row.insert("stud_kind_2", flag(e.selfPaying));
    row.insert("stud_kind_3", flag(e.guest));
    row.insert("flag_switchin", flag(e.switchedIn));
    // Only the marker's first character is kept: "A|实验班" stores "A", and an empty marker stores an
    // empty string.
    row.insert("flag_group", e.marker.trimmed().left(1));
    for (const QString &c : stagedScoreColumns()) {
        const auto v = parseStagedScore(c, e.texts.value(c));
        row.insert(c, v ? QVariant(*v) : QVariant(-1.0)); // -1 fails checkStagedRow
    }
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    row.insert("stud_birth", date(e.birth));
    row.insert("stud_incorp_time", date(e.incorpTime));
    row.insert("stud_enter_time", date(e.enterTime));
    return row;
}

Refused StagedEntryBook::add(const StagedEntry &e, qint64 *id)
{
    // Order is entry checks, then the built row against column limits, then the insert; a refusal
    // returns before the database is touched.
    if (Refused r = check(e))
        return r;
    const StagedRow row = rowOf(e, false);
    if (Refused r = cannotHold(row, QStringLiteral("添加出现错误，请检查数据的正确性！")))
        return r;
    const qint64 newId = insertStagedRow(m_db, row);
    // The id pointer may be null, in which case the new key is dropped.
    if (id)
        *id = newId;
    return std::nullopt;
}

Refused StagedEntryBook::modify(qint64 id, const StagedEntry &e)
{
    if (Refused r = check(e))
        return r;
    const StagedRow row = rowOf(e, true);
    if (Refused r = cannotHold(row, QStringLiteral("保存出现错误，请检查数据的正确性！")))
        return r;
    QStringList sets;
    QVariantList values;
    // Keys and values come from one QHash walk, so each SET column lines up with its value
    // whatever the hash order. The id is appended last to bind the WHERE placeholder.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets << it.key() + " = ?";
        values << it.value();
    }
    values << id;
    // The update runs inside tx, and commit is reached only after frame::exec returns.
    frame::Transaction tx(m_db);
    frame::exec(m_db, "UPDATE xj_new_student_info SET " + sets.join(", ") + " WHERE id = ?", values);
    tx.commit();
    return std::nullopt;
}

void StagedEntryBook::remove(qint64 id)
{
    // An id with no matching row deletes nothing.
    frame::exec(m_db, "DELETE FROM xj_new_student_info WHERE id = ?", {id});
}

StagedRow StagedEntryBook::load(qint64 id) const
{
    QSqlQuery q = frame::exec(m_db, "SELECT * FROM xj_new_student_info WHERE id = ?", {id});
    StagedRow row;
    // Each field is keyed by the column name the query record reports; an unknown id gives an
    // empty row.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

} // namespace students
