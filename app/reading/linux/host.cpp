#include "app/reading/linux/probe.h"
#include "app/reading/macos/probe.h"

#include <QDir>

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Linux;
}

std::unique_ptr<Probe> makeProbe(Platform platform, Runner runner, std::shared_ptr<LiveMem> liveMem)
{
    if (platform == Platform::Mac)
        return makeMacProbe(std::move(runner), std::move(liveMem));
    return makeLinuxProbe(QStringLiteral("/proc"), QDir::homePath());
}

} // namespace zoradoza
