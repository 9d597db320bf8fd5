#pragma once
// Keys of the timetable: a lesson slot is named by its lesson number followed by
// its weekday ("23" is the second lesson on Wednesday), a class by its grade name
// followed by its two-digit class number. Slot column names are built only from
// these two integers, never from a typed text.
#include <QList>
#include <QString>
#include <stdexcept>

namespace timetable {

constexpr int kMaxDays = 7;
constexpr int kMaxHours = 9;

struct Slot {
    int hour = 0;
    int day = 0;
    bool operator==(const Slot &) const = default;
};

inline bool isValidSlot(int hour, int day) { return hour >= 1 && hour <= kMaxHours && day >= 1 && day <= kMaxDays; }

inline QString slot_key(int hour, int day)
{
    if (!isValidSlot(hour, day))
        throw std::out_of_range("lesson slot outside 9 lessons on 7 days");
    return QString::number(hour) + QString::number(day);
}
inline QString slot_key(const Slot &s) { return slot_key(s.hour, s.day); }

inline QString dayColumn(const Slot &s) { return "day" + slot_key(s); }
inline QString teacherColumn(const Slot &s) { return "teacher" + slot_key(s); }
inline QString classColumn(const Slot &s) { return "class" + slot_key(s); }

// Every slot a lesson-time row can admit, lesson by lesson and within a lesson day by day.
inline QList<Slot> allSlots()
{
    QList<Slot> out;
    for (int h = 1; h <= kMaxHours; ++h)
        for (int d = 1; d <= kMaxDays; ++d)
            out.append({h, d});
    return out;
}

// Index of a slot in a flat array of kMaxHours * kMaxDays cells.
inline int slotIndex(int hour, int day) { return (hour - 1) * kMaxDays + (day - 1); }
constexpr int kSlotCount = kMaxHours * kMaxDays;

inline QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}
inline QString ltrimmed(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

inline QString class_key(const QString &gradeName, const QString &classCode)
{
    return rtrimmed(gradeName) + ltrimmed(classCode);
}
// A class number has exactly two characters, so the grade is what is left before them.
inline QString gradeOfClassKey(const QString &key) { return key.left(qMax<qsizetype>(0, key.size() - 2)); }
inline QString classNumberOfClassKey(const QString &key) { return key.right(2); }

// A grid cell is free for the arrangement only when it is empty or NULL; blanks,
// "空课" and "空班" keep it taken.
inline bool isFreeCell(const QString &text) { return text.isEmpty(); }

inline const QString &kPe()
{
    static const QString pe = QStringLiteral("体育");
    return pe;
}

// Markers of a cell kept free by hand: "空课" in the class grid, "空班" in the teacher grid.
inline const QString &emptyLessonMarker()
{
    static const QString m = QStringLiteral("空课");
    return m;
}
inline const QString &emptyClassMarker()
{
    static const QString m = QStringLiteral("空班");
    return m;
}

} // namespace timetable
