#include "app/reading/macos/starttime.h"

namespace zoradoza {

namespace {

// The elapsed time's rounding (one second) and what ps may take on a busy machine.
constexpr qint64 earlierMs = 3000;
// The kernel's start time is kept in microseconds and the clock read in milliseconds.
constexpr qint64 laterMs = 500;

} // namespace

bool sameStart(qint64 kernelStarted, qint64 listed)
{
    return kernelStarted >= listed - earlierMs && kernelStarted <= listed + laterMs;
}

} // namespace zoradoza
