#include "ScoreComputation.h"
#include "frame/Database.h"
#include "students/StudCodeLayout.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace evaluation {

CodeWidths programCodeWidths()
{
    const students::StudCodeLayout &layout = students::code_layout();
    return {layout.grade_end, layout.ClassLen()};
}

bool teachesClass(const QString &classList, const QString &gradeCode, const QString &classCode, int classLen)
{
    if (classLen <= 0)
        return false;
    const QString list = classList.trimmed();
    const int pieces = int(list.size()) / classLen;
    for (int b = 0; b < pieces; ++b)
        if (gradeCode + list.mid(b * classLen, classLen) == classCode)
            return true;
    return false;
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

Milli itemScore(const std::array<int, 4> &counts, Milli fullScore, const std::array<qint64, 4> &rates, Milli *end1,
                int *end2)
{
    // Sums in hundred-thousandths: count * (fullScore / 1000) * rate / 100.
    __int128 sum = 0;
    int marks = 0;
    const bool whole = fullScore % 1000 == 0;
    for (int k = 0; k < 4; ++k) {
        const __int128 exact = __int128(counts[k]) * fullScore * rates[k];
        sum += whole ? (exact / 100000) * 100000 : exact;
        marks += counts[k];
    }
    const int divisor = marks == 0 ? 1000 : marks;
    if (end1)
        *end1 = divideRounded(sum, 100);
    if (end2)
        *end2 = divisor;
    return divideRounded(sum, __int128(divisor) * 100);
}

QString noTeachersMessage(const QString &gradeCode)
{
    return gradeCode + QStringLiteral("年级：选择的教师列表为空！此班不能继续！");
}

namespace {

struct Teacher {
    QString id, name, course;
};

struct Item {
    int number = 0;
    Milli fullScore = 0;
};

QString countColumn(int n, char letter)
{
    return QString("x%1%2").arg(n).arg(QChar(letter));
}

} // namespace

ComputeResult computer(const QSqlDatabase &db, const QString &classCode, class_teacher_mode mode,
                       const RateTexts &rateTexts, const CodeWidths &widths)
{
    const QString c = classCode.trimmed();
    const QString g = c.left(widths.gradeLen);
    const std::array<qint64, 4> rates = ratesOf(rateTexts);
    const int part = partItems(rateTexts.part);

    frame::Transaction tx(db);
    QSqlQuery t = frame::exec(db,
                              "SELECT id, teacher_name, course_name, class_code FROM eva_teacher_list "
                              "WHERE grade_code = ? AND " + mode.condition(),
                              {g});
    QList<Teacher> teachers;
    bool anyTeacher = false;
    while (t.next()) {
        anyTeacher = true;
        if (!teachesClass(t.value(3).toString(), g, c, widths.classLen))
            continue;
        const Teacher teacher{t.value(0).toString().trimmed(), t.value(1).toString().trimmed(),
                              t.value(2).toString().trimmed()};
        const bool seen = std::any_of(teachers.cbegin(), teachers.cend(), [&](const Teacher &o) {
            return o.id == teacher.id && o.course == teacher.course;
        });
        if (!seen)
            teachers << teacher;
    }
    if (!anyTeacher)
        return ComputeResult::NoTeachers;

    frame::exec(db, "DELETE FROM eva_teacher_score WHERE class_code = ? AND " + mode.condition(), {c});

    QHash<QString, QList<Item>> standards;
    QSqlQuery s = frame::exec(db, "SELECT course_name, id, score FROM eva_score_stand WHERE grade_code = ?", {g});
    while (s.next()) {
        bool ok = false;
        const int n = s.value(1).toString().trimmed().toInt(&ok);
        Item item{n, 0};
        // Items the counts cannot hold, and scores that are no number, are left out.
        if (!ok || n < 1 || n > kMaxItems || !toMilli(s.value(2), &item.fullScore))
            continue;
        standards[s.value(0).toString().trimmed()] << item;
    }

    QHash<QString, std::array<std::array<int, 4>, kMaxItems>> counts;
    QSqlQuery r = frame::exec(db, "SELECT * FROM eva_read_score WHERE class_code = ?", {c});
    const QSqlRecord rec = r.record();
    while (r.next()) {
        const QString key = r.value("id").toString() + QChar(0) + r.value("course_name").toString();
        if (counts.contains(key))
            continue;
        std::array<std::array<int, 4>, kMaxItems> row{};
        for (int n = 1; n <= kMaxItems; ++n)
            for (int k = 0; k < 4; ++k)
                row[n - 1][k] = r.value(countColumn(n, "abcd"[k])).toInt();
        counts.insert(key, row);
    }

    QStringList cols{"id", "teacher_name", "course_name", "class_code"};
    for (int n = 1; n <= kMaxItems; ++n)
        cols << QString("a%1").arg(n);
    cols << "all_score" << "part_score";
    const QString insertSql = "INSERT INTO eva_teacher_score (" + cols.join(",") + ") VALUES (" +
                              QStringList(cols.size(), "?").join(",") + ")";

    for (const Teacher &teacher : teachers) {
        const QList<Item> items = standards.value(teacher.course);
        if (items.isEmpty())
            continue;
        const QString key = teacher.id + QChar(0) + teacher.course;
        const bool hasCounts = counts.contains(key);
        const auto row = counts.value(key);
        std::array<std::optional<Milli>, kMaxItems> scores{};
        Milli end1 = 0;
        int end2 = 0;
        for (const Item &item : items)
            scores[item.number - 1] = hasCounts ? itemScore(row[item.number - 1], item.fullScore, rates, &end1, &end2) : 0;

        QVariantList binds{teacher.id, teacher.name, teacher.course, c};
        Milli all = 0, partSum = 0;
        for (int n = 1; n <= kMaxItems; ++n) {
            const Milli v = scores[n - 1].value_or(0);
            binds << (scores[n - 1] ? QVariant(milliText(v)) : QVariant(QMetaType(QMetaType::QString)));
            all += v;
            if (n <= part)
                partSum += v;
        }
        binds << milliText(all) << milliText(partSum);
        frame::exec(db, insertSql, binds);
        if (hasCounts)
            frame::exec(db,
                        "UPDATE eva_read_score SET end1 = ?, end2 = ? WHERE id = ? AND class_code = ? AND course_name = ?",
                        {milliText(end1), end2, teacher.id, c, teacher.course});
    }
    tx.commit();
    return ComputeResult::Done;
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
    QStringList messages;
    const QStringList classes =
        frame::column(db, "SELECT DISTINCT class_code FROM eva_read_score WHERE " + mode.condition() + " ORDER BY class_code");
    for (const QString &c : classes)
        if (computer(db, c, mode, rates, widths) == ComputeResult::NoTeachers)
            messages << noTeachersMessage(c.trimmed().left(widths.gradeLen));
    return messages;
}

} // namespace evaluation
