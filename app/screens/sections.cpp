#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"
#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(const Places &places, const PlacesReader &reread, const Runner &runner, QWidget *parent,
                            std::function<void(const QStringList &paths)> cleaned)
{
    CleanupSetup setup = userCleanupSetup(places, reread, runner);
    setup.cleaned = std::move(cleaned);
    // A tool root replays another machine: this machine's home is not the one its tools
    // describe, so nothing here is cleaned on its behalf.
    if (!runner.toolRoot().isEmpty())
        setup.cleaningOff = CleanupSection::tr("Stai rivedendo un'altra macchina: la pulizia è spenta e non tocca "
                                               "nulla di questo computer.");
    return new CleanupSection(std::move(setup), parent);
}

QWidget *makeStartupSection(StartupEnv env, QWidget *parent)
{
    return new StartupSection(std::move(env), parent);
}

} // namespace zoradoza
