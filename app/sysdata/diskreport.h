#pragma once

#include "app/history/foldermonitor.h"
#include "app/platform/json.h"
#include "app/reading/reading.h"
#include "app/sysdata/sysdata.h"

#include <QCoro/QCoroTask>

namespace zoradoza {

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

struct DiskReportOptions
{
    Platform platform = Platform::Linux;
    Runner runner;
    // The user's places (the known folders, the disk holding the home) and the system's; the
    // folders measured here are added to its `shown` folders.
    SystemPlaces places;
    QStringList watched;
    History history; // read only: the running app owns the file
};

// Measures the folders one du at a time, the system categories all at once, lists the
// snapshots (macOS). Throws Error when the disk itself cannot be read.
QCoro::Task<DiskReport> makeDiskReport(DiskReportOptions options);

// For people: the disk line, the folders, the forecast, the growth rows, the categories and the
// snapshots.
QString diskReportText(const DiskReport &report);
// For scripts: {"disk", "folders", "forecast", "growth", "system", "snapshots"}.
Json diskReportJson(const DiskReport &report);

} // namespace zoradoza
