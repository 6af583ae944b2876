#include "app/history/foldermonitor.h"

#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/reading/format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoradoza {

namespace {

struct KnownFolder
{
    const char *name; // source text, translated where the folder is listed
    QString suffix;
};

// The folders that grow unnoticed on a developer's Mac, below the home folder.
const QList<KnownFolder> &macFolders()
{
    static const QList<KnownFolder> table{
        {QT_TRANSLATE_NOOP("Folders", "Xcode DerivedData"), QStringLiteral("/Library/Developer/Xcode/DerivedData")},
        {QT_TRANSLATE_NOOP("Folders", "Simulatori iOS"), QStringLiteral("/Library/Developer/CoreSimulator/Devices")},
        {QT_TRANSLATE_NOOP("Folders", "Cache di Gradle"), QStringLiteral("/.gradle/caches")},
        {QT_TRANSLATE_NOOP("Folders", "Cache di npm"), QStringLiteral("/.npm")},
        {QT_TRANSLATE_NOOP("Folders", "Cache delle app"), QStringLiteral("/Library/Caches")},
        {QT_TRANSLATE_NOOP("Folders", "Download"), QStringLiteral("/Downloads")},
        {QT_TRANSLATE_NOOP("Folders", "Cestino"), QStringLiteral("/.Trash")},
    };
    return table;
}

// The same kind of folders on Linux; the cache, download and Trash folders follow the XDG
// variables, so they are not plain suffixes of the home folder.
QList<Folder> linuxFolders(const UserFolders &user)
{
    QString downloads = user.home + QStringLiteral("/Downloads");
    QFile dirs(user.configHome + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::ReadOnly))
        downloads = parseDownloadDir(QString::fromUtf8(dirs.readAll()), user.home).value_or(downloads);
    const auto folder = [](const char *name, QString path) { return Folder{QCoreApplication::translate("Folders", name), path}; };
    return {
        folder(QT_TRANSLATE_NOOP("Folders", "Cache delle app"), user.cacheHome),
        folder(QT_TRANSLATE_NOOP("Folders", "Cache di npm"), user.home + QStringLiteral("/.npm")),
        folder(QT_TRANSLATE_NOOP("Folders", "Cache di Gradle"), user.home + QStringLiteral("/.gradle/caches")),
        folder(QT_TRANSLATE_NOOP("Folders", "Cache di Maven"), user.home + QStringLiteral("/.m2/repository")),
        folder(QT_TRANSLATE_NOOP("Folders", "Cache di Cargo"), user.home + QStringLiteral("/.cargo/registry")),
        folder(QT_TRANSLATE_NOOP("Folders", "Moduli Go"), user.home + QStringLiteral("/go/pkg/mod")),
        folder(QT_TRANSLATE_NOOP("Folders", "Android SDK"), user.home + QStringLiteral("/Android/Sdk")),
        folder(QT_TRANSLATE_NOOP("Folders", "Download"), downloads),
        folder(QT_TRANSLATE_NOOP("Folders", "Cestino"), user.dataHome + QStringLiteral("/Trash")),
    };
}

bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A relative XDG variable is invalid and ignored, as the freedesktop rule says.
QString xdg(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

} // namespace

UserFolders UserFolders::fromEnvironment()
{
    const UserFolders defaults = under(qEnvironmentVariable("HOME"));
    return {
        .home = defaults.home,
        .cacheHome = xdg("XDG_CACHE_HOME", defaults.cacheHome),
        .dataHome = xdg("XDG_DATA_HOME", defaults.dataHome),
        .configHome = xdg("XDG_CONFIG_HOME", defaults.configHome),
    };
}

UserFolders UserFolders::under(const QString &home)
{
    return {
        .home = home,
        .cacheHome = home + QStringLiteral("/.cache"),
        .dataHome = home + QStringLiteral("/.local/share"),
        .configHome = home + QStringLiteral("/.config"),
    };
}

QList<Folder> knownFolders(Platform platform, const UserFolders &user)
{
    QList<Folder> all;
    if (platform == Platform::Mac) {
        for (const KnownFolder &known : macFolders())
            all.append({QCoreApplication::translate("Folders", known.name), user.home + known.suffix});
    } else {
        all = linuxFolders(user);
    }
    all.removeIf([](const Folder &folder) { return !isDirectory(folder.path); });
    return all;
}

std::optional<QString> parseDownloadDir(QStringView userDirs, const QString &home)
{
    static const QRegularExpression line(QStringLiteral(R"re(^\s*XDG_DOWNLOAD_DIR\s*=\s*"((?:[^"\\]|\\.)*)"\s*$)re"),
                                         QRegularExpression::MultilineOption);
    std::optional<QString> found;
    // The last assignment wins, as when the file is read by a shell.
    for (const QRegularExpressionMatch &match : line.globalMatch(userDirs)) {
        static const QRegularExpression escape(QStringLiteral(R"(\\(.))"));
        QString value = match.captured(1).replace(escape, QStringLiteral("\\1"));
        if (value.startsWith(u"$HOME/") || value == u"$HOME")
            value = home + value.mid(5);
        else if (!value.startsWith(u'/'))
            continue;
        while (value.size() > 1 && value.endsWith(u'/'))
            value.chop(1);
        found = value;
    }
    // A directory set to the home folder itself means "no download folder".
    if (found && (*found == home || found->isEmpty()))
        return std::nullopt;
    return found;
}

QList<Folder> foldersToMeasure(Platform platform, const UserFolders &user, const QStringList &watched)
{
    QList<Folder> folders = knownFolders(platform, user);
    for (const QString &path : watched) {
        // Only absolute paths are measured: du must never read a stored text as an option.
        if (!QDir::isAbsolutePath(path) || !isDirectory(path))
            continue;
        // The root folder has no last component: it is named by its path.
        const QString name = path.section(u'/', -1);
        folders.append({name.isEmpty() ? path : name, path});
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

qint64 parseFolderSize(QStringView duOutput)
{
    static const QRegularExpression space(QStringLiteral(R"(\s)"));
    const qsizetype end = duOutput.indexOf(space);
    bool ok = false;
    const qint64 blocks = duOutput.left(end < 0 ? duOutput.size() : end).toLongLong(&ok);
    // A count that would overflow in bytes is not a size du can print.
    if (!ok || blocks < 0 || blocks > (std::numeric_limits<qint64>::max() >> 10))
        return 0;
    return blocks * 1024;
}

QCoro::Task<qint64> folderSize(Runner runner, QString path)
{
    const QString du = QStringLiteral("/usr/bin/du");
    const QStringList args{QStringLiteral("-skx"), path};
    const ToolResult result = co_await runner.run(du, args);
    co_return parseFolderSize(result.out);
}

std::optional<QString> chosenFolder(int exitCode, const QString &output)
{
    QString path = output.trimmed();
    if (exitCode != 0 || path.isEmpty())
        return std::nullopt;
    // The root folder keeps its slash: without it the path would be empty.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

const Words &wordsOf(Platform platform)
{
    return platform == Platform::Mac ? macWords : linuxWords;
}

QString folderChooserPrompt()
{
    return QCoreApplication::translate("Folders", "Scegli una cartella da tenere d'occhio");
}

QCoro::Task<std::optional<QString>> pickFolderWithOsascript(Runner runner)
{
    const QString script = u"POSIX path of (choose folder with prompt \"" % folderChooserPrompt() % u"\")";
    const QString osascript = QStringLiteral("/usr/bin/osascript");
    const QStringList args{QStringLiteral("-e"), script};
    const ToolResult result = co_await runner.run(osascript, args);
    co_return chosenFolder(result.exitCode, result.out);
}

void openWithOpen(const Runner &runner, const QString &path)
{
    runner.runDetached(QStringLiteral("/usr/bin/open"), {path});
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

QCoro::Task<> measureFolders(Runner runner, QList<Folder> folders, History &history,
                             QPointer<const QObject> owner, FolderRunHooks hooks)
{
    if (hooks.listed)
        hooks.listed(folders);
    try {
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const qint64 bytes = co_await folderSize(runner, folders[i].path);
            if (!owner)
                co_return;
            folders[i].bytes = bytes;
            addSample(history, folders[i].path, hooks.now(), bytes);
            if (hooks.measured)
                hooks.measured(folders, i);
        }
        if (hooks.save)
            hooks.save();
    } catch (const Error &) {
        // Background measuring drops its failures: the next run tries again.
    }
}

DiskForecast diskForecast(const History &history, qint64 diskFree)
{
    DiskForecast forecast;
    forecast.rate = perDay(history.find(diskUsedKey.toString()));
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
