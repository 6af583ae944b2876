#include "app/reading/macos/starttime.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// The reading lists a process as started when ps finished minus the whole seconds of elapsed
// time ps printed; the kernel knows the true start to the microsecond.
TEST(SameStart, AllowsForTheRoundedElapsedTimeAndNothingFarther)
{
    constexpr qint64 listed = 1'700'000'000'000;
    const struct
    {
        const char *what;
        qint64 kernel;
        bool same;
    } cases[] = {
        {"exactly as listed", listed, true},
        {"the fraction of a second ps dropped", listed - 999, true},
        {"plus a slow ps", listed - 2900, true},
        {"the clock's millisecond", listed + 400, true},
        {"started well before: another process once had the pid", listed - 3001, false},
        {"a minute before", listed - 60000, false},
        {"started after the reading: a newcomer with the pid", listed + 1000, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameStart(c.kernel, listed), c.same) << c.what;
}

} // namespace
