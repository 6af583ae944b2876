#include "host/metricscommand.h"

#include "app/monitor/metrics.h"
#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/reading/probe.h"
#include "app/reading/report.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace zoradoza {

QCoro::Task<CommandOutput> metricsCommand(MetricsCommandOptions options)
{
    try {
        const std::unique_ptr<Probe> probe = makeProbe(options.platform, Runner(options.toolRoot), options.places.home);
        const ReadingPtr reading = co_await probe->read();
        const Report report = makeReport(reading, wordsOf(options.platform), {reading->stats.swapUsed});
        const QStringList watched = options.watched ? options.watched() : watchedFolders(SettingsPreferences());
        const QList<MetricFamily> families = machineMetrics(report, loadHistory(options.historyFile),
                                                            foldersToMeasure(options.places, watched));
        co_return CommandOutput{.out = options.json ? metricsJson(families).toJson(Json::Format::Indented) : metricsText(families)};
    } catch (const Error &error) {
        co_return CommandOutput{
            .status = 3,
            .err = (QCoreApplication::translate("Metrics", "Zoradoza: lettura non riuscita: %1").arg(error.message().simplified())
                    + u'\n')
                       .toUtf8()};
    }
}

namespace {

QCoro::Task<> printAndQuit(MetricsCommandOptions options)
{
    const CommandOutput output = co_await metricsCommand(std::move(options));
    std::fwrite(output.out.constData(), 1, static_cast<std::size_t>(output.out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(output.err.constData(), 1, static_cast<std::size_t>(output.err.size()), stderr);
    QCoreApplication::exit(output.status);
}

} // namespace

int runMetricsCommand(const CommandLine &commandLine)
{
    const MetricsCommandOptions options{.json = commandLine.json,
                                        .platform = commandLine.platform,
                                        .toolRoot = commandLine.toolRoot,
                                        .places = commandLine.places,
                                        .historyFile = commandLine.historyFile};
    QTimer::singleShot(0, QCoreApplication::instance(), [options] { printAndQuit(options); });
    return QCoreApplication::exec();
}

} // namespace zoradoza
