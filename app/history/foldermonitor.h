#pragma once

#include "app/history/history.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradoza {

class Preferences;

// A watched folder and its measured size; `bytes` below 0 while it is being measured.
struct Folder
{
    QString name;
    QString path;
    qint64 bytes = -1;
    bool watched = false; // added by the user to "watched", who may take it away again

    friend bool operator==(const Folder &, const Folder &) = default;
};

// The preferences key of the folders the user added, in the order added.
inline constexpr QStringView watchedKey = u"watched";

// The folders of the table of `places`' platform whose path is a directory now, unmeasured, in
// table order.
QList<Folder> knownFolders(const Places &places);

// The list one measuring run shows and measures: the known folders, then every watched path that
// is a directory now, named after its last component. Missing watched paths are skipped.
QList<Folder> foldersToMeasure(const Places &places, const QStringList &watched);

// The "watched" list of `preferences` (empty when missing).
QStringList watchedFolders(const Preferences &preferences);
// Appends `path` to "watched" unless it is already there.
void addWatchedFolder(Preferences &preferences, const QString &path);
// Takes `path` out of "watched"; its history stays.
void removeWatchedFolder(Preferences &preferences, const QString &path);

// What a measuring run tells its owner.
struct FolderRunHooks
{
    // The run's list, every folder unmeasured: the owner replaces its folders with it.
    std::function<void(const QList<Folder> &)> listed;
    // The run's list after folder `index` got its size.
    std::function<void(const QList<Folder> &, qsizetype index)> measured;
};

// One measuring run over `folders`, one du at a time, the hooks told as it goes. Returns the
// folders with their sizes; those the run did not reach keep -1: after a du that cannot start,
// or once `owner` is gone (no hook is called after that). Runs are not serialised: two runs
// may measure at the same time.
QCoro::Task<QList<Folder>> measureFolders(Runner runner, QList<Folder> folders, QPointer<const QObject> owner,
                                          FolderRunHooks hooks);
// Whether every folder of a run got its size.
bool allMeasured(const QList<Folder> &folders);

// The folders of `folders` that hold one of `paths` or lie inside one of them: those whose
// size a change at `paths` changes.
QList<Folder> foldersTouching(const QList<Folder> &folders, const QStringList &paths);

// Growth of one folder, bytes per day.
struct FolderGrowth
{
    QString name;
    QString path;
    double rate = 0;

    friend bool operator==(const FolderGrowth &, const FolderGrowth &) = default;
};

// The forecast of the section "COSA CRESCE DI PIÙ".
struct DiskForecast
{
    std::optional<double> rate; // of the diskUsedKey series, bytes per day
    std::optional<qint64> days; // whole days until full, only while the disk grows
    QString text;
    bool alarm = false; // fewer than 14 days left
};

DiskForecast diskForecast(const History &history, qint64 diskFree);
// The folders with a rate, fastest-growing first, at most six.
QList<FolderGrowth> growthList(const History &history, const QList<Folder> &folders);
// "+" or U+2212, the size of the rate and " al giorno": "+2,5 GB al giorno".
QString growthText(double rate);

} // namespace zoradoza
