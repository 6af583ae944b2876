#pragma once

#include "app/platform/platform.h"
#include "app/startup/autostart.h"
#include "app/startup/sources.h"
#include "host/commandline.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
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

// What `Zoradoza startup` prints and its exit status.
struct CommandOutput
{
    int status = 0;
    QByteArray out{};
    QByteArray err{};
};

// Makes the startup list, as text or JSON: status 0, or 3 with a one-line message when the
// list cannot be made. Lists only; nothing is switched.
QCoro::Task<CommandOutput> startupCommand(StartupCommandOptions options);

// `Zoradoza startup [--json] [--platform macos|linux] [--tool-root DIR]`: runs startupCommand
// for this user in the application's event loop, prints its output and returns its status.
int runStartupCommand(const CommandLine &options);

} // namespace zoradoza
