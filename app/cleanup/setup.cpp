#include "app/cleanup/setup.h"

#include "app/cleanup/cleanupreport.h"
#include "app/platform/reveal.h"

namespace zoradoza {

CleanupSetup userCleanupSetup(const Places &places, PlacesReader reread, Runner runner, const QString &catalogFile)
{
    return {
        .clean = {.places = places, .reread = std::move(reread), .runner = runner},
        // The coroutine gets its own copies: whoever asked may go while the scan runs.
        .scan = [=] { return cleanup::scanHome(places, runner, catalogFile); },
        .reveal = [runner](const QString &path) { reveal(runner, path); },
    };
}

} // namespace zoradoza
