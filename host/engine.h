#pragma once

#include "app/containers/engine.h"
#include "host/commandline.h"

#include <memory>

namespace zoradoza {

// The container engine of this machine, found where the environment says. None for a replay
// (--tool-root), which reads a recorded machine, not this one.
std::shared_ptr<ContainerEngine> hostContainerEngine(const CommandLine &options);

} // namespace zoradoza
