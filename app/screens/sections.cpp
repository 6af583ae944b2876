#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"
#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

CleanupParts makeCleanupSection(const Places &places, const PlacesReader &reread, const Runner &runner, QWidget *parent,
                                std::function<void(const QStringList &paths)> cleaned)
{
    CleanupSetup setup = userCleanupSetup(places, reread, runner);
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
