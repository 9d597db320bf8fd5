#include "ScoreComputation.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "frame/SqlDecimal.h"
#include "students/StudCodeLayout.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace evaluation {

CodeWidths programCodeWidths()
{
    const students::StudCodeLayout &layout = students::code_layout();
    return {layout.grade_end, layout.ClassLen()};
}

QStringList taughtClasses(const QString &classList, const QString &gradeCode, int classLen)
{
    QStringList out;
    if (classLen <= 0)
        return out;
    const QString list = classList.trimmed();
    const int pieces = int(list.size()) / classLen;
    for (int b = 0; b < pieces; ++b)
        out << gradeCode + list.mid(b * classLen, classLen);
    return out;
}

std::array<qint64, 4> ratesOf(const RateTexts &texts)
{
    const RateTexts defaults;
    const std::array<std::pair<QString, QString>, 4> boxes{
        {{texts.a, defaults.a}, {texts.b, defaults.b}, {texts.c, defaults.c}, {texts.d, defaults.d}}};
    std::array<qint64, 4> out{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const qint64 v = boxes[i].first.trimmed().toLongLong(&ok);
        out[i] = ok && v >= 0 && v <= 1000000 ? v : boxes[i].second.toLongLong();
    }
    return out;
}

QString noTeachersMessage(const QString &gradeCode)
{
    return gradeCode + QStringLiteral("年级：选择的教师列表为空！此班不能继续！");
}

namespace {

// Work tables of one computation, on the program's own connection: the
// teachers of the computed classes, to receive their item scores in
// thousandths, and per grade and course its items, each item's full score
// times each rate and whether that full score is whole (NULL: no such item).
const QString kWorkScores = QStringLiteral("eva_work_score");
const QString kWorkItems = QStringLiteral("eva_work_item");
const QString kLetters = QStringLiteral("abcd");

struct Teacher {
    QString id, name, course;
};

struct Item {
    int number = 0;
    Milli fullScore = 0;
};

QString itemColumn(int n) { return QString("m%1").arg(n); }
QString wholeColumn(int n) { return QString("w%1").arg(n); }
QString worthColumn(int n, QChar letter) { return QString("f%1%2").arg(n).arg(letter); }

QStringList itemColumns()
{
    QStringList out{"grade_code", "course_name"};
    for (int n = 1; n <= kMaxItems; ++n) {
        out << wholeColumn(n);
        for (const QChar letter : kLetters)
            out << worthColumn(n, letter);
    }
    return out;
}

void prepareWorkTables(const QSqlDatabase &db)
{
    // Made once per connection and emptied after each computation, inside its
    // transaction: a failed one leaves neither tables nor rows behind.
    QStringList scores, items;
    for (int n = 1; n <= kMaxItems; ++n)
        scores << itemColumn(n) + " BIGINT";
    for (const QString &c : itemColumns().mid(2))
        items << c + " BIGINT";
    frame::exec(db, "CREATE TEMP TABLE IF NOT EXISTS " + kWorkScores +
                        " (seq INTEGER PRIMARY KEY, class_code TEXT, grade_code TEXT, id TEXT, teacher_name TEXT, "
                        "course_name TEXT, " + scores.join(", ") + ", e1 BIGINT, e2 BIGINT)");
    frame::exec(db, "CREATE TEMP TABLE IF NOT EXISTS " + kWorkItems + " (grade_code TEXT, course_name TEXT, " +
                        items.join(", ") + ", PRIMARY KEY (grade_code, course_name))");
}

// Every item of every teacher at once (the items of the given numbers). Item
// n: each mark is worth its rate of the full score; count * score * rate / 100
// is cut to a whole number when the full score is whole (sums s in
// hundred-thousandths); the average over the marks (d, or 1000 for none) is
// rounded half away from zero to thousandths. A teacher without counts has no
// marks. The scratch sums of his highest item go to e1 and e2.
QString itemsUpdateSql(const QList<int> &numbers)
{
    QStringList sums, set, lastSum, lastMarks;
    for (const int n : numbers) {
        QStringList terms, marks;
        for (const QChar letter : kLetters) {
            const QString count = QString("COALESCE(r.x%1%2, 0)").arg(n).arg(letter);
            const QString worth = count + " * i." + worthColumn(n, letter);
            terms << "CASE WHEN i." + wholeColumn(n) + " = 1 THEN (" + worth + " / 100000) * 100000 ELSE " + worth + " END";
            marks << count;
        }
        const QString s = QString("t.s%1").arg(n), d = QString("t.d%1").arg(n);
        sums << terms.join(" + ") + QString(" AS s%1").arg(n)
             << "COALESCE(NULLIF(" + marks.join(" + ") + QString(", 0), 1000) AS d%1").arg(n);
        set << itemColumn(n) + " = " + frame::roundedQuotientSql(s, d + " * 100");
        lastSum.prepend("WHEN " + s + " IS NOT NULL THEN " + frame::roundedQuotientSql(s, "100"));
        lastMarks.prepend("WHEN " + s + " IS NOT NULL THEN " + d);
    }
    // The sums are made once per row (not folded into each expression that uses them).
    return "WITH t AS MATERIALIZED (SELECT w.seq, " + sums.join(", ") + " FROM " + kWorkScores + " w JOIN " + kWorkItems +
           " i ON i.grade_code = w.grade_code AND i.course_name = w.course_name LEFT JOIN eva_read_score r "
           "ON r.class_code = w.class_code AND r.id = w.id AND r.course_name = w.course_name) UPDATE " + kWorkScores +
           " SET " + set.join(", ") + ", e1 = CASE " + lastSum.join(" ") + " END, e2 = CASE " + lastMarks.join(" ") +
           " END FROM t WHERE " + kWorkScores + ".seq = t.seq";
}

// The classes of one role computed in one transaction; returns the classes
// refused for a grade without teachers of the role.
QStringList computeClasses(const QSqlDatabase &db, const QStringList &classCodes, class_teacher_mode mode,
                           const RateTexts &rateTexts, const CodeWidths &widths)
{
    QStringList classes;
    QSet<QString> grades;
    for (const QString &code : classCodes)
        if (!classes.contains(code.trimmed())) {
            classes << code.trimmed();
            grades << code.trimmed().left(widths.gradeLen);
        }
    if (classes.isEmpty())
        return {};
    QVariantList gradeBinds;
    for (const QString &g : grades)
        gradeBinds << g;
    const QString inGrades = "grade_code IN (" + QStringList(gradeBinds.size(), "?").join(", ") + ")";

    frame::Transaction tx(db);
    // The roll of each grade, in the roll's order, each teacher with the classes he teaches.
    QHash<QString, QList<std::pair<Teacher, QStringList>>> roll; // grade -> teacher and classes
    QSqlQuery t = frame::exec(db,
                              "SELECT grade_code, id, teacher_name, course_name, class_code FROM eva_teacher_list WHERE " +
                                  inGrades + " AND " + mode.condition(),
                              gradeBinds);
    while (t.next()) {
        const QString g = t.value(0).toString();
        roll[g].append({Teacher{t.value(1).toString().trimmed(), t.value(2).toString().trimmed(),
                                t.value(3).toString().trimmed()},
                        taughtClasses(t.value(4).toString(), g, widths.classLen)});
    }

    // The items of each grade and course; numbers the counts cannot hold, and
    // scores that are no number, are left out.
    QHash<QString, QList<Item>> standards; // grade + NUL + course -> items
    QSqlQuery s = frame::exec(db, "SELECT grade_code, course_name, id, score FROM eva_score_stand WHERE " + inGrades, gradeBinds);
    while (s.next()) {
        bool ok = false;
        const int n = s.value(2).toString().trimmed().toInt(&ok);
        Item item{n, 0};
        if (!ok || n < 1 || n > kMaxItems || !toMilli(s.value(3), &item.fullScore))
            continue;
        QList<Item> &items = standards[s.value(0).toString() + QChar(0) + s.value(1).toString().trimmed()];
        // Two rows of one number ("1" and "01"): the later one counts.
        const auto same = std::find_if(items.begin(), items.end(), [&](const Item &o) { return o.number == n; });
        if (same != items.end())
            *same = item;
        else
            items << item;
    }

    const std::array<qint64, 4> rates = ratesOf(rateTexts);
    QStringList refused, computed;
    QList<QVariantList> workRows, itemRows;
    QSet<QString> itemKeys;
    QList<int> numbers; // the item numbers in use, rising
    for (const QString &c : classes) {
        const QString g = c.left(widths.gradeLen);
        if (!roll.contains(g)) {
            refused << c;
            continue;
        }
        computed << c;
        QList<Teacher> teachers;
        for (const auto &[teacher, taught] : roll.value(g)) {
            if (!taught.contains(c))
                continue;
            if (std::none_of(teachers.cbegin(), teachers.cend(),
                             [&](const Teacher &o) { return o.id == teacher.id && o.course == teacher.course; }))
                teachers << teacher;
        }
        for (const Teacher &teacher : teachers) {
            const QString key = g + QChar(0) + teacher.course;
            const QList<Item> items = standards.value(key);
            if (items.isEmpty())
                continue; // a course without items gets no row
            workRows << QVariantList{workRows.size() + 1, c, g, teacher.id, teacher.name, teacher.course};
            if (itemKeys.contains(key))
                continue;
            itemKeys << key;
            QVariantList row{g, teacher.course};
            for (int n = 1; n <= kMaxItems; ++n) {
                const auto item = std::find_if(items.cbegin(), items.cend(), [n](const Item &i) { return i.number == n; });
                if (item == items.cend()) {
                    row << QVariantList(5, QVariant());
                    continue;
                }
                row << (item->fullScore % 1000 == 0 ? 1 : 0);
                for (const qint64 rate : rates)
                    row << item->fullScore * rate;
                if (!numbers.contains(n))
                    numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), n), n);
            }
            itemRows << row;
        }
    }
    if (computed.isEmpty())
        return refused;

    QVariantList classBinds;
    for (const QString &c : computed)
        classBinds << c;
    frame::exec(db, "DELETE FROM eva_teacher_score WHERE class_code IN (" + QStringList(classBinds.size(), "?").join(", ") +
                        ") AND " + mode.condition(),
                classBinds);

    if (!workRows.isEmpty()) {
        prepareWorkTables(db);
        frame::insertRows(db, kWorkScores, {"seq", "class_code", "grade_code", "id", "teacher_name", "course_name"},
                          workRows);
        frame::insertRows(db, kWorkItems, itemColumns(), itemRows);
        frame::exec(db, itemsUpdateSql(numbers));

        const frame::Engine engine = frame::Database::engine(db);
        const int part = partItems(rateTexts.part);
        QStringList scoreColumns, scores, all, partSum;
        for (int n = 1; n <= kMaxItems; ++n) {
            scoreColumns << QString("a%1").arg(n);
            scores << frame::decimalSql(engine, itemColumn(n), 3);
            all << "COALESCE(" + itemColumn(n) + ", 0)";
            if (n <= part)
                partSum << "COALESCE(" + itemColumn(n) + ", 0)";
        }
        frame::exec(db, "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code, " +
                            scoreColumns.join(", ") + ", all_score, part_score) SELECT id, teacher_name, course_name, "
                            "class_code, " + scores.join(", ") + ", " + frame::decimalSql(engine, all.join(" + "), 3) +
                            ", " + frame::decimalSql(engine, partSum.join(" + "), 3) + " FROM " + kWorkScores +
                            " ORDER BY seq");
        frame::exec(db, "UPDATE eva_read_score SET end1 = " + frame::decimalSql(engine, "w.e1", 3) +
                            ", end2 = w.e2 FROM " + kWorkScores + " w WHERE w.e2 IS NOT NULL AND "
                            "eva_read_score.class_code = w.class_code AND eva_read_score.id = w.id AND "
                            "eva_read_score.course_name = w.course_name");
        for (const QString &table : {kWorkScores, kWorkItems})
            frame::exec(db, "DELETE FROM " + table);
    }
    tx.commit();
    return refused;
}

} // namespace

ComputeResult computer(const QSqlDatabase &db, const QString &classCode, class_teacher_mode mode,
                       const RateTexts &rates, const CodeWidths &widths)
{
    return computeClasses(db, {classCode}, mode, rates, widths).isEmpty() ? ComputeResult::Done
                                                                           : ComputeResult::NoTeachers;
}

SqlText scoreListSql(class_teacher_mode mode, int gradeLen, const QString &classText, const QString &course,
                     bool exactClass)
{
    QStringList cols{"teacher_name", "id", "course_name",
                     QString("substr(class_code, 1, %1) AS grade_code").arg(qMax(0, gradeLen)), "class_code"};
    for (int n = 1; n <= kMaxItems; ++n)
        cols << QString("a%1").arg(n);
    cols << "all_score" << "part_score";
    SqlText out;
    out.sql = "SELECT " + cols.join(", ") + " FROM eva_teacher_score WHERE ";
    if (exactClass) {
        out.sql += "class_code = ?";
        out.binds << classText.trimmed();
    } else {
        out.sql += "class_code LIKE ? ESCAPE '\\'";
        out.binds << frame::likePrefix(classText.trimmed()) + "%";
    }
    if (course.trimmed().isEmpty()) {
        out.sql += " AND " + mode.condition();
    } else {
        out.sql += " AND course_name = ?";
        out.binds << course.trimmed();
    }
    return out;
}

QStringList computeAll(const QSqlDatabase &db, class_teacher_mode mode, const RateTexts &rates, const CodeWidths &widths)
{
    const QStringList classes =
        frame::column(db, "SELECT DISTINCT class_code FROM eva_read_score WHERE " + mode.condition() + " ORDER BY class_code");
    QStringList messages;
    for (const QString &c : computeClasses(db, classes, mode, rates, widths))
        messages << noTeachersMessage(c.left(widths.gradeLen));
    return messages;
}

} // namespace evaluation
