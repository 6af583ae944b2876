#include "host/report.h"

#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/reading/report.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

namespace zoradoza {

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 < arguments.size())
                return arguments[++i];
            options.error = arg + QStringLiteral(" vuole un valore");
            return std::nullopt;
        };
        if (arg == u"report" && i == 1) {
            options.report = true;
        } else if (arg == u"--json") {
            options.json = true;
        } else if (arg == u"--platform") {
            const auto name = value();
            if (name == u"macos")
                options.platform = Platform::Mac;
            else if (name == u"linux")
                options.platform = Platform::Linux;
            else if (name)
                options.error = QStringLiteral("--platform vuole macos o linux, non ") + *name;
        } else if (arg == u"--tool-root") {
            if (const auto dir = value())
                options.toolRoot = *dir;
        } else if (arg == u"--hidden") {
            options.hidden = true;
        } else if (arg == u"--screenshot") {
            if (const auto file = value())
                options.screenshot = *file;
        } else if (arg == u"--readings") {
            if (const auto count = value()) {
                bool ok = false;
                options.screenshotReadings = count->toInt(&ok);
                if (!ok || options.screenshotReadings < 1)
                    options.error = QStringLiteral("--readings vuole un numero da 1 in su, non ") + *count;
            }
        } else {
            options.error = QStringLiteral("argomento sconosciuto: ") + arg;
        }
        if (!options.error.isEmpty())
            break;
    }
    if (options.json && !options.report && options.error.isEmpty())
        options.error = QStringLiteral("--json vale solo con report");
    if (options.report && (options.hidden || !options.screenshot.isEmpty()) && options.error.isEmpty())
        options.error = QStringLiteral("--hidden e --screenshot valgono solo per la finestra");
    return options;
}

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
        std::fprintf(stderr, "Zoradoza: lettura non riuscita: %s\n", error.message().toLocal8Bit().constData());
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
    setToolRoot(options.toolRoot);
    QTimer::singleShot(0, QCoreApplication::instance(), [options] { reportAndQuit(options); });
    return QCoreApplication::exec();
}

} // namespace zoradoza
