#include "app/history/foldermonitor.h"

#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/reading/format.h"
#include "app/reading/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zoradoza {

namespace {

// A listed folder, its name translated.
Folder listedFolder(const char *name, QString path)
{
    return Folder{QCoreApplication::translate("Folders", name), std::move(path)};
}

// The folders that grow unnoticed on a developer's Mac.
QList<Folder> macFolders(const Places &places)
{
    const QString &home = places.home;
    return {
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Xcode DerivedData"), places.derivedData),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Simulatori iOS"), places.simulatorDevices),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di Gradle"), home + QStringLiteral("/.gradle/caches")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di npm"), home + QStringLiteral("/.npm")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache delle app"), places.cacheHome),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Download"), places.download),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cestino"), places.trash),
    };
}

// The same kind of folders on Linux; the cache, download and Trash folders follow the XDG
// variables and user-dirs.dirs, so they are not plain suffixes of the home folder.
QList<Folder> linuxFolders(const Places &places)
{
    const QString &home = places.home;
    QList<Folder> folders{
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache delle app"), places.cacheHome),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di npm"), home + QStringLiteral("/.npm")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di Gradle"), home + QStringLiteral("/.gradle/caches")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di Maven"), home + QStringLiteral("/.m2/repository")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cache di Cargo"), home + QStringLiteral("/.cargo/registry")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Moduli Go"), home + QStringLiteral("/go/pkg/mod")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Android SDK"), home + QStringLiteral("/Android/Sdk")),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Download"), places.download),
        listedFolder(QT_TRANSLATE_NOOP("Folders", "Cestino"), places.trash),
    };
    // A download folder the desktop disabled is the home folder itself: it is no download folder.
    folders.removeIf([&home](const Folder &f) { return f.path == home; });
    return folders;
}

bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QList<Folder> knownFolders(const Places &places)
{
    QList<Folder> all = places.platform == Platform::Mac ? macFolders(places) : linuxFolders(places);
    all.removeIf([](const Folder &folder) { return !isDirectory(folder.path); });
    return all;
}

QList<Folder> foldersToMeasure(const Places &places, const QStringList &watched)
{
    QList<Folder> folders = knownFolders(places);
    for (const QString &path : watched) {
        // Only absolute paths are measured: du must never read a stored text as an option.
        if (!QDir::isAbsolutePath(path) || !isDirectory(path))
            continue;
        // The root folder has no last component: it is named by its path.
        const QString name = path.section(u'/', -1);
        folders.append({.name = name.isEmpty() ? path : name, .path = path, .watched = true});
    }
    return folders;
}

QStringList watchedFolders(const Preferences &preferences)
{
    return preferences.value(watchedKey.toString()).toStringList();
}

void addWatchedFolder(Preferences &preferences, const QString &path)
{
    QStringList watched = watchedFolders(preferences);
    if (watched.contains(path))
        return;
    watched.append(path);
    preferences.setValue(watchedKey.toString(), watched);
}

void removeWatchedFolder(Preferences &preferences, const QString &path)
{
    QStringList watched = watchedFolders(preferences);
    if (watched.removeAll(path) > 0)
        preferences.setValue(watchedKey.toString(), watched);
}

QList<Folder> foldersTouching(const QList<Folder> &folders, const QStringList &paths)
{
    // Whether `inner` is `outer` or lies below it, by whole names: "~/a" does not hold "~/ab".
    // An empty path is no place at all.
    const auto within = [](const QString &inner, const QString &outer) {
        return !outer.isEmpty()
            && (inner == outer || (inner.startsWith(outer) && (outer.endsWith(u'/') || inner.at(outer.size()) == u'/')));
    };
    QList<Folder> touched;
    for (const Folder &folder : folders) {
        const QString shown = QDir::cleanPath(folder.path);
        const bool hit = std::any_of(paths.begin(), paths.end(), [&](const QString &path) {
            const QString changed = QDir::cleanPath(path);
            return within(changed, shown) || within(shown, changed);
        });
        if (hit)
            touched.append(folder);
    }
    return touched;
}

QCoro::Task<QList<Folder>> measureFolders(Runner runner, QList<Folder> folders, QPointer<const QObject> owner,
                                          FolderRunHooks hooks)
{
    if (hooks.listed)
        hooks.listed(folders);
    try {
        for (qsizetype i = 0; i < folders.size(); ++i) {
            // A folder read only in part counts what du could read. (GCC 12 cannot take a
            // braced list inside a co_await expression.)
            const QStringList path{folders[i].path};
            const qint64 bytes = (co_await diskUsage(runner, path)).bytes;
            if (!owner)
                co_return folders;
            folders[i].bytes = bytes;
            if (hooks.measured)
                hooks.measured(folders, i);
        }
    } catch (const Error &) {
        // Background measuring drops its failures: the next run tries again.
    }
    co_return folders;
}

bool allMeasured(const QList<Folder> &folders)
{
    return std::all_of(folders.begin(), folders.end(), [](const Folder &folder) { return folder.bytes >= 0; });
}

DiskForecast diskForecast(const History &history, qint64 diskFree)
{
    DiskForecast forecast;
    forecast.rate = perDay(history.find(diskUsedKey));
    if (!forecast.rate) {
        forecast.text = QCoreApplication::translate("Forecast", "Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.");
    } else if (*forecast.rate <= 0) {
        forecast.text = QCoreApplication::translate("Forecast", "Il disco non sta crescendo.");
    } else {
        forecast.days = qint64(std::floor(double(diskFree) / *forecast.rate));
        forecast.alarm = *forecast.days < 14;
        forecast.text = QCoreApplication::translate("Forecast", "Al ritmo attuale (+%1 al giorno) il disco sarà pieno tra %n giorni.",
                                                    nullptr, int(*forecast.days))
                            .arg(gb(std::llround(*forecast.rate)));
    }
    return forecast;
}

QList<FolderGrowth> growthList(const History &history, const QList<Folder> &folders)
{
    QList<FolderGrowth> growth;
    for (const Folder &folder : folders) {
        if (const std::optional<double> rate = perDay(history.find(folder.path)))
            growth.append({folder.name, folder.path, *rate});
    }
    std::stable_sort(growth.begin(), growth.end(),
                     [](const FolderGrowth &a, const FolderGrowth &b) { return a.rate > b.rate; });
    if (growth.size() > 6)
        growth.resize(6);
    return growth;
}

QString growthText(double rate)
{
    const QString sign = rate >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    return QCoreApplication::translate("Forecast", "%1%2 al giorno").arg(sign, gb(std::llround(std::abs(rate))));
}

} // namespace zoradoza
