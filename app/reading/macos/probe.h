#pragma once

#include "app/reading/probe.h"

namespace zoradoza {

// The macOS reading: the memory sampler, then ps, sysctl, df and lsof in parallel, every tool
// run through `runner`. The probe owns its memory sampler and what it remembers of each
// command line from one reading to the next.
std::unique_ptr<Probe> makeMacProbe(Runner runner);

} // namespace zoradoza
