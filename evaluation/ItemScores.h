#pragma once
// The arithmetic of a teacher's item scores, in whole units so that both
// engines store the same values. Item n: each mark is worth its rate of the
// item's full score; count * score * rate / 100 is cut to a whole number when
// the full score is whole (sums in hundred-thousandths); the average over the
// marks (over 1000 when there are none) is rounded half away from zero to
// thousandths.
#include "CardLayout.h"
#include "Decimal.h"

#include <array>
#include <optional>

namespace evaluation {

// Item n of a grade and course: each mark's worth (full score in thousandths
// times its rate in percent) and whether the full score is whole.
struct ItemWorth {
    bool exists = false;
    bool whole = false;
    std::array<qint64, 4> worth{};
};
using ItemWorths = std::array<ItemWorth, kMaxItems + 1>; // by item number

// The marks A to D of each item on a teacher's counts row, by item number.
using MarkCounts = std::array<std::array<qint64, 4>, kMaxItems + 1>;

struct TeacherScores {
    std::array<std::optional<Milli>, kMaxItems + 1> items; // by item number; none for an item the course lacks
    Milli all = 0;                                         // every item
    Milli part = 0;                                        // items 1 to the part's last
    Milli end1 = 0;                                        // the highest item's sum, in thousandths
    qint64 end2 = 0;                                       // its marks (1000 for none)
};

// The item worths of full scores (item number -> thousandths) at rates A-D in percent.
void addItemWorth(ItemWorths &worths, int number, Milli fullScore, const std::array<qint64, 4> &rates);

// The scores of a teacher with these marks; throws frame::DbError for counts
// too large to score.
TeacherScores scoreTeacher(const ItemWorths &worths, const MarkCounts &marks, int partItems);

} // namespace evaluation
