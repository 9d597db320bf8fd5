/*
 * Test helpers over a register database. fillSchool writes six grades with their classes, grade
 * groups and students in one transaction. count returns one scalar as an int. registerSnapshot
 * renders the student, class, grade-group and graduate rows as text, so two database states can be
 * compared directly.
 */
#include "SchoolFixture.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

namespace studentstest {

void fillSchool(const QSqlDatabase &db, int classes, int perClass)
{
    frame::Transaction tx(db);
    const QStringList grades{"0101", "0102", "0103", "0201", "0202", "0203"};
    QSqlQuery student(db);
    student.prepare("INSERT INTO xj_student_info (grade_code, class_code, class_name, stud_code, stud_status, "
                    "stud_name, stud_sex, all_score, group_name, stud_birth) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int serialNo = 0;
    for (const QString &grade : grades) {
        frame::exec(db, "INSERT INTO xj_grade_info (grade_code, grade_name) VALUES (?, ?)", {grade, "年级" + grade});
        frame::exec(db, "INSERT INTO ac_grade_group (group_name, grade_code, class_code) VALUES (?, ?, ?)",
                    {"组" + grade, grade, "01"});
        for (int c = 1; c <= classes; ++c) {
            // The class code is the grade plus a two-digit class number, so grade "0101" with c =
            // 3 gives "010103".
            const QString classCode = grade + QString("%1").arg(c, 2, 10, QChar('0'));
            const QString className = QString("%1班").arg(c);
            frame::exec(db,
                        "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum, charge_teacher) "
                        "VALUES (?, ?, ?, ?, ?)",
                        {grade, classCode, className, perClass, "师" + classCode});
            for (int s = 1; s <= perClass; ++s) {
                ++serialNo;
                student.addBindValue(grade);
                student.addBindValue(classCode);
                student.addBindValue(className);
                // The student code adds a two-digit seat, giving "01010307" for s = 7; s % 100
                // makes s = 100 give "00" again.
                student.addBindValue(classCode + QString("%1").arg(s % 100, 2, 10, QChar('0')));
                // serialNo counts across all grades, so each status is distinct: serial 5 gives
                // "32010000000005", 14 characters.
                student.addBindValue(QString("3201000%1").arg(serialNo, 7, 10, QChar('0')));
                student.addBindValue(QString("生%1").arg(serialNo));
                student.addBindValue(s % 2 ? "男" : "女");
                student.addBindValue(500.5);
                // Only students of each grade's first class get a group name, matching the "01"
                // class listed in that grade's group.
                student.addBindValue(c == 1 ? "组" + grade : QString());
                // Birth dates cycle through 300 days from 1 January 2010.
                student.addBindValue(QDate(2010, 1, 1).addDays(serialNo % 300));
                if (!student.exec())
                    throw frame::DbError(student.lastError().text(), student.lastQuery());
            }
        }
    }
    // Nothing is committed if any insert above throws.
    tx.commit();
}

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return frame::scalar(db, sql, binds).toInt();
}

QString registerSnapshot(const QSqlDatabase &db)
{
    QStringList out;
    const QStringList queries{
        "SELECT id, grade_code, class_code, stud_code, stud_status, class_name, group_name FROM xj_student_info "
        "ORDER BY id",
        "SELECT id, grade_code, class_code, class_name, class_prsnum, charge_teacher FROM xj_class_info ORDER BY id",
        "SELECT id, grade_code, group_name, class_code FROM ac_grade_group ORDER BY id",
        "SELECT stud_status, stud_code, grade_code, stud_grad_date FROM xj_grad_stud_info ORDER BY stud_status"};
    for (const QString &sql : queries) {
        QSqlQuery q = frame::exec(db, sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            // Values are joined with "|", null values print as empty, and "--" closes each table's
            // block.
            out << row.join('|');
        }
        out << "--";
    }
    return out.join('\n');
}

} // namespace studentstest
