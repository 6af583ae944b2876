#include "app/reading/linux/probe.h"
#include "app/reading/macos/probe.h"

namespace zoradoza {

// Linux reads itself through /proc, and a Mac, replayed through the tool root, through the Mac's
// tools.
std::unique_ptr<Probe> makeProbe(Platform platform, Runner runner, const QString &home, std::shared_ptr<LiveMem> liveMem,
                                 std::shared_ptr<ContainerView> containers)
{
    if (platform == Platform::Mac)
        return makeMacProbe(std::move(runner), std::move(liveMem), std::move(containers));
    return makeLinuxProbe(QStringLiteral("/proc"), home, std::move(containers));
}

} // namespace zoradoza
