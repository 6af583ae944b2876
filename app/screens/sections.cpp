#include "app/screens/sections.h"

#include <QWidget>

namespace zoradoza {

QWidget *makeCleanupSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("cleanupSection"));
    return section;
}

QWidget *makeStartupSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("startupSection"));
    return section;
}

} // namespace zoradoza
