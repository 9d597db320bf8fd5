#include "TeacherRoll.h"
#include "frame/ClassRun.h"
#include "frame/Database.h"
#include "frame/TextChecks.h"
#include "frame/Workbook.h"

#include <QSet>
#include <QSqlQuery>

namespace evaluation {

QStringList rollCourses()
{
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

RollEntry trimmed(const RollEntry &e)
{
    return {frame::boundText(e.id), frame::boundText(e.teacherName), frame::boundText(e.gradeCode),
            frame::boundText(e.classList), frame::boundText(e.courseName)};
}

RollCheck check(const RollEntry &e, bool allRequired = true)
{
    if (allRequired && (e.id.isEmpty() || e.teacherName.isEmpty() || e.gradeCode.isEmpty() || e.classList.isEmpty() ||
        e.courseName.isEmpty()))
        return RollCheck::Empty;
    if (e.id.size() > 4 || e.teacherName.size() > 20 || e.gradeCode.size() > 4 || e.classList.size() > 200 ||
        e.courseName.size() > 20)
        return RollCheck::TooWide;
    return RollCheck::Ok;
}

bool exists(const QSqlDatabase &db, const RollEntry &e)
{
    return frame::scalar(db, "SELECT count(*) FROM eva_teacher_list WHERE grade_code = ? AND id = ? AND course_name = ?",
                         {e.gradeCode, e.id, e.courseName})
               .toInt() > 0;
}

void insert(const QSqlDatabase &db, const RollEntry &e)
{
    frame::exec(db,
                "INSERT INTO eva_teacher_list (id, teacher_name, grade_code, class_code, course_name) VALUES (?, ?, ?, ?, ?)",
                {e.id, e.teacherName, e.gradeCode, e.classList, e.courseName});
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
    const bool sameKey = e.gradeCode == loaded.gradeCode && e.id == loaded.id && e.courseName == loaded.courseName;
    return !sameKey && exists(db, e) ? RollCheck::Duplicate : RollCheck::Ok;
}

RollCheck changeTeacher(const QSqlDatabase &db, const RollEntry &opened, const RollEntry &entry)
{
    RollEntry e = trimmed(entry);
    e.id = opened.id;
    e.gradeCode = opened.gradeCode;
    if (const RollCheck c = checkRollRow(db, opened, e); c != RollCheck::Ok)
        return c;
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
    if (!ok || n < 0 || n > 99999999)
        return {};
    return frame::zero_pad(n + 1, 4);
}

RollImport importRoll(const QSqlDatabase &db, const QList<QStringList> &rows, bool overwrite)
{
    RollImport out;
    frame::Transaction tx(db);
    if (overwrite)
        frame::exec(db, "DELETE FROM eva_teacher_list");
    QSet<QString> seen;
    for (const QStringList &cells : rows) {
        if (cells.value(0).trimmed().isEmpty())
            continue;
        const RollEntry e = trimmed({cells.value(0), cells.value(1), cells.value(2), cells.value(3), cells.value(4)});
        RollCheck c = check(e, false);
        const QString key = e.gradeCode + QChar(0) + e.id + QChar(0) + e.courseName;
        if (c == RollCheck::Ok && (seen.contains(key) || exists(db, e)))
            c = RollCheck::Duplicate;
        if (c != RollCheck::Ok) {
            out.errors += QStringLiteral("编号：") + cells.value(0) + "\t" + QStringLiteral("课程：") + cells.value(4) + "\t" +
                          QStringLiteral("错误原因：") + rollMessage(c) + "\n";
            continue;
        }
        // A row the database refuses is undone alone (PostgreSQL would otherwise
        // abort the whole import).
        frame::exec(db, "SAVEPOINT roll_row");
        try {
            insert(db, e);
            frame::exec(db, "RELEASE SAVEPOINT roll_row");
        } catch (const frame::DbError &error) {
            frame::exec(db, "ROLLBACK TO SAVEPOINT roll_row");
            frame::exec(db, "RELEASE SAVEPOINT roll_row");
            out.errors += QStringLiteral("编号：") + cells.value(0) + "\t" + QStringLiteral("课程：") + cells.value(4) +
                          "\t" + QStringLiteral("错误原因：") + error.message() + "\n";
            continue;
        }
        seen.insert(key);
        ++out.stored;
    }
    tx.commit();
    return out;
}

RollImport importRollFile(const QSqlDatabase &db, const QString &path, bool overwrite)
{
    QList<QStringList> rows = frame::Workbook::readFirstSheet(path);
    if (!rows.isEmpty())
        rows.removeFirst(); // the title row, whatever it says
    return importRoll(db, rows, overwrite);
}

int generateClassTeacherRoll(const QSqlDatabase &db, int classLen)
{
    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_class_teacher");
    QSqlQuery roll = frame::exec(db, "SELECT grade_code, class_code, id, teacher_name, course_name FROM eva_teacher_list");
    QList<QVariantList> rows;
    while (roll.next()) {
        const QString grade = roll.value(0).toString().trimmed();
        for (const QString &number : frame::splitClassRun(roll.value(1).toString(), classLen))
            rows << QVariantList{grade, grade + number, roll.value(2), roll.value(3), roll.value(4)};
    }
    // Written after reading: PostgreSQL streams a forward-only result on the one connection.
    for (const QVariantList &row : rows)
        frame::exec(db,
                    "INSERT INTO eva_class_teacher (grade_code, class_code, id, teacher_name, course_name) "
                    "VALUES (?, ?, ?, ?, ?)",
                    row);
    const int written = int(rows.size());
    tx.commit();
    return written;
}

} // namespace evaluation
