#include "app/platform/engineplaces.h"

namespace zoradoza {

EnginePlaces EnginePlaces::fromEnvironment(const Places &places)
{
    return {.dockerHost = qEnvironmentVariable("DOCKER_HOST"), .runtimeDir = places.runtimeDir, .home = places.home};
}

} // namespace zoradoza
