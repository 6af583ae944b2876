#include "app/screens/sections.h"

#include "app/screens/cleanupsection.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(Platform platform, const Runner &runner, QWidget *parent)
{
    return new CleanupSection(userCleanupSetup(platform, runner), parent);
}

QWidget *makeStartupSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("startupSection"));
    return section;
}

} // namespace zoradoza
