#include "host/cleanupcommand.h"

#include "app/cleanup/cleanupreport.h"
#include "app/cleanup/setup.h"

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> listCandidates(CleanupCommandOptions options)
{
    // The places of the user whose home is scanned, read from the environment like the app's.
    const Places places = placesFrom(options.platform, [&options](const char *name) {
        return qstrcmp(name, "HOME") == 0 ? options.home : qEnvironmentVariable(name);
    });
    const CleanupSetup setup = userCleanupSetup(places, {}, Runner(options.toolRoot), options.catalog);
    const cleanup::ScanResult result = co_await setup.scan();
    co_return CommandOutput{.out = options.json
                                ? cleanup::cleanupJson(result.candidates, result.notes).toJson(Json::Format::Indented)
                                : cleanup::cleanupText(result.candidates, result.notes).toUtf8()};
}

} // namespace

QCoro::Task<CommandOutput> cleanupCommand(CleanupCommandOptions options)
{
    return commandOutput(listCandidates(std::move(options)), QT_TRANSLATE_NOOP("Main", "analisi della pulizia non riuscita: %1"));
}

} // namespace zoradoza
