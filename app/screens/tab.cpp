#include "app/screens/tab.h"

#include <QCoreApplication>

namespace zoradoza {

QString tabLabel(Tab tab)
{
    switch (tab) {
    case Tab::overview:
        return QCoreApplication::translate("Tab", "Panoramica");
    case Tab::ram:
        return QStringLiteral("RAM");
    case Tab::cpu:
        return QStringLiteral("CPU");
    case Tab::disk:
        return QCoreApplication::translate("Tab", "Disco");
    case Tab::cleanup:
        return QCoreApplication::translate("Tab", "Pulizia");
    case Tab::startup:
        return QCoreApplication::translate("Tab", "Avvio");
    }
    return QString();
}

} // namespace zoradoza
