#pragma once

#include "app/platform/platform.h"
#include "app/startup/sources.h"
#include "host/command.h"

#include <QString>

namespace zoradoza {

// The user's home and XDG configuration folders of `places`, and the desktop session of this
// process.
StartupPlaces startupPlaces(const Places &places);

struct StartupCommandOptions
{
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot{};
    // This machine's; a replay through the tool root finds its own under the root.
    StartupPlaces places{};
};

// `Zoradoza startup [--json] [--platform macos|linux] [--tool-root DIR]`: the startup list, as
// text or JSON. Lists only; nothing is switched.
QCoro::Task<CommandOutput> startupCommand(StartupCommandOptions options);

} // namespace zoradoza
