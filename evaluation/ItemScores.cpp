/*
 * Computes a teacher's per-item scores in whole units. addItemWorth fills each item's mark worths,
 * and scoreTeacher turns mark counts into thousandths with 128-bit intermediates.
 */
#include "ItemScores.h"
#include "frame/Database.h"

#include <limits>

namespace evaluation {

namespace {

// numerator / denominator (positive) rounded half away from zero.
__int128 roundedQuotient(__int128 numerator, __int128 denominator)
{
    // 7/2 gives (14+2)/4 = 4; -7/2 gives -(16/4) = -4.
    if (numerator < 0)
        return -((2 * -numerator + denominator) / (2 * denominator));
    return (2 * numerator + denominator) / (2 * denominator);
}

qint64 checked(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw frame::DbError(QStringLiteral("测评计数太大，无法计算得分，请检查读卡结果。"), QString());
    return qint64(value);
}

} // namespace

void addItemWorth(ItemWorths &worths, int number, Milli fullScore, const std::array<qint64, 4> &rates)
{
    ItemWorth &w = worths[number];
    w.exists = true;
    // Whole when the full score is a multiple of 1000 thousandths.
    w.whole = fullScore % 1000 == 0;
    for (int l = 0; l < 4; ++l)
        w.worth[l] = fullScore * rates[l];
}

TeacherScores scoreTeacher(const ItemWorths &worths, const MarkCounts &marks, int partItems)
{
    TeacherScores out;
    __int128 all = 0, part = 0, lastSum = 0, lastMarks = 0;
    for (int n = 1; n <= kMaxItems; ++n) {
        const ItemWorth &item = worths[n];
        if (!item.exists)
            continue;
        __int128 sum = 0, marked = 0;
        for (int l = 0; l < 4; ++l) {
            const __int128 worth = __int128(marks[n][l]) * item.worth[l];
            // Worth is in hundred-thousandths. A full score of 3 at rate 75 with one mark gives
            // 225000, cut to 200000.
            sum += item.whole ? worth / 100000 * 100000 : worth;
            marked += marks[n][l];
        }
        if (marked == 0)
            marked = 1000;
        // Dividing by marks times 100 yields thousandths, so 200000 over one mark gives 2000,
        // shown as "2.000".
        const Milli score = checked(roundedQuotient(sum, marked * 100));
        out.items[n] = score;
        all += score;
        if (n <= partItems)
            part += score;
        // Overwritten for each existing item, so end1 and end2 come from the highest one.
        lastSum = sum;
        lastMarks = marked;
    }
    out.all = checked(all);
    out.part = checked(part);
    out.end1 = checked(roundedQuotient(lastSum, 100));
    out.end2 = checked(lastMarks);
    return out;
}

} // namespace evaluation
