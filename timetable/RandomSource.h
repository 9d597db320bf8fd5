#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace timetable {

// The arrangement's draws. Seeded by the caller: the wizard takes the clock, a
// test a fixed number, so a run can be repeated exactly.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : m_engine(seed) {}

    // A whole number from 0 to n-1 with equal chance; 0 when n is not positive.
    int below(int n)
    {
        if (n <= 0)
            return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
    }

    // One of the values, with equal chance; the list must not be empty.
    int pick(const std::vector<int> &values) { return values[static_cast<size_t>(below(int(values.size())))]; }

private:
    std::mt19937_64 m_engine;
};

} // namespace timetable
