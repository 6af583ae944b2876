#include "host/reportcommand.h"

#include "app/history/history.h"
#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/reading/probe.h"
#include "app/reading/report.h"
#include "host/engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace zoradoza {

namespace {

QCoro::Task<int> report(CommandLine options)
{
    try {
        // One reading has no earlier list of containers to fall back on: it waits for the
        // engine's list, which a missing engine answers at once.
        const std::shared_ptr<ContainerEngine> engine = hostContainerEngine(options);
        if (engine)
            co_await engine->update();
        const std::unique_ptr<Probe> probe = makeProbe(options.platform, Runner(options.toolRoot), options.places.home, nullptr, engine);
        const ReadingPtr reading = co_await probe->read();
        // The saved history tells which apps keep growing; the report only reads it.
        const History history = loadHistory(options.historyFile);
        const Report result = makeReport(reading, wordsOf(options.platform), {reading->stats.swapUsed}, appMemory(history),
                                         QDateTime::currentSecsSinceEpoch());
        const QByteArray out = options.json
            ? QJsonDocument(reportJson(result)).toJson(QJsonDocument::Indented)
            : reportText(result).toUtf8();
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
        std::fflush(stdout);
        co_return reportStatus(result);
    } catch (const Error &error) {
        std::fprintf(stderr, "Zoradoza: %s\n",
                     QCoreApplication::translate("Main", "lettura non riuscita: %1").arg(error.message()).toLocal8Bit().constData());
        co_return 3;
    }
}

QCoro::Task<> reportAndQuit(CommandLine options)
{
    QCoreApplication::exit(co_await report(std::move(options)));
}

} // namespace

int runReport(const CommandLine &options)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [options] { reportAndQuit(options); });
    return QCoreApplication::exec();
}

} // namespace zoradoza
