#include "GradeTimetable.h"

#include "GridOps.h"
#include "SlotKey.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"

#include <QStringList>

namespace timetable {

using frame::exec;

namespace {

// The columns of a table as the schema declares them: backups copy by name, so
// a column added later cannot shift the values into the wrong places.
QString columnList(const QString &table, bool withId = true)
{
    const frame::TableDef *def = frame::SchemaRegistry::find(table);
    Q_ASSERT(def);
    QStringList names;
    for (const frame::ColumnDef &c : def->columns)
        if (withId || c.name != QLatin1String("id"))
            names << c.name;
    return names.join(", ");
}

struct Copy {
    const char *from;
    const char *to;
    bool withId;
};

// Grids first, then the plan, in the order the tables are emptied and filled.
void copyGrade(const QSqlDatabase &db, const QString &grade, const QList<Copy> &copies)
{
    for (const Copy &c : copies)
        exec(db, QString("DELETE FROM %1 WHERE grade_name = ?").arg(c.to), {grade});
    for (const Copy &c : copies) {
        const QString cols = columnList(c.from, c.withId);
        exec(db, QString("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE grade_name = ?").arg(c.to, cols, c.from), {grade});
    }
}

} // namespace

void backupGrade(const QSqlDatabase &db, const QString &grade)
{
    frame::Transaction tx(db);
    copyGrade(db, grade,
              {{"pk_class_course", "pk_class_course_bak", true},
               {"pk_teacher_course_t", "pk_teacher_course_t_bak", true},
               {"pk_teach_course_result", "pk_teach_course_result_bak", true}});
    tx.commit();
}

void restoreGrade(const QSqlDatabase &db, const QString &grade)
{
    frame::Transaction tx(db);
    copyGrade(db, grade,
              {{"pk_class_course_bak", "pk_class_course", true},
               {"pk_teacher_course_t_bak", "pk_teacher_course_t", true},
               {"pk_teach_course_result_bak", "pk_teach_course_result", false}});
    tx.commit();
}

TeachPlanResult initialiseGrade(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks)
{
    const TeachPlan plan = plan_teach_data(db, grade, callbacks);
    frame::Transaction tx(db);
    write_teach_data(db, plan);
    exec(db, "DELETE FROM pk_class_course WHERE grade_name = ?", {grade});
    exec(db, "DELETE FROM pk_teacher_course_t WHERE grade_name = ?", {grade});
    // The grade has no grid rows now: every planned class and teacher gets a fresh one.
    prepare_grid_rows(db);
    tx.commit();
    return {int(plan.rows.size()), plan.stopped};
}

bool readWeekSize(const QSqlDatabase &db, const QString &grade, WeekSize *size)
{
    QSqlQuery q = exec(db, "SELECT week_day, day_hour FROM pk_course_time WHERE grade_name = ?", {grade});
    if (!q.next())
        return false;
    // Values outside the grids' 7 days and 9 lessons are refused when the lesson times are saved.
    size->days = qBound(0, q.value(0).toInt(), kMaxDays);
    size->hours = qBound(0, q.value(1).toInt(), kMaxHours);
    return true;
}

} // namespace timetable
