#include "app/startup/listing.h"

#include "app/platform/printable.h"

#include <QCoreApplication>

namespace zoradoza {

QString nothingStarts()
{
    return QCoreApplication::translate("Startup", "Niente parte da solo: nessuna app o servizio si avvia all'accensione "
                                                  "o quando accedi.");
}

QString startupText(const QList<StartupItem> &items)
{
    if (items.isEmpty())
        return nothingStarts() + u'\n';
    QString text;
    for (const StartupItem &item : items) {
        const bool running = item.pid > 0;
        text += (running ? QStringLiteral("● ") : QStringLiteral("○ ")) + printable(item.name) + QStringLiteral("  ")
            + printable(vendorAndKind(item));
        if (running)
            text += QStringLiteral("  ") + usageText(item);
        if (item.disabled)
            text += u"  " + QCoreApplication::translate("Startup", "disattivato");
        text += u'\n';
    }
    return text;
}

Json startupJson(const QList<StartupItem> &items)
{
    QList<Json> rows;
    for (const StartupItem &item : items) {
        rows.append(Json::object({
            {QStringLiteral("label"), item.label},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("vendor"), item.vendor},
            {QStringLiteral("path"), item.path},
            {QStringLiteral("program"), item.program},
            {QStringLiteral("kind"), item.kind == StartupKind::daemon ? u"daemon" : u"agent"},
            {QStringLiteral("disabled"), item.disabled},
            {QStringLiteral("pid"), item.pid},
            {QStringLiteral("mem"), item.mem ? Json(*item.mem) : Json()},
            {QStringLiteral("cpu"), item.cpu ? Json(*item.cpu) : Json()},
        }));
    }
    return Json::object({{QStringLiteral("items"), Json::array(rows)}});
}

} // namespace zoradoza
