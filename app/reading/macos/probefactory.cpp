#include "app/reading/macos/probe.h"

namespace zoradoza {

// A Mac has only the tool path: it is the reading of either platform name.
std::unique_ptr<Probe> makeProbe(Platform, Runner runner, const QString &, std::shared_ptr<LiveMem> liveMem,
                                 std::shared_ptr<ContainerView> containers)
{
    return makeMacProbe(std::move(runner), std::move(liveMem), std::move(containers));
}

} // namespace zoradoza
