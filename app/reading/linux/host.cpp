#include "app/reading/linux/probe.h"
#include "app/reading/macos/probe.h"

#include <QDir>

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Linux;
}

std::unique_ptr<Probe> makeProbe(Platform platform, Runner runner)
{
    if (platform == Platform::Mac)
        return makeMacProbe(std::move(runner));
    return makeLinuxProbe(QStringLiteral("/proc"), QDir::homePath());
}

} // namespace zoradoza
