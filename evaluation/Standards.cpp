/*
 * Keeps the evaluation standard of each grade and course (eva_score_stand) and the shared model
 * list (eva_score_model): it checks entered items, adds, changes and removes them, copies items
 * between standard and model, and empties chosen tables. Every check runs on trimmed values before
 * anything is written, and scores are written as the text milliText makes of their thousandths, so
 * both engines hold the same value. Copies and batch saves run inside one frame::Transaction that
 * is committed only as the last step, so an early return or a thrown frame::DbError leaves nothing
 * committed.
 */
#include "Standards.h"
#include "CardLayout.h"
#include "Decimal.h"
#include "frame/Database.h"

#include <QSqlQuery>

namespace evaluation {

QString itemMessage(ItemCheck check)
{
    switch (check) {
    case ItemCheck::Ok:
        return {};
    case ItemCheck::Empty:
        return QStringLiteral("录入项目不能为空！");
    case ItemCheck::BadNumber:
        return QStringLiteral("编号必须是1到20的整数！");
    case ItemCheck::BadScore:
        return QStringLiteral("分数必须是数字！");
    case ItemCheck::Duplicate:
        return QStringLiteral("此编号已经存在！");
    }
    // Reached only for a value outside the enum's named cases; it gives no message, as Ok does.
    return {};
}

ItemCheck checkItemNumber(const QString &id)
{
    bool ok = false;
    // Text such as "1.5" or "a" leaves ok false, so it is refused as BadNumber just like 0 or 21;
    // " 07 " passes as 7.
    const int n = id.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= kMaxItems ? ItemCheck::Ok : ItemCheck::BadNumber;
}

ItemCheck checkScore(const QString &score)
{
    // In thousandths the bounds are ±10000 exclusive, so "9999.999" passes and "10000" is refused,
    // as the column allows.
    Milli m = 0;
    // numeric(7,3): at most four whole digits.
    return toMilli(score.trimmed(), &m) && m > -10000000 && m < 10000000 ? ItemCheck::Ok : ItemCheck::BadScore;
}

namespace {

ItemCheck checkItem(const StandardItem &i, bool numberToo)
{
    // The values arrive already trimmed, so a box holding only blanks counts as Empty. The number
    // is skipped for a change, where it only selects the row. Empty wins over BadNumber, which
    // wins over BadScore.
    if ((numberToo && i.id.isEmpty()) || i.itemName.isEmpty() || i.gradeCode.isEmpty() || i.courseName.isEmpty() ||
        i.score.isEmpty())
        return ItemCheck::Empty;
    if (numberToo && checkItemNumber(i.id) != ItemCheck::Ok)
        return ItemCheck::BadNumber;
    return checkScore(i.score);
}

StandardItem trimmed(const StandardItem &i)
{
    // Positional initialisation: the order must follow StandardItem's member order.
    return {frame::boundText(i.id), frame::boundText(i.itemName), frame::boundText(i.gradeCode),
            frame::boundText(i.courseName), frame::boundText(i.score)};
}

QString numberText(const QString &id)
{
    // Gives one spelling per number, "07" becoming "7", so the duplicate test and the stored id
    // agree whatever the operator typed.
    return QString::number(id.trimmed().toInt());
}

} // namespace

ItemCheck checkItemAdd(const StandardItem &item) { return checkItem(trimmed(item), true); }
ItemCheck checkItemChange(const StandardItem &item) { return checkItem(trimmed(item), false); }

QString storedScore(const QString &score)
{
    Milli m = 0;
    // The result is not tested: callers pass only scores that already passed checkScore.
    toMilli(score.trimmed(), &m);
    return milliText(m);
}

ItemCheck addStandardItem(const QSqlDatabase &db, const StandardItem &item)
{
    if (const ItemCheck c = checkItemAdd(item); c != ItemCheck::Ok)
        return c;
    StandardItem i = trimmed(item);
    i.id = numberText(i.id);
    // The key is grade, course and normalised number, so a second "07" is refused when "7" is
    // stored.
    if (frame::scalar(db, "SELECT count(*) FROM eva_score_stand WHERE grade_code = ? AND course_name = ? AND id = ?",
                      {i.gradeCode, i.courseName, i.id})
            .toInt() > 0)
        return ItemCheck::Duplicate;
    frame::exec(db,
                "INSERT INTO eva_score_stand (id, item_name, grade_code, score, course_name) VALUES (?, ?, ?, ?, ?)",
                {i.id, i.itemName, i.gradeCode, storedScore(i.score), i.courseName});
    return ItemCheck::Ok;
}

ItemCheck changeStandardItem(const QSqlDatabase &db, const StandardItem &item)
{
    if (const ItemCheck c = checkItemChange(item); c != ItemCheck::Ok)
        return c;
    const StandardItem i = trimmed(item);
    // Number, grade and course only select the row. A change that matches no row writes nothing
    // and still reports Ok.
    frame::exec(db, "UPDATE eva_score_stand SET item_name = ?, score = ? WHERE grade_code = ? AND course_name = ? AND id = ?",
                {i.itemName, storedScore(i.score), i.gradeCode, i.courseName, i.id});
    return ItemCheck::Ok;
}

void removeStandardItem(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &id)
{
    frame::exec(db, "DELETE FROM eva_score_stand WHERE grade_code = ? AND course_name = ? AND id = ?",
                {grade.trimmed(), course.trimmed(), id.trimmed()});
}

QStringList rollGrades(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT DISTINCT grade_code FROM eva_teacher_list WHERE grade_code IS NOT NULL ORDER BY grade_code");
}

QStringList rollCoursesOfGrade(const QSqlDatabase &db, const QString &grade)
{
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM eva_teacher_list WHERE grade_code = ? AND course_name IS NOT NULL "
                         "ORDER BY course_name",
                         {grade.trimmed()});
}

void exportToModel(const QSqlDatabase &db, const QString &grade, const QString &course)
{
    frame::Transaction tx(db);
    // The whole model is emptied, not just the items of one grade, before it takes this grade and
    // course's standard items.
    frame::exec(db, "DELETE FROM eva_score_model");
    QSqlQuery q = frame::exec(db, "SELECT id, item_name, score FROM eva_score_stand WHERE grade_code = ? AND course_name = ?",
                              {grade.trimmed(), course.trimmed()});
    QList<QVariantList> items;
    while (q.next())
        // The model's number is an integer; an item number that is none has no place in it.
        if (checkItemNumber(q.value(0).toString()) == ItemCheck::Ok)
            items << QVariantList{q.value(0).toString().trimmed().toInt(), q.value(1), q.value(2)};
    // Rows are read before writing: PostgreSQL streams a forward-only result on the one connection.
    for (const QVariantList &item : items)
        frame::exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (?, ?, ?)", item);
    tx.commit();
}

namespace {

// Replaces the standard of one grade and course with every model row, the integer number cast to
// text. Callers trim the values and own the transaction.
void copyModel(const QSqlDatabase &db, const QString &grade, const QString &course)
{
    frame::exec(db, "DELETE FROM eva_score_stand WHERE grade_code = ? AND course_name = ?", {grade, course});
    frame::exec(db,
                "INSERT INTO eva_score_stand (id, item_name, score, grade_code, course_name) "
                "SELECT CAST(id AS VARCHAR(4)), item_name, score, ?, ? FROM eva_score_model",
                {grade, course});
}

} // namespace

void importFromModel(const QSqlDatabase &db, const QString &grade, const QString &course)
{
    frame::Transaction tx(db);
    copyModel(db, grade.trimmed(), course.trimmed());
    tx.commit();
}

void set_stand_by_model(const QSqlDatabase &db, const QString &grade)
{
    frame::Transaction tx(db);
    // Each course the roll lists for the grade, the class-teacher course included. A course
    // present only in the standard keeps its items.
    for (const QString &course : rollCoursesOfGrade(db, grade))
        copyModel(db, grade.trimmed(), course);
    tx.commit();
}

ModelSave saveModelRows(const QSqlDatabase &db, const QList<ModelRow> &rows)
{
    // Every row is checked before the transaction opens, so a refusal names the first bad row
    // index and writes nothing.
    for (int r = 0; r < rows.size(); ++r) {
        const ModelRow &m = rows[r];
        ItemCheck c = ItemCheck::Ok;
        if (m.id.trimmed().isEmpty() || m.score.trimmed().isEmpty())
            c = ItemCheck::Empty;
        else if (checkItemNumber(m.id) != ItemCheck::Ok)
            c = ItemCheck::BadNumber;
        else if (checkScore(m.score) != ItemCheck::Ok)
            c = ItemCheck::BadScore;
        if (c != ItemCheck::Ok)
            return {c, r};
    }
    frame::Transaction tx(db);
    // Changed rows leave first, so numbers may move between them (the number is the table's key).
    for (const ModelRow &m : rows)
        if (!m.loadedId.isNull())
            frame::exec(db, "DELETE FROM eva_score_model WHERE id = ?", {m.loadedId.toInt()});
    for (int r = 0; r < rows.size(); ++r) {
        const ModelRow &m = rows[r];
        const int n = m.id.trimmed().toInt();
        // Catches two rows of the list given one number, and a row taking the number of a row that
        // was not in the list.
        if (frame::scalar(db, "SELECT count(*) FROM eva_score_model WHERE id = ?", {n}).toInt() > 0)
            return {ItemCheck::Duplicate, r}; // the transaction is rolled back
        Milli score = 0;
        toMilli(m.score.trimmed(), &score);
        frame::exec(db, "INSERT INTO eva_score_model (id, item_name, score) VALUES (?, ?, ?)",
                    {n, frame::boundText(m.itemName), milliText(score)});
    }
    tx.commit();
    return {};
}

ItemCheck saveModelItem(const QSqlDatabase &db, const QString &oldId, const QString &id, const QString &name,
                        const QString &score)
{
    // An empty old number means a new row (null loadedId). Otherwise it is the integer of the row
    // to replace.
    const QVariant loaded = oldId.trimmed().isEmpty() ? QVariant() : QVariant(oldId.trimmed().toInt());
    return saveModelRows(db, {{loaded, id, name, score}}).check;
}

void removeModelItem(const QSqlDatabase &db, const QString &id)
{
    frame::exec(db, "DELETE FROM eva_score_model WHERE id = ?", {id.trimmed().toInt()});
}

void clearTables(const QSqlDatabase &db, const ClearChoice &choice)
{
    frame::Transaction tx(db);
    // The defaults of ClearChoice empty cards, counts and scores, and keep roll, standard and
    // model.
    if (choice.cards)
        frame::exec(db, "DELETE FROM eva_read_answer");
    if (choice.counts)
        frame::exec(db, "DELETE FROM eva_read_score");
    if (choice.scores) {
        // Scores clear both the per-class scores and their summaries, so no summary outlives the
        // rows it was built from.
        frame::exec(db, "DELETE FROM eva_teacher_score");
        frame::exec(db, "DELETE FROM eva_teacher_sumscore");
    }
    if (choice.roll)
        frame::exec(db, "DELETE FROM eva_teacher_list");
    if (choice.standard)
        frame::exec(db, "DELETE FROM eva_score_stand");
    if (choice.model)
        frame::exec(db, "DELETE FROM eva_score_model");
    tx.commit();
}

} // namespace evaluation
