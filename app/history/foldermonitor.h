#pragma once

#include "app/history/history.h"
#include "app/platform/runner.h"
#include "app/platform/words.h"
#include "app/reading/probe.h"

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

    friend bool operator==(const Folder &, const Folder &) = default;
};

// Where a user's folders are, as the environment says; `fromEnvironment` gives the real ones.
// Tests point every field into a temporary folder.
struct UserFolders
{
    QString home;        // HOME, the empty string when unset
    QString cacheHome;   // XDG_CACHE_HOME, else home + "/.cache"
    QString dataHome;    // XDG_DATA_HOME, else home + "/.local/share"
    QString configHome;  // XDG_CONFIG_HOME, else home + "/.config"

    static UserFolders fromEnvironment();
    // The XDG defaults below `home`.
    static UserFolders under(const QString &home);
};

// The preferences key of the folders the user added, in the order added.
inline constexpr QStringView watchedKey = u"watched";

// The folders of the platform's table whose path is a directory now, unmeasured, in table order.
QList<Folder> knownFolders(Platform platform, const UserFolders &user);

// The download folder named by XDG_DOWNLOAD_DIR in the text of "user-dirs.dirs" ("$HOME/..."
// or an absolute path, in double quotes), or none when the file names none.
std::optional<QString> parseDownloadDir(QStringView userDirs, const QString &home);

// The list one measuring run shows and measures: the known folders, then every watched path that
// is a directory now, named after its last component. Missing watched paths are skipped.
QList<Folder> foldersToMeasure(Platform platform, const UserFolders &user, const QStringList &watched);

// The "watched" list of `preferences` (empty when missing).
QStringList watchedFolders(const Preferences &preferences);
// Appends `path` to "watched" unless it is already there.
void addWatchedFolder(Preferences &preferences, const QString &path);

// The size `du -sk` printed: the first whitespace-separated piece as a count of 1024-byte blocks,
// 0 when it is not a number.
qint64 parseFolderSize(QStringView duOutput);

// Runs `/usr/bin/du -skx path` and returns the size in bytes; du's exit status is not looked at,
// so a folder read only in part gives what du could read. Throws Error when du cannot start.
QCoro::Task<qint64> folderSize(Runner runner, QString path);

// The folder chooser's answer turned into a path: none when the chooser was cancelled (non-zero
// status) or printed nothing; otherwise the trimmed text without one trailing "/".
std::optional<QString> chosenFolder(int exitCode, const QString &output);

// Asks for a folder with the system's chooser; none when the user cancels.
using FolderChooser = std::function<QCoro::Task<std::optional<QString>>()>;
// Opens a folder in the file manager; the outcome is not looked at.
using PathOpener = std::function<void(const QString &path)>;

// The macOS chooser: `osascript -e 'POSIX path of (choose folder with prompt "...")'`.
QCoro::Task<std::optional<QString>> pickFolderWithOsascript(Runner runner);
// The macOS opener: `/usr/bin/open path`, not waited for.
void openWithOpen(const Runner &runner, const QString &path);

// The words of `platform`, whose opener and chooser the disk tab uses: the Finder and the Mac on
// macOS, also when a Mac is replayed elsewhere through substitute tools.
const Words &wordsOf(Platform platform);

// The prompt of the folder chooser, on every platform.
QString folderChooserPrompt();

// What a measuring run tells its owner.
struct FolderRunHooks
{
    // The run's list, every folder unmeasured: the owner replaces its folders with it.
    std::function<void(const QList<Folder> &)> listed;
    // The run's list after folder `index` got its size (its sample is already in the history).
    std::function<void(const QList<Folder> &, qsizetype index)> measured;
    // Saves the history at the end of the run; a throw ends the run silently.
    std::function<void()> save;
    // Whole seconds since the epoch.
    std::function<qint64()> now = [] { return QDateTime::currentSecsSinceEpoch(); };
};

// One measuring run over `folders`: one du at a time, a sample in `history` after each folder,
// the history saved at the end. `history` belongs to `owner`; when the owner is gone after a du
// the run stops without touching anything. A du that cannot start ends the run silently.
// Runs are not serialised: two runs may measure at the same time.
QCoro::Task<> measureFolders(Runner runner, QList<Folder> folders, History &history,
                             QPointer<const QObject> owner, FolderRunHooks hooks);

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
    std::optional<double> rate; // "__disk_used__", bytes per day
    std::optional<qint64> days; // whole days until full, only while the disk grows
    QString text;
    bool alarm = false; // fewer than 14 days left
};

inline constexpr QStringView diskUsedKey = u"__disk_used__";

DiskForecast diskForecast(const History &history, qint64 diskFree);
// The folders with a rate, fastest-growing first, at most six.
QList<FolderGrowth> growthList(const History &history, const QList<Folder> &folders);
// "+" or U+2212, the size of the rate and " al giorno": "+2,5 GB al giorno".
QString growthText(double rate);

} // namespace zoradoza
