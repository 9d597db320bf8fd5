#pragma once
#include <QString>
#include <benchmark/benchmark.h>

namespace bench {

// Nothing to measure on PostgreSQL without a server (SUITE_PG_PORT unset): the
// benchmark says so and is skipped.
inline bool engineAvailable(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return false;
    }
    return true;
}

} // namespace bench
