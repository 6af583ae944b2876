#include "host/reportcommand.h"

#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/reading/report.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace zoradoza {

namespace {

QCoro::Task<int> report(CommandLine options)
{
    try {
        const std::unique_ptr<Probe> probe = makeProbe(options.platform, Runner(options.toolRoot));
        const ReadingPtr reading = co_await probe->read();
        const Report result = makeReport(reading, {reading->stats.swapUsed});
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
