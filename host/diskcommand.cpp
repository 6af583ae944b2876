#include "host/diskcommand.h"

#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/sysdata/diskreport.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace zoradoza {

namespace {

QCoro::Task<int> diskCommand(DiskCommandOptions options)
{
    try {
        const QStringList watched = options.watched ? options.watched() : watchedFolders(SettingsPreferences());
        DiskReportInputs inputs{
            .platform = options.platform,
            .runner = Runner(options.toolRoot),
            .places = options.places,
            .watched = watched,
            .history = loadHistory(options.historyFile),
        };
        const DiskReport report = co_await makeDiskReport(std::move(inputs));
        const QByteArray text =
            options.json ? diskReportJson(report).toJson(Json::Format::Indented) : diskReportText(report).toUtf8();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), options.out);
        std::fflush(options.out);
        co_return 0;
    } catch (const Error &error) {
        QString line = error.message();
        line.replace(u'\n', u' ');
        std::fprintf(options.err, "Zoradoza: %s\n",
                     QCoreApplication::translate("Main", "disco non leggibile: %1").arg(line).toUtf8().constData());
        std::fflush(options.err);
        co_return 3;
    }
}

} // namespace

int runDiskCommand(const DiskCommandOptions &options)
{
    QEventLoop loop;
    int status = 3;
    auto run = [&]() -> QCoro::Task<> {
        status = co_await diskCommand(options);
        loop.quit();
    };
    QCoro::Task<> running = run();
    if (!running.isReady())
        loop.exec();
    return status;
}

int runDisk(const CommandLine &options)
{
    return runDiskCommand({.json = options.json,
                           .platform = options.platform,
                           .toolRoot = options.toolRoot,
                           .places = {.user = options.places},
                           .historyFile = options.historyFile});
}

} // namespace zoradoza
