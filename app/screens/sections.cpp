#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"
#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

CleanupParts makeCleanupSection(const Places &places, const PlacesReader &reread, const Runner &runner, bool replay,
                                QWidget *parent, std::function<void(const QStringList &paths)> cleaned)
{
    // A replayed machine's home lies under its tool root, beside the tools that list its data.
    const QString root = replay ? runner.toolRoot() : QString();
    const PlacesReader replayedReread = reread ? PlacesReader([reread, root] { return replayedPlaces(reread(), root); })
                                               : PlacesReader();
    CleanupSetup setup = userCleanupSetup(replayedPlaces(places, root), replayedReread, runner);
    setup.cleaningOff = cleaningOff(runner);
    setup.cleaned = std::move(cleaned);
    auto *section = new CleanupSection(std::move(setup), parent);
    return {.section = section, .bar = section->cleanBar()};
}

QWidget *makeStartupSection(StartupEnv env, QWidget *parent)
{
    return new StartupSection(std::move(env), parent);
}

} // namespace zoradoza
