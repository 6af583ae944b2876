#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"
#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(Platform platform, const Runner &runner, QWidget *parent)
{
    return new CleanupSection(userCleanupSetup(platform, runner), parent);
}

QWidget *makeStartupSection(StartupEnv env, QWidget *parent)
{
    return new StartupSection(std::move(env), parent);
}

} // namespace zoradoza
