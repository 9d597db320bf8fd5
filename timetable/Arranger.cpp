/*
 * Fills one grade's timetable grid from its teaching plan. load reads everything into memory in
 * one transaction: the week's shape, the plan rows, this grade's class and teacher grids, what
 * other grades occupy, and the limit rules. run applies five steps in order: double lessons,
 * half-day-only courses, pairs two days apart, each teacher's classes back to back, and finally
 * every empty cell. All draws come from the seeded random source, and each grid row marks the
 * slots it changed. save writes only those slots, subtracts the placed lessons from the plan in
 * one transaction, and then clears the marks. arrange_grade chains load, run and save.
 */
#include "Arranger.h"
#include "GridOps.h"

#include "frame/Database.h"

#include <algorithm>

namespace timetable {

using frame::exec;

namespace {

const QString kMorning = QStringLiteral("上午");
const QString kAfternoon = QStringLiteral("下午");
const QString kOnly = QStringLiteral("只可以");
const QString kNot = QStringLiteral("不可以");

// NULL becomes nullopt, so a missing priority or total stays distinct from 0.
std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Column names are listed for every slot in allSlots() order, with each slot's columns in the
// order given. load reads column 1 + 2·s as slot s, which relies on allSlots() yielding slots in
// slot-index order.
QString slotColumns(const QList<QString (*)(const Slot &)> &columnsOfSlot)
{
    QStringList cols;
    for (const Slot &s : allSlots())
        for (auto column : columnsOfSlot)
            cols << column(s);
    return cols.join(", ");
}

// One of the two columns a grid keeps for every slot, with the row's values.
struct SlotColumn {
    QString (*name)(const Slot &);
    const std::array<QString, kSlotCount> &values;
};

// Writes only the slots of a grid row that the run changed. The table and the
// key condition are fixed texts of the caller; every value is bound.
void updateChangedSlots(const QSqlDatabase &db, const char *table, const char *keyCondition, const QVariantList &keys,
                        const SlotSet &changed, const SlotColumn &first, const SlotColumn &second)
{
    if (changed.none())
        return;
    QStringList sets;
    QVariantList binds;
    for (int s = 0; s < kSlotCount; ++s) {
        if (!changed.test(s))
            continue;
        // This inverts slotIndex with hours as the major part: hour s / kMaxDays + 1 and day s %
        // kMaxDays + 1.
        const Slot slot{s / kMaxDays + 1, s % kMaxDays + 1};
        sets << first.name(slot) + " = ?" << second.name(slot) + " = ?";
        binds << first.values[s] << second.values[s];
    }
    // The SET values are bound first and the key values after them, matching the order of the
    // placeholders.
    exec(db, QString("UPDATE ") + table + " SET " + sets.join(", ") + " WHERE " + keyCondition, binds + keys);
}

// Main courses come before minor ones, then anything else, then no type.
int typeRank(const QString &type)
{
    // isNull, not isEmpty, is tested, so a NULL type ranks after every text, including an empty
    // one, which ranks 2.
    if (type.isNull())
        return 3;
    if (type == QStringLiteral("主课"))
        return 0;
    if (type == QStringLiteral("副课"))
        return 1;
    return 2;
}

// Runs a query and hands over its rows; the result is gone before the next
// statement, as the PostgreSQL driver wants.
template <class F>
void forEachRow(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, F row)
{
    QSqlQuery q = exec(db, sql, binds);
    while (q.next())
        row(q);
}

// The range is inclusive and empty when from > to; range(2, 0), for example, arises for a one-day
// week.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int v = from; v <= to; ++v)
        out.push_back(v);
    return out;
}

// Second pass of step 4: the days that get no extra lesson, by how many lessons
// the week's first pass leaves over.
bool passedOverInSecondRound(int surplus, int day)
{
    // Example: 7 lessons in a 5-day week leave a surplus of 2. The second round skips days 2, 3
    // and 5, so days 1 and 4 get the two extra lessons. Any other surplus skips no day, and days
    // above 5 are never skipped.
    switch (surplus) {
    case 4:
        return day == 3;
    case 3:
        return day == 2 || day == 4;
    case 2:
        return day == 2 || day == 3 || day == 5;
    case 1:
        return day == 1 || day == 2 || day == 4 || day == 5;
    default:
        return false;
    }
}

} // namespace

// The seed fixes every draw, so the same seed and data give the same timetable.
Arranger::Arranger(QString grade, std::uint64_t seed) : m_grade(std::move(grade)), m_random(seed) {}

void Arranger::load(const QSqlDatabase &db)
{
    // Every read below happens inside this one transaction.
    frame::Transaction tx(db);
    // A grade's first run finds no grid rows yet; every step needs them.
    prepare_grid_rows(db);

    forEachRow(db, "SELECT week_day, day_hour, am_hour FROM pk_course_time WHERE grade_name = ?", {m_grade},
               [&](const QSqlQuery &q) {
                   // Only the first pk_course_time row counts. Its values are clamped to the
                   // grid's limits, and the morning can never be longer than the day.
                   if (m_week)
                       return;
                   Week w;
                   w.days = std::clamp(q.value(0).toInt(), 0, kMaxDays);
                   w.hours = std::clamp(q.value(1).toInt(), 0, kMaxHours);
                   w.morning = std::clamp(q.value(2).toInt(), 0, w.hours);
                   m_week = w;
               });

    // The class key is built as rtrim(grade) || ltrim(class). classRow looks it up among the
    // class_code values of pk_class_course as stored, so plan rows only find a grid row when the
    // two agree.
    forEachRow(db,
               "SELECT id, rtrim(grade_name) || ltrim(class_code), course, type, pri, course_hour, course_hour_first, "
               "teacher FROM pk_teach_course_result WHERE grade_name = ? ORDER BY id",
               {m_grade}, [&](const QSqlQuery &q) {
                   PlanRow r;
                   r.id = q.value(0).toLongLong();
                   r.classKey = q.value(1).toString();
                   r.course = q.value(2).toString();
                   r.type = q.value(3).toString();
                   r.pri = optionalInt(q.value(4));
                   // A negative stored count becomes 0. A NULL first count leaves total empty, and
                   // steps 1 and 4 treat that as "no total".
                   r.remaining = qMax(0, q.value(5).toInt());
                   r.total = optionalInt(q.value(6));
                   r.teacher = q.value(7).toString();
                   m_plan.push_back(r);
               });

    const QString classCols = slotColumns({&dayColumn, &teacherColumn});
    forEachRow(db, "SELECT class_code, " + classCols + " FROM pk_class_course WHERE grade_name = ? ORDER BY class_code",
               {m_grade}, [&](const QSqlQuery &q) {
                   ClassGridRow row;
                   row.classKey = q.value(0).toString();
                   for (int s = 0; s < kSlotCount; ++s) {
                       row.course[s] = q.value(1 + 2 * s).toString();
                       row.teacher[s] = q.value(2 + 2 * s).toString();
                       // m_busyHere marks the teacher's slots within this grade, and m_courseHere
                       // counts how many of this grade's classes have the course in each slot.
                       if (!row.teacher[s].isEmpty())
                           m_busyHere[row.teacher[s]].set(s);
                       if (!row.course[s].isEmpty())
                           m_courseHere[row.course[s]][s] += 1;
                   }
                   // With duplicate class codes the index points at the first row, yet every row
                   // stays in m_classes, and step 5 visits each one.
                   if (!m_classIndex.contains(row.classKey))
                       m_classIndex.insert(row.classKey, int(m_classes.size()));
                   m_classes.push_back(std::move(row));
               });
    // Rows of other grades, including those with a NULL grade, add only occupancy bits, never grid
    // rows; grade_name <> ? alone would skip the NULLs.
    forEachRow(db, "SELECT " + classCols + " FROM pk_class_course WHERE grade_name IS NULL OR grade_name <> ?", {m_grade},
               [&](const QSqlQuery &q) {
                   for (int s = 0; s < kSlotCount; ++s) {
                       const QString course = q.value(2 * s).toString();
                       const QString teacher = q.value(2 * s + 1).toString();
                       if (!course.isEmpty())
                           m_courseElsewhere[course].set(s);
                       if (!teacher.isEmpty())
                           m_busyElsewhere[teacher].set(s);
                   }
               });

    forEachRow(db, "SELECT teacher, " + slotColumns({&classColumn, &dayColumn}) +
                       " FROM pk_teacher_course_t WHERE grade_name = ?",
               {m_grade}, [&](const QSqlQuery &q) {
                   TeacherGridRow row;
                   row.teacher = q.value(0).toString();
                   // A teacher's first grid row in this grade wins, and later duplicates are
                   // ignored.
                   if (m_teacherIndex.contains(row.teacher))
                       return;
                   for (int s = 0; s < kSlotCount; ++s) {
                       row.cls[s] = q.value(1 + 2 * s).toString();
                       row.course[s] = q.value(2 + 2 * s).toString();
                   }
                   m_teacherIndex.insert(row.teacher, int(m_teachers.size()));
                   m_teachers.push_back(std::move(row));
               });
    // In other grades' teacher grids, any non-empty class cell marks the teacher busy in that
    // slot.
    forEachRow(db, "SELECT teacher, " + slotColumns({&classColumn}) +
                       " FROM pk_teacher_course_t WHERE grade_name IS NULL OR grade_name <> ?",
               {m_grade}, [&](const QSqlQuery &q) {
                   for (int s = 0; s < kSlotCount; ++s)
                       if (!q.value(1 + s).toString().isEmpty())
                           m_busyElsewhere[q.value(0).toString()].set(s);
               });

    m_linkCourses = frame::column(db, "SELECT course FROM pk_limit_link WHERE grade_name = ? ORDER BY id", {m_grade});
    m_acrossCourses = frame::column(db, "SELECT course FROM pk_limit_across WHERE grade_name = ? ORDER BY id", {m_grade});
    m_fieldCourses = frame::column(db, "SELECT course FROM pk_limit_field WHERE grade_name = ? ORDER BY id", {m_grade});
    // The course names of the three limit lists are trimmed once here; plan courses are compared
    // as read.
    for (QStringList *list : {&m_linkCourses, &m_acrossCourses, &m_fieldCourses})
        for (QString &c : *list)
            c = c.trimmed();

    forEachRow(db, "SELECT course, operator, week, am_pm FROM pk_limit_course WHERE grade_name = ? ORDER BY id",
               {m_grade}, [&](const QSqlQuery &q) {
                   CourseLimit l;
                   l.course = q.value(0).toString().trimmed();
                   const QString op = q.value(1).toString().trimmed();
                   l.weekday = q.value(2).toString().trimmed().toInt();
                   l.halfDay = q.value(3).toString().trimmed();
                   // An operator other than the two known texts drops the rule.
                   if (op == kOnly)
                       m_onlyRules.push_back(l);
                   else if (op == kNot)
                       m_notRules.push_back(l);
               });

    // Every row of a teacher counts: a whole morning takes one row per lesson.
    forEachRow(db, "SELECT teacher, week, course_hour FROM pk_limit_teacher ORDER BY id", {}, [&](const QSqlQuery &q) {
        // The weekday is stored as text and parsed after trimming; a non-number gives 0, and any
        // row failing isValidSlot is dropped. These limits are read for all grades, not only this
        // one.
        const int day = q.value(1).toString().trimmed().toInt();
        const int hour = q.value(2).toInt();
        if (isValidSlot(hour, day))
            m_teacherLimits[q.value(0).toString().trimmed()].set(slotIndex(hour, day));
    });
    tx.commit();
}

void Arranger::run(const Progress &progress)
{
    // The progress callback is held by pointer only for the length of run and cleared afterwards,
    // since it is a reference argument; an empty callback means no reports.
    m_progress = progress ? &progress : nullptr;
    build_limitlink_data();
    build_limitcourse_data();
    build_limitacross_data();
    build_arrcourse_data();
    build_arrcourse_data_2();
    m_progress = nullptr;
    // remaining is recomputed as the sum of lessons still unplaced after all five steps.
    m_stats.remaining = 0;
    for (const PlanRow &r : m_plan)
        m_stats.remaining += r.remaining;
}

void Arranger::save(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    for (const ClassGridRow &row : m_classes)
        updateChangedSlots(db, "pk_class_course", "class_code = ?", {row.classKey}, row.changed,
                           {&dayColumn, row.course}, {&teacherColumn, row.teacher});
    for (const TeacherGridRow &row : m_teachers)
        updateChangedSlots(db, "pk_teacher_course_t", "grade_name = ? AND teacher = ?", {m_grade, row.teacher},
                           row.changed, {&classColumn, row.cls}, {&dayColumn, row.course});
    for (PlanRow &r : m_plan)
        if (r.placed > 0)
            exec(db, "UPDATE pk_teach_course_result SET course_hour = course_hour - ? WHERE id = ?", {r.placed, r.id});
    tx.commit();
    // The marks are cleared only after the commit, so a second save writes nothing again.
    for (ClassGridRow &row : m_classes)
        row.changed.reset();
    for (TeacherGridRow &row : m_teachers)
        row.changed.reset();
    for (PlanRow &r : m_plan)
        r.placed = 0;
}

// --- helpers ---------------------------------------------------------------

Week Arranger::weekOr(int days, int hours, int morning) const { return m_week ? *m_week : Week{days, hours, morning}; }

ClassGridRow *Arranger::classRow(const QString &key)
{
    const auto it = m_classIndex.constFind(key);
    // The pointer is into m_classes, which only grows during load, so it stays valid through run
    // and save.
    return it == m_classIndex.cend() ? nullptr : &m_classes[size_t(*it)];
}

TeacherGridRow *Arranger::teacherRow(const QString &teacher)
{
    const auto it = m_teacherIndex.constFind(teacher);
    return it == m_teacherIndex.cend() ? nullptr : &m_teachers[size_t(*it)];
}

bool Arranger::teacherBusy(const QString &teacher, int slot) const
{
    // A teacher is busy when a class of this grade has them in the slot, another grade does, or
    // their own grid row already names a class there.
    if (m_busyHere.value(teacher).test(slot) || m_busyElsewhere.value(teacher).test(slot))
        return true;
    const auto it = m_teacherIndex.constFind(teacher);
    return it != m_teacherIndex.cend() && !m_teachers[size_t(*it)].cls[slot].isEmpty();
}

bool Arranger::teacherLimited(const QString &teacher, int hour, int day) const
{
    // The name is trimmed because the limit map's keys were trimmed in load.
    return m_teacherLimits.value(teacher.trimmed()).test(slotIndex(hour, day));
}

bool Arranger::freeCell(const QString &classKey, int slot)
{
    const ClassGridRow *row = classRow(classKey);
    // An unknown class is never free; isFreeCell decides which course texts count as empty.
    return row && isFreeCell(row->course[slot]);
}

bool Arranger::courseInSlotAnywhere(const QString &course, int slot) const
{
    if (m_courseElsewhere.value(course).test(slot))
        return true;
    const auto it = m_courseHere.constFind(course);
    return it != m_courseHere.cend() && (*it)[slot] > 0;
}

// A class may join the teacher's lesson of the slot only when that lesson is a
// "体育" lesson of this grade; any other lesson, another grade's or a kept-free
// cell stays as it is.
bool Arranger::mayJoinPe(const QString &teacher, int slot)
{
    // A lesson in another grade in that slot rules out joining it.
    if (m_busyElsewhere.value(teacher).test(slot))
        return false;
    const TeacherGridRow *row = teacherRow(teacher);
    return row && row->course[slot] == kPe() && !row->cls[slot].isEmpty() && row->cls[slot] != QStringLiteral("空班");
}

int Arranger::countOnDay(const ClassGridRow &row, const QString &course, int day, int hours) const
{
    int n = 0;
    for (int h = 1; h <= hours; ++h)
        if (row.course[slotIndex(h, day)] == course)
            ++n;
    return n;
}

// The class cell and the plan row's count; the teacher cell is the caller's.
void Arranger::fillClassCell(PlanRow &row, int slot, int step)
{
    ClassGridRow *cls = classRow(row.classKey);
    // The class row is not checked for null here; each caller has first passed freeCell, which
    // fails for an unknown class.
    cls->course[slot] = row.course;
    cls->teacher[slot] = row.teacher;
    cls->changed.set(slot);
    m_busyHere[row.teacher].set(slot);
    m_courseHere[row.course][slot] += 1;
    --row.remaining;
    ++row.placed;
    // Steps are numbered 1 to 5, and each counts into its own entry.
    ++m_stats.placedByStep[size_t(step - 1)];
}

void Arranger::writeLesson(PlanRow &row, int slot, int step)
{
    fillClassCell(row, slot, step);
    // A teacher without a grid row is still placed in the class grid, and stays busy through
    // m_busyHere.
    if (TeacherGridRow *t = teacherRow(row.teacher)) {
        t->cls[slot] = row.classKey;
        t->course[slot] = row.course;
        t->changed.set(slot);
    }
}

void Arranger::joinPe(PlanRow &row, int slot, int step)
{
    fillClassCell(row, slot, step);
    TeacherGridRow *t = teacherRow(row.teacher);
    // The joining class is added to the PE cell, which already names at least one class.
    t->cls[slot] = combined_pe_cell(t->cls[slot], row.classKey);
    t->changed.set(slot);
}

bool Arranger::pairOpen(const QString &teacher, const Slot &a, const Slot &b) const
{
    return !teacherLimited(teacher, a.hour, a.day) && !teacherLimited(teacher, b.hour, b.day);
}

// Both lessons of a pair or neither: the teacher free and not blocked, the class cells empty.
bool Arranger::placePair(PlanRow &row, const Slot &a, const Slot &b, int step)
{
    const int s1 = slotIndex(a.hour, a.day);
    const int s2 = slotIndex(b.hour, b.day);
    // Every condition for both slots is checked before either is written, so a pair is never half
    // placed.
    if (!pairOpen(row.teacher, a, b) || teacherBusy(row.teacher, s1) || teacherBusy(row.teacher, s2)
        || !freeCell(row.classKey, s1) || !freeCell(row.classKey, s2))
        return false;
    writeLesson(row, s1, step);
    writeLesson(row, s2, step);
    return true;
}

std::vector<size_t> Arranger::rowsOfCourse(const QString &course) const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < m_plan.size(); ++i)
        if (m_plan[i].course == course)
            out.push_back(i);
    return out;
}

// The order the plan is drawn from: priority, main before minor courses, more
// lessons a week first.
std::vector<size_t> Arranger::byPriority(std::vector<size_t> rows) const
{
    std::stable_sort(rows.begin(), rows.end(), [this](size_t a, size_t b) {
        const PlanRow &x = m_plan[a];
        const PlanRow &y = m_plan[b];
        // A row without a priority comes before every numbered one, then lower numbers first; by
        // total, larger comes first and a missing total last. stable_sort keeps plan order among
        // ties.
        if (x.pri != y.pri)
            return !x.pri || (y.pri && *x.pri < *y.pri);
        if (typeRank(x.type) != typeRank(y.type))
            return typeRank(x.type) < typeRank(y.type);
        if (x.total != y.total)
            return !y.total || (x.total && *x.total > *y.total);
        return false;
    });
    return rows;
}

const CourseLimit *Arranger::firstNotRule(const QString &course) const
{
    // Only the first "不可以" rule of a course is ever applied.
    for (const CourseLimit &l : m_notRules)
        if (l.course == course)
            return &l;
    return nullptr;
}

void Arranger::report(int step, int done, int total) const
{
    if (m_progress)
        (*m_progress)(step, done, total);
}

// --- step 1: one double lesson per class of each double-lesson course --------

void Arranger::build_limitlink_data()
{
    // Without a course-time row the week defaults to 5 days of 6 lessons with a morning of 0.
    const Week w = weekOr(5, 6, 0);
    int done = 0;
    for (const QString &course : m_linkCourses) {
        report(1, done++, int(m_linkCourses.size()));
        QString half;
        // The course's first "只可以" rule decides its half-day.
        for (const CourseLimit &l : m_onlyRules)
            if (l.course == course) {
                half = l.halfDay;
                break;
            }
        // Both lessons on one day other than the first and the last, and for a
        // half-day rule both within that half-day, never ending on the day's last lesson.
        const std::vector<int> days = range(2, w.days - 1);
        std::vector<int> hours = range(1, w.hours - 1);
        if (half == kMorning)
            hours = range(1, qMin(w.morning, w.hours) - 1);
        else if (half == kAfternoon)
            hours = range(w.morning + 1, w.hours - 2);
        if (days.empty() || hours.empty())
            continue;
        for (size_t idx : rowsOfCourse(course)) {
            PlanRow &p = m_plan[idx];
            // A row without a total is skipped, because the stop condition below needs it.
            if (!p.total)
                continue;
            // The teacher's blocked lessons are kept out of the pair as well.
            bool anyOpen = false;
            for (int d : days)
                for (int h : hours)
                    anyOpen = anyOpen || pairOpen(p.teacher, {h, d}, {h + 1, d});
            if (!anyOpen)
                continue;
            const int f = *p.total;
            // f − remaining counts lessons already placed, here or in earlier runs. With total 4
            // and remaining 4, one pair brings remaining to 2 and ends the loop; a row with two
            // lessons already placed gets no pair. Failed draws only use up the 2000.
            for (int draws = 0; draws < 2000 && p.remaining > 1 && f - p.remaining < 2; ++draws) {
                const int d = m_random.pick(days);
                const int h = m_random.pick(hours);
                placePair(p, {h, d}, {h + 1, d}, 1);
            }
        }
    }
    report(1, done, int(m_linkCourses.size()));
}

// --- step 2: courses allowed only in the morning or only in the afternoon ----

void Arranger::build_limitcourse_data()
{
    const Week w = weekOr(5, 6, 4);
    int done = 0;
    for (const CourseLimit &rule : m_onlyRules) {
        report(2, done++, int(m_onlyRules.size()));
        std::vector<size_t> rows;
        for (size_t idx : rowsOfCourse(rule.course))
            if (m_plan[idx].remaining > 0)
                rows.push_back(idx);
        // A field-limited course must not take a slot in which any class of any grade already has
        // it.
        const bool fieldLimited = m_fieldCourses.contains(rule.course);
        for (size_t idx : byPriority(rows)) {
            PlanRow &p = m_plan[idx];
            // The lessons a draw may name: not the teacher's blocked lessons, and
            // only those of the course's half-day.
            std::vector<int> days;
            // The entries are indexed by day number, so index 0 stays unused.
            std::array<std::vector<int>, kMaxDays + 1> hoursOf;
            for (int d = 1; d <= w.days; ++d) {
                for (int h = 1; h <= w.hours; ++h) {
                    if (teacherLimited(p.teacher, h, d))
                        continue;
                    if (rule.halfDay == kMorning && h > w.morning)
                        continue;
                    if (rule.halfDay == kAfternoon && h <= w.morning)
                        continue;
                    hoursOf[size_t(d)].push_back(h);
                }
                if (!hoursOf[size_t(d)].empty())
                    days.push_back(d);
            }
            if (days.empty())
                continue;
            const ClassGridRow *cls = classRow(p.classKey);
            // After 200 draws whatever remains is left to later steps.
            for (int attempts = 0; p.remaining > 0 && attempts < 200; ++attempts) {
                const int d = m_random.pick(days);
                const int h = m_random.pick(hoursOf[size_t(d)]);
                const int s = slotIndex(h, d);
                if (!freeCell(p.classKey, s))
                    continue;
                // Once a day, or twice when the week has fewer days than lessons.
                if (p.total) {
                    const int hits = countOnDay(*cls, p.course, d, w.hours);
                    // With total 4 in a 5-day week the course goes at most once a day; with total
                    // 7 it may take two lessons a day.
                    if (w.days >= *p.total ? hits >= 1 : hits >= 2)
                        continue;
                }
                if (!teacherBusy(p.teacher, s)) {
                    if (fieldLimited && courseInSlotAnywhere(p.course, s))
                        continue;
                    writeLesson(p, s, 2);
                } else if (p.course == kPe() && mayJoinPe(p.teacher, s)) {
                    joinPe(p, s, 2);
                }
            }
        }
    }
    report(2, done, int(m_onlyRules.size()));
}

// --- step 3: lessons in pairs two days apart at the same lesson --------------
// Unlike the other limits, the teacher's blocked lessons apply here too.

void Arranger::build_limitacross_data()
{
    const Week w = weekOr(5, 6, 0);
    // The days stop at days − 2 so that d + 2 exists. In a 5-day week that gives the pairs (1,3),
    // (2,4) and (3,5).
    const std::vector<int> days = range(1, w.days - 2);
    int done = 0;
    for (const QString &course : m_acrossCourses) {
        report(3, done++, int(m_acrossCourses.size()));
        if (days.empty() || w.hours < 1)
            continue;
        for (size_t idx : rowsOfCourse(course)) {
            PlanRow &p = m_plan[idx];
            bool anyOpen = false;
            for (int d : days)
                for (int h = 1; h <= w.hours; ++h)
                    anyOpen = anyOpen || pairOpen(p.teacher, {h, d}, {h, d + 2});
            if (!anyOpen)
                continue;
            // There is no total check here, so pairs keep coming until at most one lesson remains
            // or the draws run out.
            for (int draws = 0; draws < 2000 && p.remaining > 1; ++draws) {
                const int d = m_random.pick(days);
                // A first draw of 0 is drawn again over all lessons of the day.
                int h = m_random.below(w.hours);
                if (h == 0)
                    h = 1 + m_random.below(w.hours);
                placePair(p, {h, d}, {h, d + 2}, 3);
            }
        }
    }
    report(3, done, int(m_acrossCourses.size()));
}

// --- step 4: each teacher's classes back to back, day by day -----------------

void Arranger::build_arrcourse_data()
{
    // Without a course-time row the week defaults to 6 days of 7 lessons with a morning of 4.
    const Week w = weekOr(6, 7, 4);
    // Teachers with more plan rows first; equal counts in the order they first appear.
    QStringList teachers;
    QHash<QString, std::vector<size_t>> rowsOf;
    for (size_t i = 0; i < m_plan.size(); ++i) {
        if (!rowsOf.contains(m_plan[i].teacher))
            teachers << m_plan[i].teacher;
        rowsOf[m_plan[i].teacher].push_back(i);
    }
    // stable_sort keeps first-appearance order among teachers with equal row counts.
    std::stable_sort(teachers.begin(), teachers.end(),
                     [&](const QString &a, const QString &b) { return rowsOf[a].size() > rowsOf[b].size(); });

    int done = 0;
    for (const QString &teacher : teachers) {
        report(4, done++, int(teachers.size()));
        const std::vector<size_t> &entries = rowsOf[teacher];
        const int n = int(entries.size());
        const PlanRow &first = m_plan[entries.front()];
        // Only a teacher whose first plan row is untouched, or has no total, is handled; the
        // teacher's other rows are not checked.
        if (first.total && first.remaining < *first.total)
            continue;
        // The surplus comes from the first row's total, e.g. 7 lessons in 5 days give 2.
        const std::optional<int> surplus = first.total ? std::optional<int>(*first.total - w.days) : std::nullopt;
        const CourseLimit *notRule = firstNotRule(first.course);

        // i runs over the days twice: the first pass covers every day, and the second repeats them
        // minus those passedOverInSecondRound skips.
        for (int i = 1; i <= 2 * w.days; ++i) {
            const int d = i <= w.days ? i : i - w.days;
            if (i > w.days && surplus && passedOverInSecondRound(*surplus, d))
                continue;
            std::vector<int> starts;
            // A start is kept only if a block of n consecutive lessons fits, one lesson per plan
            // row of the teacher.
            for (int o = 1; o + n - 1 <= w.hours; ++o) {
                const int last = o + n - 1;
                // The block must lie wholly in the morning or wholly in the afternoon. With a
                // 4-lesson morning and n = 2, start 4 would span lessons 4–5 and is rejected.
                if (!(o > w.morning || last <= w.morning))
                    continue;
                bool limited = false;
                for (int h = o; h <= last && !limited; ++h)
                    limited = teacherLimited(teacher, h, d);
                if (limited)
                    continue;
                // On the rule's weekday, a morning ban leaves only blocks that start after the
                // morning, and an afternoon ban only blocks that end within it.
                if (notRule && notRule->weekday == d) {
                    if (notRule->halfDay == kMorning && !(o > w.morning))
                        continue;
                    if (notRule->halfDay == kAfternoon && !(last <= w.morning))
                        continue;
                }
                starts.push_back(o);
            }
            if (starts.empty())
                continue;
            // Up to ten random starts are tried, and the first start that fits in either order is
            // used.
            for (int start = 0; start < 10; ++start) {
                const int o = m_random.pick(starts);
                std::vector<size_t> listOrder = entries;
                std::vector<size_t> reverseOrder(entries.rbegin(), entries.rend());
                // A coin flip decides whether plan order or reverse order is tried first.
                const bool listFirst = m_random.below(1000) % 2 == 0;
                const std::vector<size_t> *orders[2] = {listFirst ? &listOrder : &reverseOrder,
                                                        listFirst ? &reverseOrder : &listOrder};
                const std::vector<size_t> *chosen = nullptr;
                for (const std::vector<size_t> *order : orders) {
                    bool ok = true;
                    for (int j = 0; j < n && ok; ++j) {
                        const int s = slotIndex(o + j, d);
                        const ClassGridRow *cls = classRow(m_plan[(*order)[size_t(j)]].classKey);
                        // An order fails if any of its class cells already has a teacher, or the
                        // teacher is busy in that slot.
                        ok = !(cls && !cls->teacher[s].isEmpty()) && !teacherBusy(teacher, s);
                    }
                    if (ok) {
                        chosen = order;
                        break;
                    }
                }
                if (!chosen)
                    continue;
                for (int j = 0; j < n; ++j) {
                    PlanRow &p = m_plan[(*chosen)[size_t(j)]];
                    const int s = slotIndex(o + j, d);
                    // A row with nothing left, or whose class cell is taken, skips its lesson
                    // while the other rows of the block still get theirs.
                    if (p.remaining > 0 && freeCell(p.classKey, s))
                        writeLesson(p, s, 4);
                }
                // At most one block is placed per pass over a day.
                break;
            }
        }
    }
    report(4, done, int(teachers.size()));
}

// --- step 5: every empty cell from the class's plan, higher priority favoured -

void Arranger::build_arrcourse_data_2()
{
    const Week w = weekOr(6, 7, 4);
    const bool anyField = !m_fieldCourses.isEmpty();
    // Each class's plan rows are gathered and put in priority order once, before any cell is
    // filled.
    QHash<QString, std::vector<size_t>> rowsOfClass;
    for (size_t i = 0; i < m_plan.size(); ++i)
        rowsOfClass[m_plan[i].classKey].push_back(i);
    for (auto it = rowsOfClass.begin(); it != rowsOfClass.end(); ++it)
        *it = byPriority(*it);

    // firstHalf flips on every try of every cell and every class, so the bias below applies to
    // every other draw overall.
    bool firstHalf = true;
    int done = 0;
    for (ClassGridRow &cls : m_classes) {
        report(5, done++, int(m_classes.size()));
        const std::vector<size_t> &ordered = rowsOfClass[cls.classKey];
        for (int d = 1; d <= w.days; ++d) {
            for (int h = 1; h <= w.hours; ++h) {
                const int s = slotIndex(h, d);
                if (!cls.course[s].isEmpty())
                    continue;
                std::vector<size_t> candidates;
                for (size_t idx : ordered)
                    if (m_plan[idx].remaining > 0)
                        candidates.push_back(idx);
                if (candidates.empty())
                    continue;
                const int c = int(candidates.size());
                for (int t = 0; t < m_triesPerCell; ++t) {
                    // Draws a candidate index in 0..c−1. On biased tries with six or more
                    // candidates it is halved toward the higher-priority front, e.g. c = 8 and a
                    // draw of 7 gives 3.
                    int a = m_random.below(c * 10000) % c;
                    if (firstHalf && c >= 6)
                        a /= 2;
                    firstHalf = !firstHalf;
                    PlanRow &p = m_plan[candidates[size_t(a)]];
                    const bool busy = teacherBusy(p.teacher, s);
                    // A busy teacher rules a candidate out unless the course is PE, which may
                    // still join below.
                    if (busy && p.course != kPe())
                        continue;
                    // In this step a class takes a course at most once a day.
                    if (countOnDay(cls, p.course, d, w.hours) > 0)
                        continue;
                    if (anyField && m_fieldCourses.contains(p.course) && courseInSlotAnywhere(p.course, s))
                        continue;
                    if (teacherLimited(p.teacher, h, d))
                        continue;
                    if (const CourseLimit *nr = firstNotRule(p.course); nr && nr->weekday == d) {
                        if (nr->halfDay == kMorning && h <= w.morning)
                            continue;
                        if (nr->halfDay == kAfternoon && h > w.morning)
                            continue;
                    }
                    if (busy) {
                        if (!mayJoinPe(p.teacher, s))
                            continue;
                        joinPe(p, s, 5);
                    } else {
                        writeLesson(p, s, 5);
                    }
                    // The first candidate that passes fills the cell; after m_triesPerCell failed
                    // tries the cell stays empty.
                    break;
                }
            }
        }
    }
    report(5, done, int(m_classes.size()));
}

ArrangeStats arrange_grade(const QSqlDatabase &db, const QString &grade, std::uint64_t seed, int triesPerCell)
{
    // The seed and tries per cell fully decide the draws, so a rerun on the same data gives the
    // same grid.
    Arranger a(grade, seed);
    a.setTriesPerCell(triesPerCell);
    a.load(db);
    a.run();
    a.save(db);
    return a.stats();
}

} // namespace timetable
