#pragma once

#include <QString>

namespace zoradoza {

// What the environment says about where a container engine listens. `fromEnvironment` reads
// DOCKER_HOST, XDG_RUNTIME_DIR and HOME; tests build their own.
struct EnginePlaces
{
    QString dockerHost{};
    QString runtimeDir{};
    QString home{};

    static EnginePlaces fromEnvironment();
};

} // namespace zoradoza
