#include "app/reading/macos/probe.h"

namespace zoradoza {

Platform hostPlatform()
{
    return Platform::Mac;
}

// A Mac has only the tool path: it is the reading of either platform name.
std::unique_ptr<Probe> makeProbe(Platform, Runner runner)
{
    return makeMacProbe(std::move(runner));
}

} // namespace zoradoza
