#pragma once

#include "app/history/foldermonitor.h"
#include "app/platform/json.h"
#include "app/sysdata/sysdata.h"

#include <QCoro/QCoroTask>

namespace zoradoza {

// Free and total bytes of the disk that holds the user's data.
struct DiskSpace
{
    qint64 free = 0;
    qint64 total = 0;
};

// The last line of `df -k` output: total and available 1024-byte blocks. Throws Error naming df
// when the line cannot be read.
DiskSpace parseDfSpace(QStringView dfOutput);
// macOS: `/bin/df -k /System/Volumes/Data`; Linux: the file system holding `home`. Throws Error
// when the disk cannot be read.
QCoro::Task<DiskSpace> diskSpace(Platform platform, Runner runner, QString home);

// What the headless disk view prints: this tab measured now, with the stored history's rates.
struct DiskReport
{
    DiskSpace disk;
    QList<Folder> folders;
    DiskForecast forecast;
    QList<FolderGrowth> growth;
    QList<SysCategory> system;
    bool snapshotsShown = false; // the platform keeps local snapshots
    QList<LocalSnapshot> snapshots;
};

struct DiskReportInputs
{
    Platform platform = hostPlatform();
    Runner runner;
    UserFolders user = UserFolders::fromEnvironment();
    SystemPlaces places;
    QStringList watched;
    History history; // read only: the running app owns the file
};

// Measures the folders one du at a time, the system categories all at once, lists the
// snapshots (macOS). Throws Error when the disk itself cannot be read.
QCoro::Task<DiskReport> makeDiskReport(DiskReportInputs inputs);

// For people: the disk line, the folders, the forecast, the growth rows, the categories and the
// snapshots.
QString diskReportText(const DiskReport &report);
// For scripts: {"disk", "folders", "forecast", "growth", "system", "snapshots"}.
Json diskReportJson(const DiskReport &report);

} // namespace zoradoza
