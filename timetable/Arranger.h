#pragma once
// The automatic arrangement of one grade's timetable: five greedy steps without
// backtracking that fill only empty cells and only lessons the teaching plan
// still lacks. The grade's plan, grids and limits, and what other grades already
// occupy, are read once; the steps run in memory; the result is written back in
// one transaction.
#include "RandomSource.h"
#include "SlotKey.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace timetable {

using SlotSet = std::bitset<kSlotCount>;

struct PlanRow {
    qint64 id = 0;
    QString classKey;
    QString course;
    QString type;
    QString teacher;
    std::optional<int> pri;
    std::optional<int> total; // course_hour_first
    int remaining = 0;        // course_hour; NULL counts as nothing left
    int placed = 0;           // lessons this run placed
};

struct ClassGridRow {
    QString classKey;
    std::array<QString, kSlotCount> course;
    std::array<QString, kSlotCount> teacher;
    SlotSet changed;
};

struct TeacherGridRow {
    QString teacher;
    std::array<QString, kSlotCount> cls;
    std::array<QString, kSlotCount> course;
    SlotSet changed;
};

// A lesson-time row: days per week, lessons per day, morning lessons.
struct Week {
    int days = 0;
    int hours = 0;
    int morning = 0;
};

struct CourseLimit {
    QString course;
    int weekday = 0; // "不可以" rows only
    QString halfDay; // "上午" or "下午"
};

struct ArrangeStats {
    std::array<int, 5> placedByStep{};
    int remaining = 0; // lessons of the plan still to place after the run
    int placed() const { return placedByStep[0] + placedByStep[1] + placedByStep[2] + placedByStep[3] + placedByStep[4]; }
};

class Arranger {
public:
    // step 1..5, items done and items of that step.
    using Progress = std::function<void(int step, int done, int total)>;

    Arranger(QString grade, std::uint64_t seed);

    // Makes sure every planned class and teacher has a grid row, then reads the
    // grade into memory. Throws frame::DbError.
    void load(const QSqlDatabase &db);
    // The five steps; touches no database, so it may run on a worker thread.
    void run(const Progress &progress = {});
    // Writes the cells and counts the run changed, in one transaction. Throws frame::DbError.
    void save(const QSqlDatabase &db);

    void setTriesPerCell(int tries) { m_triesPerCell = qMax(3, tries); }
    const ArrangeStats &stats() const { return m_stats; }

    // The steps one by one (run() calls them in order); for tests of one rule.
    void build_limitlink_data();
    void build_limitcourse_data();
    void build_limitacross_data();
    void build_arrcourse_data();
    void build_arrcourse_data_2();

    const std::vector<PlanRow> &plan() const { return m_plan; }
    const std::vector<ClassGridRow> &classRows() const { return m_classes; }

private:
    struct Step {
        int number;
        const Progress *progress;
    };

    Week weekOr(int days, int hours, int morning) const;
    ClassGridRow *classRow(const QString &key);
    TeacherGridRow *teacherRow(const QString &teacher);
    bool teacherBusy(const QString &teacher, int slot) const;
    bool teacherLimited(const QString &teacher, int hour, int day) const;
    bool freeCell(const QString &classKey, int slot);
    bool courseInSlotAnywhere(const QString &course, int slot) const;
    bool mayJoinPe(const QString &teacher, int slot);
    int countOnDay(const ClassGridRow &row, const QString &course, int day, int hours) const;
    void fillClassCell(PlanRow &row, int slot, int step);
    void writeLesson(PlanRow &row, int slot, int step);
    void joinPe(PlanRow &row, int slot, int step);
    bool pairOpen(const QString &teacher, const Slot &a, const Slot &b) const;
    bool placePair(PlanRow &row, const Slot &a, const Slot &b, int step);
    std::vector<size_t> rowsOfCourse(const QString &course) const;
    std::vector<size_t> byPriority(std::vector<size_t> rows) const;
    const CourseLimit *firstNotRule(const QString &course) const;
    void report(int step, int done, int total) const;

    QString m_grade;
    RandomSource m_random;
    int m_triesPerCell = 20;
    const Progress *m_progress = nullptr;

    std::optional<Week> m_week;
    std::vector<PlanRow> m_plan;
    std::vector<ClassGridRow> m_classes;
    std::vector<TeacherGridRow> m_teachers;
    QHash<QString, int> m_classIndex;
    QHash<QString, int> m_teacherIndex;
    QHash<QString, SlotSet> m_busyElsewhere;    // teachers' taken slots in other grades
    QHash<QString, SlotSet> m_busyHere;         // teachers' lessons in this grade's class grid
    QHash<QString, SlotSet> m_courseElsewhere;  // courses in other grades' class grids
    QHash<QString, std::array<int, kSlotCount>> m_courseHere;
    QHash<QString, SlotSet> m_teacherLimits;
    QStringList m_linkCourses;
    QStringList m_acrossCourses;
    QStringList m_fieldCourses;
    std::vector<CourseLimit> m_onlyRules;
    std::vector<CourseLimit> m_notRules;
    ArrangeStats m_stats;
};

// Loads, runs and saves one grade; the stats of the run.
ArrangeStats arrange_grade(const QSqlDatabase &db, const QString &grade, std::uint64_t seed, int triesPerCell = 20);

} // namespace timetable
