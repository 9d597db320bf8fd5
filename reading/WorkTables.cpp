/*
 * Lists the reading work tables with their captions and empties a chosen subset of them inside one
 * transaction. A DELETE that fails throws `frame::DbError` before the commit is reached.
 */
#include "WorkTables.h"
#include "frame/Database.h"

namespace reading {

QList<WorkTable> workTables()
{
    return {{"ac_answer_stand", "阅答题卡标准答案表"},     {"ac_stud_answer1", "学生客观答题卡成绩表"},
            {"ac_stud_answer2", "学生主观答题卡成绩表"},   {"ac_stud_answer_analyse", "学生答题卡分析表"},
            {"ac_stud_score1", "客观成绩计算表"},          {"ac_stud_score2", "主观成绩计算表"},
            {"ac_stud_allscore", "客观与主观成绩合成表"}, {"ac_score_stand", "评分标准表"}};
}

void clearWorkTables(const QSqlDatabase &db, const QStringList &tables)
{
    QStringList known;
    for (const WorkTable &t : workTables())
        known << t.table;
    frame::Transaction tx(db);
    // Walking the known list rather than the argument empties tables in `workTables()` order and
    // skips any name not in it, so only listed table names ever reach the DELETE text.
    for (const QString &t : known)
        if (tables.contains(t))
            frame::exec(db, "DELETE FROM " + t);
    tx.commit();
}

} // namespace reading
