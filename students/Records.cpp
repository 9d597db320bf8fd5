/*
 * Builds the search statements and does the inserts and deletes for resume entries (xj_resume) and
 * award entries (xj_stud_gain). Each search returns a BoundQuery. Its SQL gains one condition for
 * each non-empty trimmed criterion, and a bind is appended at the same moment, so placeholders and
 * binds stay in the same order. Each add checks the entry in a fixed order and returns the first
 * Rejection, or nullopt once the row is inserted. The lookups return nullopt when no row matches.
 * The deletes run inside a frame::Transaction and return how many rows went.
 */
#include "Records.h"

#include "frame/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace students {

BoundQuery resumeQuery(const ResumeCriteria &c)
{
    // The start_time range is always bound first. BETWEEN includes both ends, and end_time is
    // never compared.
    BoundQuery q{"SELECT id, stud_name, stud_status, start_time, end_time, memo, charge_teacher FROM xj_resume "
                 "WHERE start_time BETWEEN ? AND ?",
                 {c.from, c.to}};
    // The column name is concatenated into the SQL, and only literal names are passed here. The
    // pattern always travels as a bind.
    const auto like = [&q](const QString &column, const QString &pattern) {
        q.sql += " AND " + column + " LIKE ?";
        q.binds << pattern;
    };
    // Matches are prefixes, so typing "Li" finds "Li Ming". An empty or blank box adds no
    // condition at all.
    if (!c.name.trimmed().isEmpty())
        like("stud_name", c.name.trimmed() + "%");
    if (!c.status.trimmed().isEmpty())
        like("stud_status", c.status.trimmed() + "%");
    if (!c.memo.trimmed().isEmpty())
        like("memo", (c.memoAnywhere ? "%" : "") + c.memo.trimmed() + "%");
    q.sql += " ORDER BY id";
    return q;
}

std::optional<QDate> parsePeriodDate(const QString &typed)
{
    // The year must have four digits and the month and day one or two. Any other shape, or
    // surrounding text, fails to match.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto m = form.match(typed.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // A day that does not exist in that month builds an invalid QDate, so isValid turns it into
    // nullopt.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QString> studentNameByStatus(const QSqlDatabase &db, const QString &status)
{
    // Only the first matching row is read. If several students share a status number, which name
    // comes back depends on the database.
    QSqlQuery q = frame::exec(db, "SELECT stud_name FROM xj_student_info WHERE stud_status = ?", {status.trimmed()});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

Refused addResume(const QSqlDatabase &db, const ResumeEntry &e, bool studentMustExist)
{
    const QString caption = QStringLiteral("错误");
    // This check runs before the empty-field checks. So with studentMustExist, an empty status
    // that no student has gets the "does not exist" message, not the "cannot be empty" one.
    if (studentMustExist && !studentNameByStatus(db, e.status))
        return refusal(QStringLiteral("此学籍号的学生不存在，请重新输入学籍号！"), "edit_status", caption);
    if (e.name.trimmed().isEmpty())
        return refusal(QStringLiteral("姓名不能为空！"), "edit_name", caption);
    if (e.status.trimmed().isEmpty())
        return refusal(QStringLiteral("学籍号不能为空！"), "edit_status", caption);
    // Invalid dates are refused with a generic database-error message, with the focus on the start
    // box.
    if (!e.start.isValid() || !e.end.isValid())
        return refusal(QStringLiteral("数据库操作出错！"), "edit_start", caption);
    // The dates are stored as midnight of their day. deleteResume relies on this when it matches
    // by day.
    frame::exec(db,
                "INSERT INTO xj_resume (stud_name, stud_status, start_time, end_time, memo, charge_teacher) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {e.name.trimmed(), e.status.trimmed(), e.start.startOfDay(), e.end.startOfDay(), e.memo.trimmed(),
                 e.teacher.trimmed()});
    return std::nullopt;
}

int deleteResume(const QSqlDatabase &db, const QString &status, const QDate &start, const QDate &end)
{
    frame::Transaction tx(db);
    // Each date matches as the half-open day [midnight, next midnight), so the stored time of day
    // does not matter.
    const int n = frame::exec(db,
                              "DELETE FROM xj_resume WHERE stud_status = ? AND start_time >= ? AND start_time < ? "
                              "AND end_time >= ? AND end_time < ?",
                              {status, start.startOfDay(), start.addDays(1).startOfDay(), end.startOfDay(),
                               end.addDays(1).startOfDay()})
                      .numRowsAffected();
    tx.commit();
    return n;
}

const QStringList &awardColumns()
{
    // This order sets both the column list and the bound values in addAward, so the two always
    // line up.
    static const QStringList columns{"gain_year", "stud_status", "stud_name", "class_code", "duty",
                                     "pub_date",  "award",       "item_name", "gain_level", "gain_note",
                                     "unit",      "teacher_code", "teacher"};
    return columns;
}

std::optional<QString> teacherName(const QSqlDatabase &db, const QString &teacherCode)
{
    QSqlQuery q = frame::exec(db, "SELECT name FROM xj_teacher_info WHERE teacher_code = ?", {teacherCode.trimmed()});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<StudentRef> studentByStatus(const QSqlDatabase &db, const QString &status)
{
    QSqlQuery q = frame::exec(db, "SELECT class_name, stud_name, stud_status FROM xj_student_info WHERE stud_status = ?",
                              {status.trimmed()});
    if (!q.next())
        return std::nullopt;
    return StudentRef{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

Refused addAward(const QSqlDatabase &db, const AwardEntry &e)
{
    // QHash::value gives an empty string for a missing key, so an absent box counts as empty.
    const auto text = [&e](const QString &c) { return e.value(c).trimmed(); };
    const QList<QPair<QString, QString>> required{{"gain_year", "获奖年度不可为空!"},
                                                  {"item_name", "获奖项目不可为空!"},
                                                  {"stud_status", "学籍号不可为空!"},
                                                  {"stud_name", "获奖学生不可为空!"}};
    // The first empty required column is refused, with that column as the focus field and the
    // default caption.
    for (const auto &[column, message] : required)
        if (text(column).isEmpty())
            return refusal(message, column);
    // The teacher code is looked up only when one is given; an empty code is accepted.
    if (!text("teacher_code").isEmpty() && !teacherName(db, text("teacher_code")))
        return refusal(QStringLiteral("此教师编号不存在，不能添加!"), "teacher_code");
    QStringList marks;
    QVariantList values;
    // Every column is inserted, as an empty string when its box is missing or blank.
    for (const QString &c : awardColumns()) {
        marks << "?";
        values << text(c);
    }
    frame::exec(db, "INSERT INTO xj_stud_gain (" + awardColumns().join(", ") + ") VALUES (" + marks.join(", ") + ")",
                values);
    return std::nullopt;
}

BoundQuery awardQuery(const AwardEntry &c)
{
    // The "1=1" lets each condition that follows begin with AND.
    BoundQuery q{"SELECT * FROM xj_stud_gain WHERE 1=1", {}};
    const QList<QPair<QString, bool>> conditions{{"teacher_code", true}, {"gain_year", true}, {"stud_status", true},
                                                 {"item_name", true},    {"gain_level", false}, {"stud_name", true},
                                                 {"gain_note", true},    {"teacher", true},     {"unit", true}};
    for (const auto &[column, prefix] : conditions) {
        const QString t = c.value(column).trimmed();
        if (t.isEmpty())
            continue;
        // Only gain_level is compared exactly; every other given box is a prefix match.
        q.sql += " AND " + column + (prefix ? " LIKE ?" : " = ?");
        q.binds << (prefix ? t + "%" : t);
    }
    q.sql += " ORDER BY id";
    return q;
}

int deleteAwards(const QSqlDatabase &db, const QList<qint64> &ids)
{
    frame::Transaction tx(db);
    int n = 0;
    for (qint64 id : ids)
        n += frame::exec(db, "DELETE FROM xj_stud_gain WHERE id = ?", {id}).numRowsAffected();
    tx.commit();
    return n;
}

} // namespace students
