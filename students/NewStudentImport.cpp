/*
 * Turns the rows of a new-student sheet into staged rows of xj_new_student_info for one grade.
 * Headers and columns are parallel lists: sheet cell i goes to importColumns()[i], and errors name
 * it by importHeaders()[i]. rowFromSheet converts and checks one row. importNewStudents runs the
 * whole sheet in one transaction with a savepoint per row, so a refused insert is undone on its
 * own and reported while the other rows go on.
 */
#include "NewStudentImport.h"
#include "StagedStudent.h"

#include "frame/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace students {

const QStringList &importHeaders()
{
    static const QStringList headers{
        "档案号", "姓名", "学籍号", "民族", "政治面貌", "性别", "入团队时间", "出生日期", "总分", "成绩1",
        "成绩2", "成绩3", "成绩4", "成绩5", "成绩6", "成绩7", "学生来源", "入学时间", "家庭住址", "家庭电话",
        "籍贯", "户口类型", "户口所在地", "正式", "自费", "借读", "转入标志", "父亲", "父亲单位", "父亲职务",
        "父亲单位电话", "母亲", "母亲单位", "母亲职务", "母亲单位电话"};
    return headers;
}

const QStringList &importColumns()
{
    // Kept in the same order as importHeaders; moving an entry in only one list shifts every later
    // cell into the wrong column.
    static const QStringList columns{
        "stud_archive",     "stud_name",         "stud_status",         "stud_nation",      "stud_polvis",
        "stud_sex",         "stud_incorp_time",  "stud_birth",          "all_score",        "score1",
        "score2",           "score3",            "score4",              "score5",           "score6",
        "score7",           "stud_origin",       "stud_enter_time",     "stud_home_address", "stud_tel",
        "stud_native",      "stud_register",     "stud_reg_adress",     "stud_kind_1",      "stud_kind_2",
        "stud_kind_3",      "flag_switchin",     "stud_father",         "stud_father_unit", "stud_father_duty",
        "stud_father_unittel", "stud_monther",   "stud_monther_unit",   "stud_monther_duty", "stud_monther_unittel"};
    return columns;
}

namespace {

// The staged row of a sheet row, or the reason it cannot be stored.
QString rowFromSheet(const QString &grade, const QStringList &cells, StagedRow &row)
{
    // grade_code comes from the argument, not the sheet, and flag_group starts as an empty string.
    row.insert("grade_code", grade);
    row.insert("flag_group", QString());
    for (int i = 0; i < importColumns().size(); ++i) {
        const QString column = importColumns()[i];
        // value(i) reads a missing trailing cell as empty text.
        const QString text = cells.value(i).trimmed();
        if (stagedScoreColumns().contains(column)) {
            const auto v = parseStagedScore(column, text);
            if (!v)
                return QStringLiteral("“%1”不是有效的分数：%2").arg(importHeaders()[i], text);
            row.insert(column, *v);
        } else if (stagedDateColumns().contains(column)) {
            const auto d = parseStagedDate(text);
            if (!d)
                return QStringLiteral("“%1”不是有效的日期：%2").arg(importHeaders()[i], text);
            // A date that parses but is invalid is stored as NULL.
            row.insert(column, d->isValid() ? QVariant(*d) : QVariant());
        } else {
            row.insert(column, text);
        }
    }
    // Row-level checks run after all cells are converted. The column they report is shown by its
    // sheet header when it is one of the 35, and by its column name otherwise.
    if (const auto problem = checkStagedRow(row)) {
        const int i = int(importColumns().indexOf(problem->column));
        return QStringLiteral("“%1”%2").arg(i >= 0 ? importHeaders()[i] : problem->column, problem->reason);
    }
    return {};
}

} // namespace

ImportResult importNewStudents(const QSqlDatabase &db, const QString &gradeTyped, bool overwrite,
                               const QList<QStringList> &sheetRows)
{
    const QString grade = gradeTyped.trimmed();
    ImportResult result;
    frame::Transaction tx(db);
    if (overwrite)
        frame::exec(db, "DELETE FROM xj_new_student_info WHERE grade_code = ?", {grade});
    // Row 0 is the header. A row whose name cell (index 1) is blank is counted as skipped, not as
    // an error.
    for (int r = 1; r < sheetRows.size(); ++r) {
        const QStringList &cells = sheetRows[r];
        const QString name = cells.value(1).trimmed();
        if (name.isEmpty()) {
            ++result.skipped;
            continue;
        }
        const auto fail = [&](const QString &why) {
            // The error line shows the name and status cells untrimmed, as they stand in the
            // sheet.
            result.errorLines << QStringLiteral("姓名：%1\t学籍号：%2\t错误原因：%3").arg(cells.value(1), cells.value(2), why);
        };
        StagedRow row;
        const QString problem = rowFromSheet(grade, cells, row);
        if (!problem.isEmpty()) {
            fail(problem);
            continue;
        }
        // A refused row must not end the transaction (PostgreSQL aborts it on any error).
        frame::exec(db, "SAVEPOINT import_row");
        try {
            insertStagedRow(db, row);
            frame::exec(db, "RELEASE SAVEPOINT import_row");
            ++result.stored;
        } catch (const frame::DbError &e) {
            // Rolling back to the savepoint undoes only this row's insert and clears the error
            // state. Releasing it then lets the next row reuse the savepoint name.
            frame::exec(db, "ROLLBACK TO SAVEPOINT import_row");
            frame::exec(db, "RELEASE SAVEPOINT import_row");
            fail(e.message());
        }
    }
    tx.commit();
    return result;
}

} // namespace students
