#pragma once

#include "app/reading/containerview.h"
#include "app/reading/probe.h"

namespace zoradoza {

// The native Linux reading of `procRoot`, disk figures of the file system holding `home`. The
// probe owns its reader and what it remembers of each command line from one reading to the next.
// `containers` groups the containers' processes; none: no containers. `sysRoot` holds sysfs (the
// heat figures, the apps' control groups); none gives "/sys" to the live /proc and no sysfs to any
// other root.
std::unique_ptr<Probe> makeLinuxProbe(const QString &procRoot, const QString &home,
                                      std::shared_ptr<ContainerView> containers = {}, const QString &sysRoot = {});

} // namespace zoradoza
