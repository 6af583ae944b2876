#include "app/screens/sections.h"

#include "app/screens/startupsection.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("cleanupSection"));
    return section;
}

QWidget *makeStartupSection(StartupEnv env, QWidget *parent)
{
    return new StartupSection(std::move(env), parent);
}

} // namespace zoradoza
