#include "StagedStudent.h"

#include "frame/Database.h"
#include "frame/TextChecks.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace students {

const QList<QPair<QString, int>> &stagedTextColumns()
{
    static const QList<QPair<QString, int>> columns{
        {"stud_archive", 14},      {"stud_status", 14},        {"stud_code", 8},
        {"class_code", 8},         {"class_name", 40},         {"grade_code", 8},
        {"stud_name", 10},         {"stud_sex", 2},            {"stud_nation", 6},
        {"stud_polvis", 8},        {"stud_native", 50},        {"stud_register", 10},
        {"stud_reg_adress", 50},   {"stud_home_address", 100}, {"stud_tel", 11},
        {"stud_origin", 50},       {"stud_father", 10},        {"stud_father_unit", 50},
        {"stud_father_duty", 20},  {"stud_father_unittel", 11}, {"stud_monther", 10},
        {"stud_monther_unit", 50}, {"stud_monther_duty", 20},  {"stud_monther_unittel", 11},
        {"stud_kind_1", 1},        {"stud_kind_2", 1},         {"stud_kind_3", 1},
        {"flag_switchin", 1},      {"flag_group", 1},
    };
    return columns;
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

std::optional<double> parseStagedScore(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression fits(QStringLiteral("^\\d{1,3}(\\.\\d?)?$|^\\.\\d$"));
    if (!fits.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

std::optional<QDate> parseStagedDate(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression date(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = date.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<StagedProblem> checkStagedRow(const StagedRow &row)
{
    for (const auto &[column, width] : stagedTextColumns())
        if (row.value(column).toString().size() > width)
            return StagedProblem{column, QStringLiteral("超过%1个字符").arg(width)};
    for (const QString &column : stagedScoreColumns()) {
        const QVariant v = row.value(column);
        if (v.isValid() && !v.isNull() && (v.toDouble() < 0 || v.toDouble() >= 1000))
            return StagedProblem{column, QStringLiteral("不是有效的分数（0至999.9，最多一位小数）")};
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
    if (column.startsWith(QStringLiteral("score")))
        return QStringLiteral("成绩") + column.mid(5);
    return titles.value(column, column);
}

qint64 insertStagedRow(const QSqlDatabase &db, const StagedRow &row)
{
    QStringList columns, marks;
    QVariantList values;
    const auto put = [&](const QString &column) {
        if (!row.contains(column))
            return;
        columns << column;
        marks << "?";
        values << row.value(column);
    };
    for (const auto &c : stagedTextColumns())
        put(c.first);
    for (const QString &c : stagedScoreColumns())
        put(c);
    for (const QString &c : stagedDateColumns())
        put(c);
    QSqlQuery q = frame::exec(db,
                              "INSERT INTO xj_new_student_info (" + columns.join(", ") + ") VALUES ("
                                  + marks.join(", ") + ") RETURNING id",
                              values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<QString> sumOfScores(const StagedEntry &entry)
{
    qint64 tenths = 0;
    for (int n = 1; n <= 7; ++n) {
        const QString t = entry.texts.value(QString("score%1").arg(n)).trimmed();
        if (t.isEmpty())
            continue;
        const auto v = parseStagedScore(t);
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
    return refusal(failure + QStringLiteral("\n“%1”%2。").arg(stagedColumnTitle(problem->column), problem->reason),
                   problem->column, QStringLiteral("错误"));
}

} // namespace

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
    for (const auto &[column, message] : required)
        if (e.texts.value(column).trimmed().isEmpty())
            return refusal(message, column, caption);
    return std::nullopt;
}

StagedRow StagedEntryBook::rowOf(const StagedEntry &e, bool modifying)
{
    static const QStringList entered{"stud_status", "stud_code", "class_code", "class_name"};
    StagedRow row;
    for (const auto &c : stagedTextColumns()) {
        if (c.first.startsWith("stud_kind") || c.first == "flag_switchin" || c.first == "flag_group")
            continue;
        if (!modifying && entered.contains(c.first))
            continue;
        row.insert(c.first, e.texts.value(c.first).trimmed());
    }
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    row.insert("stud_kind_1", flag(e.formal));
    row.insert("stud_kind_2", flag(e.selfPaying));
    row.insert("stud_kind_3", flag(e.guest));
    row.insert("flag_switchin", flag(e.switchedIn));
    row.insert("flag_group", e.marker.trimmed().left(1));
    for (const QString &c : stagedScoreColumns()) {
        const auto v = parseStagedScore(e.texts.value(c));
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
    if (Refused r = check(e))
        return r;
    const StagedRow row = rowOf(e, false);
    if (Refused r = cannotHold(row, QStringLiteral("添加出现错误，请检查数据的正确性！")))
        return r;
    const qint64 newId = insertStagedRow(m_db, row);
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
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets << it.key() + " = ?";
        values << it.value();
    }
    values << id;
    frame::Transaction tx(m_db);
    frame::exec(m_db, "UPDATE xj_new_student_info SET " + sets.join(", ") + " WHERE id = ?", values);
    tx.commit();
    return std::nullopt;
}

void StagedEntryBook::remove(qint64 id)
{
    frame::exec(m_db, "DELETE FROM xj_new_student_info WHERE id = ?", {id});
}

StagedRow StagedEntryBook::load(qint64 id) const
{
    QSqlQuery q = frame::exec(m_db, "SELECT * FROM xj_new_student_info WHERE id = ?", {id});
    StagedRow row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

} // namespace students
