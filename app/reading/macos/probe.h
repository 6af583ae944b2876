#pragma once

#include "app/reading/containerview.h"
#include "app/reading/probe.h"

namespace zoradoza {

// The macOS reading: the memory sampler, then ps, sysctl, df and lsof in parallel, every tool
// run through `runner`. The probe shares `liveMem` (none: a sampler of its own, made with
// `runner`) and owns what it remembers of each command line from one reading to the next.
// `containers` splits the engine's virtual machine into its containers; none: no containers.
std::unique_ptr<Probe> makeMacProbe(Runner runner, std::shared_ptr<LiveMem> liveMem = {},
                                    std::shared_ptr<ContainerView> containers = {});

} // namespace zoradoza
