#include "host/metricscommand.h"

#include "app/monitor/metrics.h"
#include "app/platform/services.h"
#include "app/reading/probe.h"
#include "app/reading/report.h"

#include <QDateTime>

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> readMetrics(MetricsCommandOptions options)
{
    const std::unique_ptr<Probe> probe = makeProbe(options.platform, Runner(options.toolRoot), options.places.home);
    const ReadingPtr reading = co_await probe->read();
    const History history = loadHistory(options.historyFile);
    // The same diagnosis as the report's, saved history included.
    const Report report = makeReport(reading, wordsOf(options.platform), {double(reading->stats.swapUsed)}, appMemory(history),
                                     QDateTime::currentSecsSinceEpoch());
    const QStringList watched = options.watched ? options.watched() : watchedFolders(SettingsPreferences());
    const QList<MetricFamily> families = machineMetrics(*reading, report.diagnosis, history,
                                                        foldersToMeasure(options.places, watched));
    co_return CommandOutput{.out = options.json ? metricsJson(families).toJson(Json::Format::Indented) : metricsText(families)};
}

} // namespace

QCoro::Task<CommandOutput> metricsCommand(MetricsCommandOptions options)
{
    return commandOutput(readMetrics(std::move(options)), QT_TRANSLATE_NOOP("Main", "lettura non riuscita: %1"));
}

} // namespace zoradoza
