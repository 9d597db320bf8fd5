/*
 * Builds the role's summary tables from per-class results. summarise averages each teacher's
 * scores over his classes into eva_teacher_sumscore, with the group average, head count and rank.
 * summariseItems adds up his mark counts from eva_read_score into eva_read_sumscore. Each one
 * deletes only the rows of the role and writes fresh ones in one transaction. The grade is the
 * first gradeLen characters of the class code, a negative width being clamped to 0, and the class
 * list is taken from the first matching eva_teacher_list row.
 */
#include "Summaries.h"
#include "CardLayout.h"
#include "frame/Database.h"
#include "frame/SqlDecimal.h"

namespace evaluation {

void summarise(const QSqlDatabase &db, class_teacher_mode mode, RankGroup group, RankValue value, int gradeLen)
{
    const frame::Engine engine = frame::Database::engine(db);
    // COALESCE puts a row with no class code in grade '' instead of a NULL group.
    const QString grade = QString("COALESCE(substr(class_code, 1, %1), '')").arg(qMax(0, gradeLen));
    QStringList items, averages, stored;
    for (int n = 1; n <= kMaxItems; ++n)
        items << QString("a%1").arg(n);
    items << "part_score" << "all_score";
    // Per teacher, course and grade: each score's average over his classes in
    // thousandths, a missing score counting 0.
    for (const QString &c : items) {
        // Example: all_score 90 and 85.5 in two classes give (90000 + 85500) / 2 = 87750
        // thousandths. COUNT(*) counts rows, so a missing score lowers the average.
        averages << frame::roundedQuotientSql("SUM(" + frame::scaledSql(engine, "COALESCE(" + c + ", 0)", 3) + ")", "COUNT(*)") +
                        " AS " + c;
        // Converts the inner query's thousandths back into a three-place decimal for storing.
        stored << frame::decimalSql(engine, "s." + c, 3);
    }
    // Course grouping ranks every grade of a course together; grade grouping mixes the courses of
    // a grade.
    const QString key = group == RankGroup::Grade ? "s.grade_code" : "s.course_name";
    const QString ranked = value == RankValue::AllItems ? "s.all_score" : "s.part_score";
    // The group's average and head count, and places: equal values share one,
    // and the next value's place counts every row before it (1, 1, 3).
    const QString sql =
        "INSERT INTO eva_teacher_sumscore (id, teacher_name, course_name, grade_code, class_code, " + items.join(", ") +
        ", grade_avg_score, grade_prs_num, grade_place) "
        "SELECT s.id, s.teacher_name, s.course_name, s.grade_code, "
        "(SELECT b.class_code FROM eva_teacher_list b WHERE b.grade_code = s.grade_code AND b.id = s.id "
        "AND b.course_name = s.course_name LIMIT 1), " +
        stored.join(", ") + ", " +
        frame::decimalSql(engine, frame::roundedQuotientSql("SUM(" + ranked + ") OVER w", "COUNT(*) OVER w"), 3) +
        ", COUNT(*) OVER w, RANK() OVER (PARTITION BY " + key + " ORDER BY " + ranked + " DESC) "
        "FROM (SELECT " + grade + " AS grade_code, id, teacher_name, course_name, " + averages.join(", ") +
        " FROM eva_teacher_score WHERE " + mode.condition() + " GROUP BY " + grade +
        ", id, teacher_name, course_name) s "
        "WINDOW w AS (PARTITION BY " + key + ") "
        "ORDER BY s.grade_code, s.id, s.teacher_name, s.course_name";

    frame::Transaction tx(db);
    // Only the role's rows go, so the other role's summary stays as it was.
    frame::exec(db, "DELETE FROM eva_teacher_sumscore WHERE " + mode.condition());
    frame::exec(db, sql);
    tx.commit();
}

void summariseItems(const QSqlDatabase &db, class_teacher_mode mode, int gradeLen)
{
    QStringList cols, sums;
    for (int n = 1; n <= kMaxItems; ++n) {
        for (const char letter : {'a', 'b', 'c', 'd'})
            cols << QString("x%1%2").arg(n).arg(QChar(letter));
        cols << QString("x%1").arg(n);
    }
    cols << "part_score";
    for (const QString &c : cols)
        sums << "SUM(COALESCE(" + c + ", 0))";
    const QString grade = QString("substr(class_code, 1, %1)").arg(qMax(0, gradeLen));

    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_read_sumscore WHERE " + mode.condition());
    frame::exec(db, "INSERT INTO eva_read_sumscore (id, teacher_name, course_name, grade_code, " + cols.join(", ") +
                        ") SELECT id, teacher_name, course_name, " + grade + ", " + sums.join(", ") +
                        " FROM eva_read_score WHERE " + mode.condition() + " GROUP BY " + grade +
                        ", id, teacher_name, course_name");
    // The class list is filled in a second step. LIMIT 1 takes one roll row when several match
    // grade, number and course.
    frame::exec(db, "UPDATE eva_read_sumscore SET class_code = (SELECT b.class_code FROM eva_teacher_list b "
                    "WHERE b.grade_code = eva_read_sumscore.grade_code AND b.id = eva_read_sumscore.id "
                    "AND b.course_name = eva_read_sumscore.course_name LIMIT 1) WHERE " +
                        mode.condition());
    tx.commit();
}

} // namespace evaluation
