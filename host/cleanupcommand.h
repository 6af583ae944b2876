#pragma once

#include "app/platform/places.h"
#include "host/command.h"

#include <QString>

namespace zoradoza {

struct CleanupCommandOptions
{
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot;
    QString catalog; // --catalog FILE: replaces the platform's packaged catalog
    // The user's places, whose home is scanned.
    Places places{};
};

// `Zoradoza cleanup`: scans the home with the platform's catalog and prints the candidates,
// largest first, with their real sizes and risks, then the total; `json` prints them for
// scripts. It never cleans anything. Fails when the catalog does not load or the scan fails.
QCoro::Task<CommandOutput> cleanupCommand(CleanupCommandOptions options);

} // namespace zoradoza
