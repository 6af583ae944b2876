#pragma once

#include "app/startup/inventory.h"

#include <memory>

namespace zoradoza {

// Where the usage comes from when no live sampler runs (the headless command): one `top`
// sample through `runner` (`/usr/bin/top -l 1 -stats pid,mem`), taken by the first start.
std::shared_ptr<MemorySampler> topSample(Runner runner);

// The process table of a reading `probe` gives (on Linux, the native /proc reading).
std::shared_ptr<ProcessTable> probeTable(std::shared_ptr<Probe> probe);

} // namespace zoradoza
