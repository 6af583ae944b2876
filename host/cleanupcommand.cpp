#include "host/cleanupcommand.h"

#include "app/cleanup/cleanupreport.h"
#include "app/cleanup/setup.h"

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> listCandidates(CleanupCommandOptions options)
{
    const CleanupSetup setup = userCleanupSetup(options.places, {}, Runner(options.toolRoot), options.catalog);
    const cleanup::ScanResult result = co_await setup.scan();
    co_return CommandOutput{.out = options.json
                                ? cleanup::cleanupJson(result.candidates, result.notes).toJson(Json::Format::Indented)
                                : cleanup::cleanupText(result.candidates, result.notes, result.kinds).toUtf8()};
}

} // namespace

QCoro::Task<CommandOutput> cleanupCommand(CleanupCommandOptions options)
{
    return commandOutput(listCandidates(std::move(options)), QT_TRANSLATE_NOOP("Main", "analisi della pulizia non riuscita: %1"));
}

} // namespace zoradoza
