#include "host/reportcommand.h"

#include "app/history/history.h"
#include "app/platform/json.h"
#include "app/platform/runner.h"
#include "app/reading/probe.h"
#include "app/reading/report.h"
#include "host/engine.h"

#include <QDateTime>
#include <QJsonDocument>

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> report(CommandLine options)
{
    // One reading has no earlier list of containers to fall back on: it waits for the engine's
    // list, which a missing engine answers at once.
    const std::shared_ptr<ContainerEngine> engine = hostContainerEngine(options);
    if (engine)
        co_await engine->update();
    const std::unique_ptr<Probe> probe = makeProbe(options.platform, Runner(options.toolRoot), options.places.home, nullptr, engine);
    const ReadingPtr reading = co_await probe->read();
    // The saved history tells which apps keep growing; the report only reads it.
    const History history = loadHistory(options.historyFile);
    const Report result = makeReport(reading, wordsOf(options.platform), {double(reading->stats.swapUsed)}, appMemory(history),
                                     QDateTime::currentSecsSinceEpoch());
    co_return CommandOutput{
        .status = reportStatus(result),
        .out = options.json ? escapeControls(QJsonDocument(reportJson(result)).toJson(QJsonDocument::Indented)) : reportText(result).toUtf8(),
    };
}

} // namespace

QCoro::Task<CommandOutput> reportCommand(CommandLine options)
{
    return commandOutput(report(std::move(options)), QT_TRANSLATE_NOOP("Main", "lettura non riuscita: %1"));
}

} // namespace zoradoza
