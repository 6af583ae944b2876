#include "host/engine.h"

#include "app/platform/engineplaces.h"

namespace zoradoza {

std::shared_ptr<ContainerEngine> hostContainerEngine(const CommandLine &options)
{
    if (!options.toolRoot.isEmpty())
        return nullptr;
    return std::make_shared<ContainerEngine>(ContainerEngine::Options{
        .sockets = engineSockets(EnginePlaces::fromEnvironment(options.hostPlaces)), .platform = options.platform});
}

} // namespace zoradoza
