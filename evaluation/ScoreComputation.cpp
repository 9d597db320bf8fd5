#include "ScoreComputation.h"
#include "ItemScores.h"
#include "frame/Database.h"
#include "frame/InsertRows.h"
#include "frame/RowReading.h"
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

// Work table of one computation, on the program's own connection: the sums of
// each computed teacher's highest item, to be written to his counts row.
const QString kWorkEnds = QStringLiteral("eva_work_end");
const QString kLetters = QStringLiteral("abcd");

struct Teacher {
    QString id, name, course;
};

struct Item {
    int number = 0;
    Milli fullScore = 0;
};

// One teacher of one computed class, with the items of his grade and course.
struct WorkRow {
    QString classCode, id, name, course;
    qsizetype items = 0;
};

void prepareWorkTable(const QSqlDatabase &db)
{
    // Made once per connection and emptied after each computation, inside its
    // transaction: a failed one leaves neither table nor rows behind.
    frame::exec(db, "CREATE TEMP TABLE IF NOT EXISTS " + kWorkEnds +
                        " (class_code TEXT, id TEXT, course_name TEXT, e1 BIGINT, e2 BIGINT)");
}

QString placeholders(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(", "); }

// Keys of the counts rows: class, teacher and course as stored.
struct CountsKey {
    QString classCode, id, course;
    bool operator==(const CountsKey &) const = default;
};
size_t qHash(const CountsKey &key, size_t seed = 0) { return qHashMulti(seed, key.classCode, key.id, key.course); }

// The marks on a counts row (its columns from the fourth on, in item order).
MarkCounts marksOf(const frame::RowValues &row, const QList<int> &numbers, const CountsKey &key)
{
    MarkCounts counts{};
    int at = 3;
    for (const int n : numbers)
        for (qint64 &count : counts[n]) {
            bool ok = false;
            count = row.whole(at++, &ok);
            if (!ok)
                throw frame::DbError(QStringLiteral("班级%1教师%2的测评计数不是整数，请重新统计此班的读卡结果。")
                                         .arg(key.classCode, key.id),
                                     QString());
        }
    return counts;
}

// The counts rows of the classes and courses; an empty count is 0.
QHash<CountsKey, MarkCounts> readMarkCounts(const QSqlDatabase &db, const QVariantList &classBinds,
                                            const QStringList &courses, const QList<int> &numbers)
{
    QStringList columns{"class_code", "id", "course_name"};
    for (const int n : numbers)
        for (const QChar letter : kLetters)
            columns << QString("x%1%2").arg(n).arg(letter);
    QVariantList binds = classBinds;
    for (const QString &course : courses)
        binds << course;
    QHash<CountsKey, MarkCounts> out;
    frame::forEachRow(db,
                      "SELECT " + columns.join(", ") + " FROM eva_read_score WHERE class_code IN (" +
                          placeholders(classBinds.size()) + ") AND course_name IN (" + placeholders(courses.size()) + ")",
                      binds, [&](const frame::RowValues &row) {
                          CountsKey key{row.text(0), row.text(1), row.text(2)};
                          if (!out.contains(key)) // a second row of the same teacher: the first one counts
                              out.insert(key, marksOf(row, numbers, key));
                      });
    return out;
}

// The classes of one role computed in one transaction; returns the classes
// refused for a grade without teachers of the role. A teacher without a
// counts row has no marks; the sums of his highest item go to his counts
// row's end1 and end2.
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
    const QString inGrades = "grade_code IN (" + placeholders(gradeBinds.size()) + ")";

    frame::Transaction tx(db);
    // The roll of each grade, in the roll's order, each teacher with the classes he teaches.
    QHash<QString, QList<std::pair<Teacher, QStringList>>> roll; // grade -> teacher and classes
    QStringList rollCourses;
    frame::forEachRow(db,
                      "SELECT grade_code, id, teacher_name, course_name, class_code FROM eva_teacher_list WHERE " +
                          inGrades + " AND " + mode.condition(),
                      gradeBinds, [&](const frame::RowValues &t) {
                          const QString g = t.text(0);
                          const Teacher teacher{t.text(1).trimmed(), t.text(2).trimmed(), t.text(3).trimmed()};
                          if (!rollCourses.contains(teacher.course))
                              rollCourses << teacher.course;
                          roll[g].append({teacher, taughtClasses(t.text(4), g, widths.classLen)});
                      });

    // The items of each grade and course of the roll (a course stored with
    // blanks around it holds its name, so the filter lets it through); numbers
    // the counts cannot hold, and scores that are no number, are left out.
    QHash<QString, QList<Item>> standards; // grade + NUL + course -> items
    if (!rollCourses.isEmpty()) {
        QStringList holds;
        QVariantList binds = gradeBinds;
        for (const QString &course : rollCourses) {
            holds << "course_name LIKE ? ESCAPE '\\'";
            binds << "%" + frame::likePrefix(course) + "%";
        }
        frame::forEachRow(db,
                          "SELECT grade_code, course_name, id, score FROM eva_score_stand WHERE " + inGrades + " AND (" +
                              holds.join(" OR ") + ")",
                          binds, [&](const frame::RowValues &s) {
                              bool ok = false;
                              const int n = s.text(2).trimmed().toInt(&ok);
                              Item item{n, 0};
                              if (!ok || n < 1 || n > kMaxItems || !toMilli(s.value(3), &item.fullScore))
                                  return;
                              QList<Item> &items = standards[s.text(0) + QChar(0) + s.text(1).trimmed()];
                              // Two rows of one number ("1" and "01"): the later one counts.
                              const auto same =
                                  std::find_if(items.begin(), items.end(), [&](const Item &o) { return o.number == n; });
                              if (same != items.end())
                                  *same = item;
                              else
                                  items << item;
                          });
    }

    const std::array<qint64, 4> rates = ratesOf(rateTexts);
    QStringList refused, computed, courses;
    QList<WorkRow> workRows;
    QList<ItemWorths> worths;
    QHash<QString, qsizetype> worthsOf; // grade + NUL + course -> its items in worths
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
            auto found = worthsOf.constFind(key);
            if (found == worthsOf.cend()) {
                ItemWorths row;
                for (const Item &item : items) {
                    addItemWorth(row, item.number, item.fullScore, rates);
                    if (!numbers.contains(item.number))
                        numbers.insert(std::lower_bound(numbers.begin(), numbers.end(), item.number), item.number);
                }
                worths << row;
                found = worthsOf.insert(key, worths.size() - 1);
            }
            if (!courses.contains(teacher.course))
                courses << teacher.course;
            workRows << WorkRow{c, teacher.id, teacher.name, teacher.course, found.value()};
        }
    }
    if (computed.isEmpty())
        return refused;

    QVariantList classBinds;
    for (const QString &c : computed)
        classBinds << c;
    frame::exec(db, "DELETE FROM eva_teacher_score WHERE class_code IN (" + placeholders(classBinds.size()) + ") AND " +
                        mode.condition(),
                classBinds);

    if (!workRows.isEmpty()) {
        const QHash<CountsKey, MarkCounts> counts = readMarkCounts(db, classBinds, courses, numbers);
        const int part = partItems(rateTexts.part);
        const MarkCounts none{};
        QList<QVariantList> scoreRows, endRows;
        scoreRows.reserve(workRows.size());
        for (const WorkRow &row : workRows) {
            const auto read = counts.constFind(CountsKey{row.classCode, row.id, row.course});
            const MarkCounts &marks = read == counts.cend() ? none : read.value();
            const TeacherScores scores = scoreTeacher(worths[row.items], marks, part);
            QVariantList out{row.id, row.name, row.course, row.classCode};
            for (int n = 1; n <= kMaxItems; ++n)
                out << (scores.items[n] ? QVariant(milliText(*scores.items[n])) : QVariant());
            out << milliText(scores.all) << milliText(scores.part);
            scoreRows << out;
            if (read != counts.cend())
                endRows << QVariantList{row.classCode, row.id, row.course, scores.end1, scores.end2};
        }
        QStringList scoreColumns{"id", "teacher_name", "course_name", "class_code"};
        for (int n = 1; n <= kMaxItems; ++n)
            scoreColumns << QString("a%1").arg(n);
        frame::insertRows(db, "eva_teacher_score", scoreColumns << "all_score" << "part_score", scoreRows);

        if (!endRows.isEmpty()) {
            prepareWorkTable(db);
            frame::insertRows(db, kWorkEnds, {"class_code", "id", "course_name", "e1", "e2"}, endRows);
            // A row already holding its sums is left alone (a server would write a new version of it).
            const QString end1 = frame::decimalSql(frame::Database::engine(db), "w.e1", 3);
            frame::exec(db, "UPDATE eva_read_score SET end1 = " + end1 + ", end2 = w.e2 FROM " + kWorkEnds +
                                " w WHERE eva_read_score.class_code = w.class_code AND eva_read_score.id = w.id AND "
                                "eva_read_score.course_name = w.course_name AND (eva_read_score.end1 IS DISTINCT FROM " +
                                end1 + " OR eva_read_score.end2 IS DISTINCT FROM w.e2)");
            frame::exec(db, "DELETE FROM " + kWorkEnds);
        }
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
