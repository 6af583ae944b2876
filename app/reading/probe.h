#pragma once

#include "app/platform/platform.h"
#include "app/platform/runner.h"
#include "app/reading/reading.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace zoradoza {

// Where readings come from: the macOS tools, or the Linux /proc layer. The monitor loop and
// the report only see this interface; tests hand it readings of their own.
class Probe
{
public:
    virtual ~Probe() = default;
    virtual QCoro::Task<ReadingPtr> read() = 0;
};

class ContainerView;
class LiveMem;

// The probe of `platform`: the macOS tools run through `runner` (on any system, so a tool
// root of substitute tools drives it), or the native /proc reading where it exists, with the
// disk figures of the file system holding `home`. The macOS
// probe samples memory with `liveMem`, shared with whoever else shows its figures; none: a
// sampler of its own. `containers` groups the containers' processes; none: no containers.
std::unique_ptr<Probe> makeProbe(Platform platform, Runner runner, const QString &home, std::shared_ptr<LiveMem> liveMem = {},
                                 std::shared_ptr<ContainerView> containers = {});

} // namespace zoradoza
