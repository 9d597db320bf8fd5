/*
 * Maintains the teacher roll eva_teacher_list, whose rows are keyed by grade, number and course.
 * It checks, adds, changes and removes entries, imports a sheet of entries, and expands each
 * entry's class list into eva_class_teacher rows. Every entry is trimmed and checked against the
 * column widths (frame::ColumnLimit) before the duplicate test on its key. importRoll batches the
 * good rows. When the database refuses the batch, it inserts the rows one by one under savepoints
 * and keeps its messages per row in sheet order.
 */
#include "TeacherRoll.h"
#include "frame/ClassRun.h"
#include "frame/ColumnLimit.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "frame/TextChecks.h"
#include "frame/Workbook.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace evaluation {

QStringList rollCourses()
{
    // The last course is the one kClassTeacherCourse names, under which class teachers are kept.
    return {"语文", "数学", "英语", "物理", "化学", "政治", "生物", "历史",
            "地理", "信息", "体育", "音乐", "美术", "劳技", "班主任"};
}

QString rollMessage(RollCheck check)
{
    switch (check) {
    case RollCheck::Ok:
        return {};
    case RollCheck::Empty:
        return QStringLiteral("录入项目不能为空！");
    case RollCheck::TooWide:
        return QStringLiteral("编号最多4位、姓名最多20字、年级代码最多4位、班级列表最多200位、课程最多20字！");
    case RollCheck::Duplicate:
        return QStringLiteral("此年级已有该编号该课程的教师！");
    }
    return {};
}

namespace {

// The roll's columns in the order of a roll entry.
const QStringList kRollColumns{"id", "teacher_name", "grade_code", "class_code", "course_name"};

RollEntry trimmed(const RollEntry &e)
{
    return {frame::boundText(e.id), frame::boundText(e.teacherName), frame::boundText(e.gradeCode),
            frame::boundText(e.classList), frame::boundText(e.courseName)};
}

RollCheck check(const RollEntry &e, bool allRequired = true)
{
    // The import passes allRequired false: only the number must be present there, and its caller
    // tests that.
    if (allRequired && (e.id.isEmpty() || e.teacherName.isEmpty() || e.gradeCode.isEmpty() || e.classList.isEmpty() ||
        e.courseName.isEmpty()))
        return RollCheck::Empty;
    const QStringList values{e.id, e.teacherName, e.gradeCode, e.classList, e.courseName};
    for (int i = 0; i < kRollColumns.size(); ++i)
        if (!frame::ColumnLimit::of("eva_teacher_list", kRollColumns[i]).refusal({}, values[i]).isEmpty())
            return RollCheck::TooWide;
    return RollCheck::Ok;
}

bool exists(const QSqlDatabase &db, const RollEntry &e)
{
    return frame::scalar(db, "SELECT count(*) FROM eva_teacher_list WHERE grade_code = ? AND id = ? AND course_name = ?",
                         {e.gradeCode, e.id, e.courseName})
               .toInt() > 0;
}

QVariantList rollValues(const RollEntry &e)
{
    return {e.id, e.teacherName, e.gradeCode, e.classList, e.courseName};
}

void insert(const QSqlDatabase &db, const RollEntry &e)
{
    frame::insertRows(db, "eva_teacher_list", kRollColumns, {rollValues(e)});
}

} // namespace

RollCheck addTeacher(const QSqlDatabase &db, const RollEntry &entry)
{
    const RollEntry e = trimmed(entry);
    if (const RollCheck c = check(e); c != RollCheck::Ok)
        return c;
    if (exists(db, e))
        return RollCheck::Duplicate;
    insert(db, e);
    return RollCheck::Ok;
}

RollCheck checkRollRow(const QSqlDatabase &db, const RollEntry &loaded, const RollEntry &entry)
{
    const RollEntry e = trimmed(entry);
    if (const RollCheck c = check(e); c != RollCheck::Ok)
        return c;
    // Keeping its own key is no duplicate of itself. Only a moved key is tested against the other
    // rows.
    const bool sameKey = e.gradeCode == loaded.gradeCode && e.id == loaded.id && e.courseName == loaded.courseName;
    return !sameKey && exists(db, e) ? RollCheck::Duplicate : RollCheck::Ok;
}

RollCheck changeTeacher(const QSqlDatabase &db, const RollEntry &opened, const RollEntry &entry)
{
    RollEntry e = trimmed(entry);
    // Number and grade cannot change: they come from the opened row, so only a new course can make
    // the key collide.
    e.id = opened.id;
    e.gradeCode = opened.gradeCode;
    if (const RollCheck c = checkRollRow(db, opened, e); c != RollCheck::Ok)
        return c;
    // The row is found by its opened key, so the course itself can be rewritten.
    frame::exec(db,
                "UPDATE eva_teacher_list SET teacher_name = ?, class_code = ?, course_name = ? "
                "WHERE grade_code = ? AND id = ? AND course_name = ?",
                {e.teacherName, e.classList, e.courseName, opened.gradeCode, opened.id, opened.courseName});
    return RollCheck::Ok;
}

void removeTeacher(const QSqlDatabase &db, const RollEntry &row)
{
    frame::exec(db, "DELETE FROM eva_teacher_list WHERE grade_code = ? AND id = ? AND course_name = ?",
                {row.gradeCode, row.id, row.courseName});
}

QString nextTeacherNumber(const QString &number)
{
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    // A number that is not an integer, or is negative or above 99999999, gets no successor.
    if (!ok || n < 0 || n > 99999999)
        return {};
    return frame::zero_pad(n + 1, 4);
}

namespace {

QString rollKey(const QString &grade, const QString &id, const QString &course)
{
    // The NUL separator keeps grade "1" with number "23" apart from grade "12" with number "3".
    return grade + QChar(0) + id + QChar(0) + course;
}

// The keys of the roll's rows, read once (a row with a NULL in its key equals nothing).
QSet<QString> rollKeys(const QSqlDatabase &db)
{
    QSet<QString> keys;
    // Rows with a NULL key part are left out, matching exists(), where SQL equality with NULL
    // never holds.
    QSqlQuery q = frame::exec(db, "SELECT grade_code, id, course_name FROM eva_teacher_list");
    while (q.next())
        if (!q.isNull(0) && !q.isNull(1) && !q.isNull(2))
            keys.insert(rollKey(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
    return keys;
}

QString failedRow(const QStringList &cells, const QString &why)
{
    // cells.value gives an empty string for a missing cell, so a short row still yields a message.
    return QStringLiteral("编号：") + cells.value(0) + "\t" + QStringLiteral("课程：") + cells.value(4) + "\t" +
           QStringLiteral("错误原因：") + why + "\n";
}

// A row that passed the checks, waiting for the duplicate test and the insert.
struct RollCandidate {
    qsizetype row;
    RollEntry entry;
    QString key;
};

} // namespace

bool hasRollRows(const QList<QStringList> &rows)
{
    // The same test importRoll uses to skip a row: a blank number marks it as not an entry.
    return std::any_of(rows.cbegin(), rows.cend(), [](const QStringList &cells) { return !cells.value(0).trimmed().isEmpty(); });
}

RollImport importRoll(const QSqlDatabase &db, const QList<QStringList> &rows, bool overwrite)
{
    RollImport out;
    frame::Transaction tx(db);
    // The roll is emptied inside the transaction, so it survives when no row is stored.
    if (overwrite)
        frame::exec(db, "DELETE FROM eva_teacher_list");
    const QSet<QString> existing = rollKeys(db);
    // One slot per sheet row, joined at the end, so messages come out in sheet order whichever
    // pass found them.
    QStringList failures(rows.size()); // per sheet row, listed in sheet order
    QList<RollCandidate> candidates;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &cells = rows[i];
        if (cells.value(0).trimmed().isEmpty())
            continue;
        const RollEntry e = trimmed({cells.value(0), cells.value(1), cells.value(2), cells.value(3), cells.value(4)});
        if (const RollCheck c = check(e, false); c != RollCheck::Ok)
            failures[i] = failedRow(cells, rollMessage(c));
        else
            candidates << RollCandidate{i, e, rollKey(e.gradeCode, e.id, e.courseName)};
    }
    // Every good row in a few statements; a second row of a key already taken is a failed row.
    QSet<QString> seen = existing;
    QList<QVariantList> batch;
    for (const RollCandidate &c : candidates) {
        if (seen.contains(c.key)) {
            failures[c.row] = failedRow(rows[c.row], rollMessage(RollCheck::Duplicate));
            continue;
        }
        seen.insert(c.key);
        batch << rollValues(c.entry);
    }
    // The savepoint lets a refused batch be undone without losing the delete and the rest of the
    // transaction.
    frame::exec(db, "SAVEPOINT roll_rows");
    try {
        frame::insertRows(db, "eva_teacher_list", kRollColumns, batch);
        frame::exec(db, "RELEASE SAVEPOINT roll_rows");
        out.stored = int(batch.size());
    } catch (const frame::DbError &) {
        // The database refused a row: undone, the rows go in one by one, and a
        // row it refuses is listed alone (PostgreSQL would otherwise abort the
        // whole import).
        frame::exec(db, "ROLLBACK TO SAVEPOINT roll_rows");
        frame::exec(db, "RELEASE SAVEPOINT roll_rows");
        // The batch was undone, so only keys stored before it count again.
        seen = existing;
        for (const RollCandidate &c : candidates) {
            if (seen.contains(c.key)) {
                failures[c.row] = failedRow(rows[c.row], rollMessage(RollCheck::Duplicate));
                continue;
            }
            // The row is tried again, so any earlier message of its own is dropped first.
            failures[c.row].clear();
            frame::exec(db, "SAVEPOINT roll_row");
            try {
                insert(db, c.entry);
                frame::exec(db, "RELEASE SAVEPOINT roll_row");
            } catch (const frame::DbError &error) {
                frame::exec(db, "ROLLBACK TO SAVEPOINT roll_row");
                frame::exec(db, "RELEASE SAVEPOINT roll_row");
                // simplified folds a multi-line driver message into the single line each failed
                // row takes.
                failures[c.row] = failedRow(rows[c.row], error.message().simplified()); // one line per row
                continue;
            }
            seen.insert(c.key);
            ++out.stored;
        }
    }
    out.errors = failures.join(QString());
    if (out.stored == 0)
        return out; // nothing stored: the transaction is undone, an emptied roll included
    tx.commit();
    return out;
}

RollImport importRollFile(const QSqlDatabase &db, const QString &path, bool overwrite)
{
    // The first sheet row is dropped as the title; every later row goes to importRoll.
    QList<QStringList> rows = frame::Workbook::readFirstSheet(path);
    if (!rows.isEmpty())
        rows.removeFirst(); // the title row, whatever it says
    return importRoll(db, rows, overwrite);
}

// Rebuilds eva_class_teacher from the roll. Each entry's class list is split by
// frame::splitClassRun into classLen-wide pieces, and each class code is the trimmed grade
// followed by the piece. Returns the count of rows written.
int generateClassTeacherRoll(const QSqlDatabase &db, int classLen)
{
    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_class_teacher");
    QSqlQuery roll = frame::exec(db, "SELECT grade_code, class_code, id, teacher_name, course_name FROM eva_teacher_list");
    QList<QVariantList> rows;
    // A run that names a class twice would give the teacher the class twice and
    // have his cards counted twice over: each class, teacher and course once.
    QSet<QStringList> taken;
    while (roll.next()) {
        const QString grade = roll.value(0).toString().trimmed();
        for (const QString &number : frame::splitClassRun(roll.value(1).toString(), classLen)) {
            const QVariantList row{grade, grade + number, roll.value(2), roll.value(3), roll.value(4)};
            // The key is class, number and course; the teacher's name plays no part.
            const QStringList key{row[1].toString(), row[2].toString(), row[4].toString()};
            if (!taken.contains(key)) {
                taken.insert(key);
                rows << row;
            }
        }
    }
    // Written after reading: PostgreSQL streams a forward-only result on the one connection.
    frame::insertRows(db, "eva_class_teacher", {"grade_code", "class_code", "id", "teacher_name", "course_name"}, rows);
    const int written = int(rows.size());
    tx.commit();
    return written;
}

} // namespace evaluation
