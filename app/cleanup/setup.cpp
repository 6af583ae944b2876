#include "app/cleanup/setup.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/reveal.h"

#include <QCoreApplication>

namespace zoradoza {

CleanupSetup userCleanupSetup(const Places &places, PlacesReader reread, Runner runner, const QString &catalogFile)
{
    return {
        .clean = {.places = places, .reread = std::move(reread), .runner = runner},
        // The coroutine gets its own copies: whoever asked may go while the scan runs.
        .scan = [=] { return cleanup::scanHome(places, runner, catalogFile); },
        .reveal = [runner](const QString &path) { return reveal(runner, path); },
    };
}

std::optional<QString> cleaningOff(const Runner &runner)
{
    if (runner.toolRoot().isEmpty())
        return std::nullopt;
    return QCoreApplication::translate("zoradoza::CleanupSection", "Stai rivedendo un'altra macchina: la pulizia è spenta e "
                                                                   "non tocca nulla di questo computer.");
}

} // namespace zoradoza
