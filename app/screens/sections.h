#pragma once

#include "app/platform/places.h"
#include "app/platform/platform.h"
#include "app/platform/runner.h"
#include "app/startup/inventory.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace zoradoza {

// The sections kept alive in the home screen once their tab has been opened: "Pulizia" (4)
// and "Avvio" (5). Each is created the first time its tab is selected.

// The cleanup section, and the bar with its clean button that the home screen keeps in sight
// under the scrolling page while the section is shown.
struct CleanupParts
{
    QWidget *section = nullptr;
    QWidget *bar = nullptr;
};

// The cleanup of the user's `places` with the packaged catalog of their platform, its tools run
// by `runner`; `reread` gives the places again when a cleaning starts. A `replay` of a recorded
// machine scans the recording's home, under the runner's tool root. With a tool root it lists but
// never cleans. `cleaned` is told the paths each cleaning took away.
CleanupParts makeCleanupSection(const Places &places, const PlacesReader &reread, const Runner &runner, bool replay,
                                QWidget *parent, std::function<void(const QStringList &paths)> cleaned = {});
// The startup section reads what `env` points at.
QWidget *makeStartupSection(StartupEnv env, QWidget *parent);

} // namespace zoradoza
