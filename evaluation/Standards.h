#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace evaluation {

// One item of the evaluation standard of a grade and course (eva_score_stand).
struct StandardItem {
    QString id;    // item number 1..20
    QString itemName;
    QString gradeCode;
    QString courseName;
    QString score; // full score, a number
};

enum class ItemCheck { Ok, Empty, BadNumber, BadScore, Duplicate };
QString itemMessage(ItemCheck check);
// Item numbers must be 1..20 (the counts have no columns beyond), scores numbers.
ItemCheck checkItemNumber(const QString &id);
ItemCheck checkScore(const QString &score);

// The checks of a new item (values trimmed): every value present, the number
// 1..20, the score a number.
ItemCheck checkItemAdd(const StandardItem &item);
// The checks of a change to an item whose number stays (values trimmed): name
// and score present, the score a number. The dialog and the grid share them.
ItemCheck checkItemChange(const StandardItem &item);
// A score that passed checkScore as it is stored: rounded to thousandths, so
// both engines keep the same value.
QString storedScore(const QString &score);

// Add and change an item (values trimmed); throws frame::DbError.
ItemCheck addStandardItem(const QSqlDatabase &db, const StandardItem &item);
ItemCheck changeStandardItem(const QSqlDatabase &db, const StandardItem &item);
void removeStandardItem(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &id);

// Grades and courses as the teacher roll has them.
QStringList rollGrades(const QSqlDatabase &db);
QStringList rollCoursesOfGrade(const QSqlDatabase &db, const QString &grade);

// "导出成模版": the model becomes the standard of the grade and course.
void exportToModel(const QSqlDatabase &db, const QString &grade, const QString &course);
// "从模版导入": the standard of the grade and course becomes the model.
void importFromModel(const QSqlDatabase &db, const QString &grade, const QString &course);
// Every course of the grade in the roll ("班主任" included) gets the model's
// items in place of its own. One transaction.
void set_stand_by_model(const QSqlDatabase &db, const QString &grade);

// The model list (eva_score_model).
// One row of the model as the grid holds it: the number it was loaded with
// (null for a row not saved yet) and what its cells hold now.
struct ModelRow {
    QVariant loadedId;
    QString id;
    QString itemName;
    QString score;
};
struct ModelSave {
    ItemCheck check = ItemCheck::Ok;
    int row = -1; // the refused row of the list
};
// Writes new and changed rows in one transaction, every value trimmed: each
// changed row takes the place of the row of its loaded number. Refused, with
// nothing written: an empty number or score, a number outside 1..20, a score
// that is no number, a number another row already has. Throws frame::DbError.
ModelSave saveModelRows(const QSqlDatabase &db, const QList<ModelRow> &rows);
// One row (oldId empty: a new one), with the same refusals.
ItemCheck saveModelItem(const QSqlDatabase &db, const QString &oldId, const QString &id, const QString &name,
                        const QString &score);
void removeModelItem(const QSqlDatabase &db, const QString &id);

// "评估前清除": which groups of tables to empty.
struct ClearChoice {
    bool cards = true;     // 读卡数据表
    bool counts = true;    // 评估数据表
    bool scores = true;    // 分数数据表
    bool roll = false;     // 教师名册表
    bool standard = false; // 教师评估标准表
    bool model = false;    // 评估标准模版表
};
// Empties the chosen tables in one transaction. Throws frame::DbError.
void clearTables(const QSqlDatabase &db, const ClearChoice &choice);

} // namespace evaluation
