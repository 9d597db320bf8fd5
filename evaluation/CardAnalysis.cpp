/*
 * Turns the stored answer cards of one class into per-teacher counts of A to D marks in
 * eva_read_score. analyse_cards reads the class-teacher roll and seeds a CardCounter with one row
 * per roll entry. It then feeds the counter every card's two result strings in card order and
 * writes each counter row through one prepared insert. CardCounter cuts each card by its
 * CardLayout and routes each group's marks to the rows of that group's number. CourseOrderFile
 * keeps the course order that fixedOrder uses in place of the marked numbers.
 */
#include "CardAnalysis.h"
#include "TeacherRole.h"
#include "frame/Database.h"
#include "frame/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

namespace evaluation {

// Sums every letter count of every item, so a card marking three items adds three; marked is not
// part of it.
int CountRow::total() const
{
    int sum = 0;
    for (const auto &item : marks)
        for (int n : item)
            sum += n;
    return sum;
}

// Seeds one row per roll entry in roll order; the roll itself is kept so fixed-order analysis can
// look teachers up by course.
CardCounter::CardCounter(const CardLayout &layout, const AnalysisOptions &options, const QList<ClassRollEntry> &roll)
    : m_layout(layout), m_options(options), m_roll(roll)
{
    for (const ClassRollEntry &e : roll) {
        CountRow row;
        row.id = e.id;
        row.teacherName = e.teacherName;
        row.courseName = e.courseName;
        m_rows << row;
    }
}

// Returns the id of the first roll entry teaching the course, or an empty text when none does,
// which count then skips as a blank number; entries without a course never match.
QString CardCounter::rollTeacherOf(const QString &course) const
{
    for (const ClassRollEntry &e : m_roll)
        if (e.courseName && *e.courseName == course)
            return e.id;
    return {};
}

// Searches the rows rather than the roll, so an unknown number added on an earlier card is known
// afterwards and gets no second row.
bool CardCounter::knows(const QString &number) const
{
    for (const CountRow &row : m_rows)
        if (row.id == number)
            return true;
    return false;
}

void CardCounter::count(const QString &number, const QString &items, bool classTeacherGroup)
{
    // A number made only of points, or an empty one such as a missing roll teacher, counts nothing
    // and adds no row.
    if (QString(number).remove(QChar('.')).isEmpty())
        return;
    if (!m_options.ignoreUnknownNumbers && !knows(number)) {
        CountRow row;
        row.id = number;
        if (classTeacherGroup)
            row.courseName = kClassTeacherCourse;
        m_rows << row;
    }
    // Items beyond the counted limit or beyond the text read are ignored: 15 items per group are
    // all counted, a 30-item group only its first 20.
    const int n = qMin(m_layout.countedItems(), int(items.size()));
    for (CountRow &row : m_rows) {
        // A row without a course is never counted into; an ordinary group feeds only rows whose
        // course is not the class teacher's, and the class-teacher group only rows whose course
        // is.
        if (row.id != number || !row.courseName)
            continue;
        if ((*row.courseName == kClassTeacherCourse) != classTeacherGroup)
            continue;
        for (int i = 0; i < n; ++i) {
            // Lower-case letters count like upper-case ones; any other character, such as a blank
            // or a point, leaves the item unmarked on this card.
            const int letter = QStringLiteral("ABCD").indexOf(items.at(i).toUpper());
            if (letter < 0)
                continue;
            ++row.marks[i][letter];
            ++row.marked[i];
        }
    }
}

void CardCounter::addCard(const QString &result_1, const QString &result_2)
{
    ++m_cards;
    const int idLen = m_layout.TeacherIDLen;
    const int groupLen = m_layout.GroupLen;
    int k = 0;
    // With the default layout (15 groups of 19, numbers of 4) ordinaryColumns is 267 and s runs 2,
    // 21, … 249, giving 14 ordinary groups k = 0..13; the number is columns s..s+3 and the 15
    // items follow it.
    for (int s = 2; s <= m_layout.ordinaryColumns(); s += groupLen, ++k) {
        QString number = result_2.mid(s - 1, idLen);
        if (m_options.fixedOrder) {
            if (k >= m_options.courseOrder.size())
                continue; // the order list names no course for this group
            number = rollTeacherOf(m_options.courseOrder.at(k));
        }
        count(number, result_2.mid(s - 1 + idLen, m_layout.itemsPerGroup()), false);
        // Stops after one group when the group length is not positive, since s would otherwise
        // never grow.
        if (groupLen <= 0)
            break;
    }
    // The class teacher's group comes in result_1 on its own, number first and then its items.
    const QString number = m_options.fixedOrder ? rollTeacherOf(kClassTeacherCourse) : result_1.left(idLen);
    count(number, result_1.mid(idLen, m_layout.itemsPerGroup()), true);
}

namespace {

QVariant optionalText(const std::optional<QString> &text)
{
    // An absent text is bound as a typed null string rather than as an empty text.
    return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<QString> textOrNull(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

QVariant countOrNull(int n)
{
    // A zero count is stored as NULL, not 0.
    return n > 0 ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

QString insertCountsSql()
{
    // Columns are id, class_code, teacher_name, course_name, then for each item n the columns
    // xna..xnd and xn, then all_score: 105 in all, in the order analyse_cards binds its values.
    QStringList cols{"id", "class_code", "teacher_name", "course_name"};
    for (int n = 1; n <= kMaxItems; ++n) {
        for (const char letter : {'a', 'b', 'c', 'd'})
            cols << QString("x%1%2").arg(n).arg(QChar(letter));
        cols << QString("x%1").arg(n);
    }
    cols << "all_score";
    return "INSERT INTO eva_read_score (" + cols.join(",") + ") VALUES (" +
           QStringList(cols.size(), QStringLiteral("?")).join(",") + ")";
}

} // namespace

AnalysisResult analyse_cards(const QSqlDatabase &db, const QString &classCode, const CardLayout &layout,
                             const AnalysisOptions &options)
{
    const QString c = classCode.trimmed();
    frame::Transaction tx(db);
    // Old counts are removed first, so a class refused for lacking a roll is left with none.
    frame::exec(db, "DELETE FROM eva_read_score WHERE class_code = ?", {c});

    QList<ClassRollEntry> roll;
    // A class-teacher roll generated earlier may hold a teacher's class twice; he gets one counts row.
    QSqlQuery r = frame::exec(db,
                              "SELECT DISTINCT id, teacher_name, course_name FROM eva_class_teacher WHERE class_code = ? "
                              "ORDER BY id, course_name",
                              {c});
    while (r.next())
        roll << ClassRollEntry{r.value(0).toString(), r.value(1).toString(), textOrNull(r.value(2))};
    if (roll.isEmpty()) {
        // Commits the deletion before refusing.
        tx.commit();
        return AnalysisResult::NoClassRoll;
    }

    CardCounter counter(layout, options, roll);
    QSqlQuery cards = frame::exec(db, "SELECT result_1, result_2 FROM eva_read_answer WHERE class_code = ? ORDER BY id", {c});
    // Card order only decides where rows of unknown numbers are appended; the counts themselves do
    // not depend on it.
    while (cards.next())
        counter.addCard(cards.value(0).toString(), cards.value(1).toString());

    QSqlQuery insert(db);
    const QString sql = insertCountsSql();
    if (!insert.prepare(sql))
        throw frame::DbError(insert.lastError().text(), sql);
    for (const CountRow &row : counter.rows()) {
        insert.addBindValue(row.id);
        insert.addBindValue(c);
        insert.addBindValue(optionalText(row.teacherName));
        insert.addBindValue(optionalText(row.courseName));
        for (int i = 0; i < kMaxItems; ++i) {
            for (int letter = 0; letter < 4; ++letter)
                insert.addBindValue(countOrNull(row.marks[i][letter]));
            insert.addBindValue(countOrNull(row.marked[i]));
        }
        // The total is set once the class has a card, for every row.
        insert.addBindValue(counter.cards() > 0 ? QVariant(row.total()) : QVariant(QMetaType(QMetaType::Int)));
        if (!insert.exec())
            throw frame::DbError(insert.lastError().text(), sql);
    }
    tx.commit();
    return AnalysisResult::Done;
}

QStringList CourseOrderFile::defaultOrder()
{
    // Fifteen names: fourteen ordinary courses, then the class teacher's, one per group of the
    // default 15-group card.
    return {"语文", "数学", "英语", "物理", "化学", "政治", "生物", "历史",
            "地理", "信息", "体育", "音乐", "美术", "劳技", "班主任"};
}

QStringList CourseOrderFile::load(const QString &path, int groupNum)
{
    const frame::IniFile ini(path);
    QStringList out;
    // Always returns groupNum texts, in group order.
    for (int k = 0; k < groupNum; ++k)
        out << ini.readString("Course", "Course" + QString::number(k));
    return out;
}

bool CourseOrderFile::save(const QString &path, const QStringList &courses)
{
    frame::IniFile ini(path);
    // Stops at the first write that fails; keys written before it stay written.
    for (int k = 0; k < courses.size(); ++k)
        if (!ini.writeString("Course", "Course" + QString::number(k), courses.at(k)))
            return false;
    return true;
}

} // namespace evaluation
