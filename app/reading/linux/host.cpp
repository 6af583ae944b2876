#include "app/reading/linux/probe.h"
#include "app/reading/macos/probe.h"

#include <QDir>

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Linux;
}

std::unique_ptr<Probe> makeProbe(Platform platform, Runner runner, std::shared_ptr<LiveMem> liveMem,
                                 std::shared_ptr<ContainerView> containers)
{
    if (platform == Platform::Mac)
        return makeMacProbe(std::move(runner), std::move(liveMem), std::move(containers));
    return makeLinuxProbe(QStringLiteral("/proc"), QDir::homePath(), std::move(containers));
}

} // namespace zoradoza
