#pragma once

#include "app/reading/macos/livemem.h"
#include "app/reading/probe.h"
#include "app/startup/inventory.h"

#include <memory>

namespace zoradoza {

// Where the usage comes from when no live sampler runs (the headless command): one
// memorySample through `runner`, taken by the first start.
std::shared_ptr<MemorySampler> topSample(Runner runner);

// The figures of the live sampler the app already runs for its readings (the macOS probe's).
std::shared_ptr<MemorySampler> liveMemSampler(std::shared_ptr<LiveMem> liveMem);

// The process table of a reading `probe` gives (on Linux, the native /proc reading).
std::shared_ptr<ProcessTable> probeTable(std::shared_ptr<Probe> probe);

// Where this user's startup items are, as the host reads them from its environment.
struct StartupPlaces
{
    QString home{};
    XdgConfig xdg{};
    DesktopSession session{};
};

// The places as a replay through `toolRoot` sees them: a replayed machine keeps its home, its
// desktop's folders and its programs under the root, as it keeps its tools there, so listing and
// switching its items reads and writes only inside the replay. No root: the places unchanged.
StartupPlaces replayedPlaces(StartupPlaces places, const QString &toolRoot);

// This user's startup list on `platform`, for the app's tab and the headless command alike: tools
// through `runner` and the places as a replay through its tool root sees them; the usage on the
// macOS path from `liveMem`, the app's live sampler, or without one from a `top` sample; on
// Linux from a native reading of its own.
StartupEnv startupEnv(Platform platform, Runner runner, std::shared_ptr<LiveMem> liveMem, StartupPlaces places);

} // namespace zoradoza
