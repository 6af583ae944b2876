#pragma once

#include "app/reading/snapshot.h"

#include <QCoro/QCoroTask>

namespace zoradoza {

// Keeps one `top` streaming in the background and holds the per-process memory of its most
// recent complete sample. Started once per process life by the first probe.
class LiveMem final
{
public:
    LiveMem() = delete;

    // The first call takes a one-shot sample and begins streaming; every call returns that
    // same outcome (a failure of the one-shot sample fails every caller).
    static QCoro::Task<> start();
    static const MemMap &latest();

    // Tests only: forget everything, stop the streaming run, and set the pause between a
    // streaming run that ended early and the next one.
    static void resetForTests();
    static void setRestartPauseForTests(int milliseconds);
};

} // namespace zoradoza
