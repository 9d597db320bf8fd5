#include "Summaries.h"
#include "CardLayout.h"
#include "Decimal.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace evaluation {

QList<int> placesOf(const QList<double> &valuesDescending)
{
    QList<int> out;
    for (int i = 0; i < valuesDescending.size(); ++i) {
        if (i > 0 && float(valuesDescending[i]) == float(valuesDescending[i - 1]))
            out << out.last();
        else
            out << i + 1;
    }
    return out;
}

namespace {

struct SumRow {
    QVariant id, name, course;
    QString grade;
    QVariant classList;
    std::array<Milli, kMaxItems> items{};
    Milli part = 0;
    Milli all = 0;
    Milli avg = 0;
    int heads = 0;
    int place = 0;
};

QString keyOf(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("\x01") : v.toString();
}

Milli milliOr0(const QVariant &v)
{
    Milli m = 0;
    return v.isNull() || !toMilli(v, &m) ? 0 : m;
}

} // namespace

void summarise(const QSqlDatabase &db, class_teacher_mode mode, RankGroup group, RankValue value, int gradeLen)
{
    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_teacher_sumscore WHERE " + mode.condition());

    QStringList cols{"id", "teacher_name", "course_name", "class_code"};
    for (int n = 1; n <= kMaxItems; ++n)
        cols << QString("a%1").arg(n);
    cols << "part_score" << "all_score";
    QSqlQuery q = frame::exec(db, "SELECT " + cols.join(", ") + " FROM eva_teacher_score WHERE " + mode.condition());

    // Sums and class counts per grade, number, name and course, in a stable order.
    std::map<QString, std::pair<SumRow, int>> groups;
    while (q.next()) {
        const QString grade = q.value(3).toString().left(gradeLen);
        const QString key = grade + QChar(0) + keyOf(q.value(0)) + QChar(0) + keyOf(q.value(1)) + QChar(0) + keyOf(q.value(2));
        auto &[row, classes] = groups[key];
        if (classes == 0) {
            row.id = q.value(0);
            row.name = q.value(1);
            row.course = q.value(2);
            row.grade = grade;
        }
        ++classes;
        for (int n = 0; n < kMaxItems; ++n)
            row.items[n] += milliOr0(q.value(4 + n));
        row.part += milliOr0(q.value(4 + kMaxItems));
        row.all += milliOr0(q.value(5 + kMaxItems));
    }

    QHash<QString, QVariant> classLists;
    QSqlQuery roll = frame::exec(db, "SELECT grade_code, id, course_name, class_code FROM eva_teacher_list WHERE " +
                                         mode.condition());
    while (roll.next()) {
        const QString key = roll.value(0).toString() + QChar(0) + roll.value(1).toString() + QChar(0) + roll.value(2).toString();
        if (!classLists.contains(key))
            classLists.insert(key, roll.value(3));
    }

    QList<SumRow> rows;
    for (auto &[key, entry] : groups) {
        SumRow row = entry.first;
        const int classes = entry.second;
        for (Milli &item : row.items)
            item = divideRounded(item, classes);
        row.part = divideRounded(row.part, classes);
        row.all = divideRounded(row.all, classes);
        row.classList = classLists.value(row.grade + QChar(0) + row.id.toString() + QChar(0) + row.course.toString());
        rows << row;
    }

    auto rankValue = [value](const SumRow &r) { return value == RankValue::AllItems ? r.all : r.part; };
    QHash<QString, QList<int>> members;
    for (int i = 0; i < rows.size(); ++i)
        members[group == RankGroup::Grade ? rows[i].grade : keyOf(rows[i].course)] << i;
    for (QList<int> &m : members) {
        Milli sum = 0;
        for (int i : m)
            sum += rankValue(rows[i]);
        const Milli avg = divideRounded(sum, m.size());
        std::stable_sort(m.begin(), m.end(), [&](int a, int b) { return rankValue(rows[a]) > rankValue(rows[b]); });
        QList<double> values;
        for (int i : m)
            values << rankValue(rows[i]) / 1000.0;
        const QList<int> places = placesOf(values);
        for (int j = 0; j < m.size(); ++j) {
            rows[m[j]].avg = avg;
            rows[m[j]].heads = int(m.size());
            rows[m[j]].place = places[j];
        }
    }

    QStringList insertCols{"id", "teacher_name", "course_name", "grade_code", "class_code"};
    for (int n = 1; n <= kMaxItems; ++n)
        insertCols << QString("a%1").arg(n);
    insertCols << "part_score" << "all_score" << "grade_avg_score" << "grade_prs_num" << "grade_place";
    QList<QVariantList> values;
    for (const SumRow &row : rows) {
        QVariantList binds{row.id, row.name, row.course, row.grade, row.classList};
        for (Milli item : row.items)
            binds << milliText(item);
        binds << milliText(row.part) << milliText(row.all) << milliText(row.avg) << row.heads << row.place;
        values << binds;
    }
    frame::insertRows(db, "eva_teacher_sumscore", insertCols, values);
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
    frame::exec(db, "UPDATE eva_read_sumscore SET class_code = (SELECT b.class_code FROM eva_teacher_list b "
                    "WHERE b.grade_code = eva_read_sumscore.grade_code AND b.id = eva_read_sumscore.id "
                    "AND b.course_name = eva_read_sumscore.course_name LIMIT 1) WHERE " +
                        mode.condition());
    tx.commit();
}

} // namespace evaluation
