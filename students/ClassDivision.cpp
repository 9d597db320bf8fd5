/*
 * Groups and divides a grade's staged new students in xj_new_student_info. Grouping marks the
 * best-scored ungrouped students with a one-character marker. Division ranks one group, optionally
 * per sex, and deals the ranked ids round the listed classes with dealPosition. It then renumbers
 * every staged row of those classes by score and writes the classes' head counts into
 * xj_class_info. divide repeats check and throws on a refusal; all of its writes run inside one
 * frame::Transaction committed at the end.
 */
#include "ClassDivision.h"
#include "ClassList.h"
#include "SerialWalk.h"

#include "frame/Database.h"
#include "frame/TextChecks.h"

#include <QHash>
#include <QSqlQuery>

namespace students {

int dealPosition(int rank, int n)
{
    // Block b = rank / n shifts the start by b positions. With n = 3, ranks 0-2 go to positions
    // 0,1,2, ranks 3-5 to 1,2,0 and ranks 6-8 to 2,0,1. n must be nonzero.
    return (rank / n + rank) % n;
}

namespace {

const QString kOrdinary = QStringLiteral("(flag_group IS NULL OR flag_group = '')");

// An empty marker means the ordinary group (flag_group NULL or empty) and adds no bind; otherwise
// the marker is appended to binds, so callers must push earlier binds, such as the grade, first to
// keep placeholder order.
QString groupCondition(const QString &marker, QVariantList &binds)
{
    if (marker.isEmpty())
        return kOrdinary;
    binds << marker;
    return QStringLiteral("flag_group = ?");
}

} // namespace

int ClassDivision::groupCount(const QString &grade, const QString &marker) const
{
    QVariantList binds{grade.trimmed()};
    const QString where = groupCondition(marker, binds);
    return frame::scalar(m_db, "SELECT COUNT(*) FROM xj_new_student_info WHERE grade_code = ? AND " + where, binds)
        .toInt();
}

Refused ClassDivision::checkGrouping(const QString &grade, const QString &marker, const QString &countText)
{
    const QString caption = QStringLiteral("错误");
    if (grade.trimmed().isEmpty())
        return refusal(QStringLiteral("年级代码不能为空！"), "ed_grade_code", caption);
    if (marker.trimmed().isEmpty())
        return refusal(QStringLiteral("组标志不能为空！"), "cmb_kindcode", caption);
    if (countText.trimmed().isEmpty())
        return refusal(QStringLiteral("人数不能为空！"), "ed_count", caption);
    // A nonempty count text that parseCount rejects gets its own message, distinct from a missing
    // count.
    if (!parseCount(countText))
        return refusal(QStringLiteral("输入人数错误！"), "ed_count", caption);
    return std::nullopt;
}

Refused ClassDivision::groupBest(const QString &grade, const QString &marker, const QString &countText, int *marked)
{
    if (Refused r = checkGrouping(grade, marker, countText))
        return r;
    const int n = *parseCount(countText);
    QList<qint64> ids;
    QSqlQuery q = frame::exec(m_db,
                              "SELECT id FROM xj_new_student_info WHERE " + kOrdinary
                                  + " AND grade_code = ? ORDER BY all_score DESC NULLS LAST, stud_status, id",
                              {grade.trimmed()});
    // The query returns every ordinary student of the grade, best first with NULL scores last;
    // only the first n ids are taken, or fewer when the grade has fewer.
    while (ids.size() < n && q.next())
        ids << q.value(0).toLongLong();
    QStringList markers;
    // Only the marker's first character is stored, one copy per chosen id.
    for (int i = 0; i < ids.size(); ++i)
        markers << marker.trimmed().left(1);
    writeByIds(m_db, SerialTable::Intake, "flag_group", ids, markers);
    if (marked)
        *marked = int(ids.size());
    return std::nullopt;
}

QStringList ClassDivision::classNumbers(const QString &list) const
{
    return cutClassList(list, m_layout.ClassLen());
}

Refused ClassDivision::check(const DivisionRequest &r) const
{
    const QString caption = QStringLiteral("错误");
    const int width = m_layout.ClassLen();
    if (r.grade.trimmed().isEmpty())
        return refusal(QStringLiteral("年级代码不能为空！"), "ed3_grade_code", caption);
    if (r.classCount.trimmed().isEmpty())
        return refusal(QStringLiteral("班级个数不能为空！"), "ed3_class_count", caption);
    const QString list = r.classList.trimmed();
    if (list.isEmpty())
        return refusal(QStringLiteral("请输入班级编号！"), "ed3_class_code", caption);
    // The run must cut evenly into class numbers; a zero or negative ClassLen is refused here
    // rather than used as a divisor below.
    if (width <= 0 || list.size() % width != 0)
        return refusal(QStringLiteral("班级编号有错误，请重新输入！"), "ed3_class_code", caption);
    // The class numbers are typed run together; a list that gives another number
    // of classes than the count (class codes typed with a separator, a number too
    // many) would divide into classes the clerk did not ask for.
    const int listed = int(list.size() / width);
    if (parseCount(r.classCount) != listed)
        return refusal(QStringLiteral("班级代码中有%1个班号（每个班号%2位，连续输入），与分班个数%3不符，请重新输入！")
                           .arg(listed)
                           .arg(width)
                           .arg(r.classCount.trimmed()),
                       "ed3_class_code", caption);
    if (r.partialBasis && r.partialScores.isEmpty())
        return refusal(QStringLiteral("请选择部分成绩！"), "rb3_part");
    if (r.bySex) {
        const QString boys = r.boyOrder.trimmed(), girls = r.girlOrder.trimmed();
        if (boys.isEmpty() || girls.isEmpty())
            return refusal(QStringLiteral("请输入男女生分班顺序！"), boys.isEmpty() ? "ed3_boy" : "ed3_girl", caption);
        if (boys.size() % width != 0)
            return refusal(QStringLiteral("男生班级编号有错误，请重新输入！"), "ed3_boy", caption);
        if (girls.size() % width != 0)
            return refusal(QStringLiteral("女生班级编号有错误，请重新输入！"), "ed3_girl", caption);
        // Each order must name exactly the listed classes: a class outside the
        // list would leave its students unnumbered and uncounted.
        QStringList classes = classNumbers(list), boyClasses = classNumbers(boys), girlClasses = classNumbers(girls);
        classes.sort();
        boyClasses.sort();
        girlClasses.sort();
        // After sorting, each order must equal the list element for element, so repeats count too;
        // a list naming a class twice is refused even when both orders repeat it the same way.
        if (boyClasses != classes || girlClasses != classes || classes.removeDuplicates() > 0)
            return refusal(QStringLiteral("男生或女生的班级编号输入有误，请检查后重新输入！"), "ed3_boy", caption);
    }
    return std::nullopt;
}

bool ClassDivision::classesHoldStudents(const DivisionRequest &r) const
{
    // The codes are the grade code plus each cut number; a list that cannot be cut gives none, and
    // the answer is false with no query.
    const QStringList codes = classCodesOf(r.grade.trimmed(), r.classList, m_layout.ClassLen());
    if (codes.isEmpty())
        return false;
    QStringList marks;
    QVariantList binds;
    for (const QString &c : codes) {
        marks << "?";
        binds << c;
    }
    return frame::scalar(m_db,
                         "SELECT COUNT(*) FROM xj_new_student_info WHERE class_code IN (" + marks.join(", ") + ")",
                         binds)
               .toInt()
        > 0;
}

QList<qint64> ClassDivision::ranked(const DivisionRequest &r, const QString &sex) const
{
    QVariantList binds{r.grade.trimmed()};
    QString sql = "SELECT id FROM xj_new_student_info WHERE grade_code = ? AND " + groupCondition(r.marker, binds);
    if (!sex.isEmpty()) {
        sql += " AND stud_sex = ?";
        binds << sex;
    }
    // A marked group is always ranked by the total, whatever the basis.
    QString basis = "all_score";
    // Partial scores are summed with a missing score counted as 0, and only numbers 1 to 7 are
    // used: ticking 1 and 3 gives (COALESCE(score1, 0) + COALESCE(score3, 0)).
    if (r.partialBasis && r.marker.isEmpty()) {
        QStringList parts;
        for (int n : r.partialScores)
            if (n >= 1 && n <= 7)
                parts << QString("COALESCE(score%1, 0)").arg(n);
        basis = "(" + parts.join(" + ") + ")";
    }
    sql += " ORDER BY " + basis + " DESC NULLS LAST, stud_status, id";
    QList<qint64> ids;
    QSqlQuery q = frame::exec(m_db, sql, binds);
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

void ClassDivision::divide(const DivisionRequest &r)
{
    if (check(r))
        throw frame::DbError(QStringLiteral("分班条件有误"), {});
    const QString grade = r.grade.trimmed();
    const QStringList classes = classNumbers(r.classList);
    const int n = int(classes.size());

    frame::Transaction tx(m_db);
    const auto deal = [&](const QList<qint64> &ids, const QStringList &order) {
        QStringList codes;
        codes.reserve(ids.size());
        // In the bySex case each order holds exactly the listed classes (check ensures it), so n
        // indexes either order; each code is the grade plus the dealt number.
        for (int rank = 0; rank < ids.size(); ++rank)
            codes << grade + order[dealPosition(rank, n)];
        updateByIds(m_db, SerialTable::Intake, "class_code", ids, codes);
    };
    if (r.bySex) {
        deal(ranked(r, QStringLiteral("男")), classNumbers(r.boyOrder));
        deal(ranked(r, QStringLiteral("女")), classNumbers(r.girlOrder));
    } else {
        deal(ranked(r, {}), classes);
    }

    // Numbering covers every staged row of a listed class, whatever its group.
    QStringList classCodes, marks;
    for (const QString &number : classes)
        if (!classCodes.contains(grade + number)) {
            classCodes << grade + number;
            marks << QStringLiteral("?");
        }
    QHash<QString, QList<qint64>> idsOfClass;
    {
        // Every staged row now in a listed class is read, including rows of other groups that
        // already held that code; within a class the best score comes first.
        QSqlQuery q = frame::exec(m_db,
                                  "SELECT id, class_code FROM xj_new_student_info WHERE class_code IN ("
                                      + marks.join(", ") + ") ORDER BY class_code, all_score DESC NULLS LAST, "
                                      "stud_status, id",
                                  QVariantList(classCodes.cbegin(), classCodes.cend()));
        while (q.next())
            idsOfClass[q.value(1).toString()] << q.value(0).toLongLong();
    }
    QList<qint64> numbered;
    QStringList studCodes;
    for (const QString &classCode : classCodes) {
        const QList<qint64> &ids = idsOfClass[classCode];
        // A class too large for its serials would not fit the code column.
        if ((classCode + frame::zero_pad(ids.size(), m_layout.studCodeLen())).size() > kMaxStudCodeLen)
            throw frame::DbError(QStringLiteral("班级%1有%2名学生，学号将超过%3位，不能分班！")
                                     .arg(classCode)
                                     .arg(ids.size())
                                     .arg(kMaxStudCodeLen),
                                 {});
        for (int i = 0; i < ids.size(); ++i) {
            numbered << ids[i];
            // Serials start at 1 in score order: with studCodeLen 2, the third-best student of
            // class 010203 gets 010203 + "03".
            studCodes << classCode + frame::zero_pad(i + 1, m_layout.studCodeLen());
        }
    }
    updateByIds(m_db, SerialTable::Intake, "stud_code", numbered, studCodes);

    // Head counts: the class keeps its name and head teacher; a class not listed yet is added.
    QStringList counted;
    QVariantList binds;
    for (const QString &classCode : classCodes) {
        // The cast gives the VALUES list an integer count column; binds pair code and count in
        // placeholder order.
        counted << QStringLiteral("(?, CAST(? AS INTEGER))");
        binds << classCode << int(idsOfClass[classCode].size());
    }
    const QString heads = "(VALUES " + counted.join(", ") + ") AS v";
    frame::exec(m_db, "UPDATE xj_class_info SET class_prsnum = v.column2 FROM " + heads
                          + " WHERE xj_class_info.class_code = v.column1", binds);
    // The update runs first, so NOT EXISTS here picks only codes that had no row; grade is bound
    // before the pairs because its ? precedes the VALUES list.
    frame::exec(m_db, "INSERT INTO xj_class_info (class_code, grade_code, class_prsnum) SELECT v.column1, ?, v.column2 "
                      "FROM " + heads + " WHERE NOT EXISTS (SELECT 1 FROM xj_class_info c WHERE c.class_code = v.column1)",
                QVariantList{grade} + binds);
    tx.commit();
}

} // namespace students
