#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"
#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(const Places &places, const PlacesReader &reread, const Runner &runner, QWidget *parent)
{
    return new CleanupSection(userCleanupSetup(places, reread, runner), parent);
}

QWidget *makeStartupSection(StartupEnv env, QWidget *parent)
{
    return new StartupSection(std::move(env), parent);
}

} // namespace zoradoza
