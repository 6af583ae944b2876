#include "host/diskcommand.h"

#include "app/platform/services.h"
#include "app/sysdata/diskreport.h"

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> measureDisk(DiskCommandOptions options)
{
    const QStringList watched = options.watched ? options.watched() : watchedFolders(SettingsPreferences());
    DiskReportOptions disk{
        .platform = options.platform,
        .runner = Runner(options.toolRoot),
        .places = options.places,
        .watched = watched,
        .history = loadHistory(options.historyFile),
    };
    const DiskReport report = co_await makeDiskReport(std::move(disk));
    co_return CommandOutput{.out = options.json ? diskReportJson(report).toJson(Json::Format::Indented) : diskReportText(report).toUtf8()};
}

} // namespace

QCoro::Task<CommandOutput> diskCommand(DiskCommandOptions options)
{
    return commandOutput(measureDisk(std::move(options)), QT_TRANSLATE_NOOP("Main", "disco non leggibile: %1"));
}

} // namespace zoradoza
