#include "app/platform/engineplaces.h"

namespace zoradoza {

EnginePlaces EnginePlaces::fromEnvironment()
{
    return {.dockerHost = qEnvironmentVariable("DOCKER_HOST"),
            .runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR"),
            .home = qEnvironmentVariable("HOME")};
}

} // namespace zoradoza
