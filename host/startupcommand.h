#pragma once

#include "app/reading/probe.h"
#include "app/startup/sources.h"
#include "host/command.h"

#include <QString>

namespace zoradoza {

// HOME, the XDG configuration folders and the desktop session of this process.
StartupPlaces startupPlacesFromEnvironment();

struct StartupCommandOptions
{
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot{};
    // This machine's; a replay through the tool root finds its own under the root.
    StartupPlaces places = startupPlacesFromEnvironment();
};

// `Zoradoza startup [--json] [--platform macos|linux] [--tool-root DIR]`: the startup list, as
// text or JSON. Lists only; nothing is switched.
QCoro::Task<CommandOutput> startupCommand(StartupCommandOptions options);

} // namespace zoradoza
