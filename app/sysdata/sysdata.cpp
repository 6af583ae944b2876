#include "app/sysdata/sysdata.h"

#include "app/platform/error.h"
#include "app/platform/toolpaths.h"
#include "app/reading/format.h"
#include "app/reading/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>

namespace zoradoza {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The entries directly inside `folder` except `skipped`, as full paths in name order.
QStringList entriesExcept(const QString &folder, const QString &skipped)
{
    QStringList paths;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const QString &name : names) {
        if (name != skipped)
            paths.append(folder + u'/' + name);
    }
    return paths;
}

// /proc/swaps writes blanks and backslashes in paths as three-digit octal escapes ("\040").
QString unescapeOctal(QStringView text)
{
    static const QRegularExpression escape(QStringLiteral(R"(\\([0-7]{3}))"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : escape.globalMatch(text)) {
        out += text.mid(from, match.capturedStart() - from);
        out += QChar(match.capturedView(1).toInt(nullptr, 8));
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

// Whether `path` is one of `folders` or lies below one.
bool within(const QString &path, const QStringList &folders)
{
    return std::any_of(folders.begin(), folders.end(), [&path](QString folder) {
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    });
}

} // namespace

QString SysCategory::sizeText() const
{
    if (bytes < 0)
        return QCoreApplication::translate("SystemData", "misuro…");
    if (missing)
        return QStringLiteral("—");
    if (!partial)
        return gb(bytes);
    return QCoreApplication::translate("SystemData", "almeno %1").arg(gb(bytes));
}

std::optional<QString> LocalSnapshot::dateArg() const
{
    static const QRegularExpression pattern(QStringLiteral(R"(com\.apple\.TimeMachine\.([0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}))"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<QDateTime> LocalSnapshot::date() const
{
    const std::optional<QString> arg = dateArg();
    if (!arg)
        return std::nullopt;
    const auto number = [&arg](int from, int length) { return arg->mid(from, length).toInt(); };
    const QDateTime date(QDate(number(0, 4), number(5, 2), number(8, 2)), QTime(number(11, 2), number(13, 2)));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString LocalSnapshot::label() const
{
    const std::optional<QDateTime> when = date();
    if (!when)
        return QCoreApplication::translate("SystemData", "Snapshot di un aggiornamento di macOS");
    const QDate day = when->date();
    const QTime time = when->time();
    return u"Time Machine, " % twoDigits(day.day()) % u'/' % twoDigits(day.month()) % u'/' % QString::number(day.year())
        % u' ' % twoDigits(time.hour()) % u':' % twoDigits(time.minute());
}

QList<SysCategory> macSysCategories(const Places &places, const QStringList &installers)
{
    return {
        {
            .title = QCoreApplication::translate("SystemData", "Cache"),
            .subtitle = QCoreApplication::translate("SystemData", "File temporanei delle app: si ricreano da soli."),
            .paths = {places.cacheHome, macSystem::library + QStringLiteral("/Caches"),
                      macSystem::systemLibrary + QStringLiteral("/Caches")},
        },
        {
            .title = QCoreApplication::translate("SystemData", "Log e diagnostica"),
            .subtitle = QCoreApplication::translate("SystemData", "Registri di app e sistema; macOS ruota quelli di sistema."),
            .paths = {places.logs, macSystem::library + QStringLiteral("/Logs"),
                      QStringLiteral("/private/var/log"), QStringLiteral("/private/var/db/diagnostics")},
        },
        {
            .title = QCoreApplication::translate("SystemData", "Memoria virtuale"),
            .subtitle = QCoreApplication::translate("SystemData", "Swap e immagine di stop: dipendono dalla RAM in uso, non si cancellano."),
            .paths = {QStringLiteral("/private/var/vm")},
        },
        {
            .title = QCoreApplication::translate("SystemData", "Aggiornamenti scaricati"),
            .subtitle = QCoreApplication::translate("SystemData", "Aggiornamenti di macOS e installer pronti da installare."),
            .paths = QStringList{macSystem::library + QStringLiteral("/Updates"),
                                 macSystem::systemLibrary + QStringLiteral("/AssetsV2/com_apple_MobileAsset_MacSoftwareUpdate")}
                + installers,
        },
    };
}

QList<SysCategory> linuxSysCategories(const SystemPlaces &places, const QStringList &swapFiles)
{
    const QString &root = places.root;
    // The package archives are counted as downloaded packages, so the cache category takes
    // /var/cache and /var/cache/apt piece by piece around them.
    const QString varCache = root + QStringLiteral("/var/cache");
    QStringList caches{places.user.cacheHome};
    caches += entriesExcept(varCache, QStringLiteral("apt"));
    caches += entriesExcept(varCache + QStringLiteral("/apt"), QStringLiteral("archives"));
    QList<SysCategory> categories{
        {
            .title = QCoreApplication::translate("SystemData", "Cache"),
            .subtitle = QCoreApplication::translate("SystemData", "File temporanei delle app e del sistema: si ricreano da soli."),
            .paths = caches,
        },
        {
            .title = QCoreApplication::translate("SystemData", "Log e diagnostica"),
            .subtitle = QCoreApplication::translate("SystemData", "Registri, journal di systemd e rapporti dei crash; il sistema ruota quelli vecchi."),
            .paths = {root + QStringLiteral("/var/log"), root + QStringLiteral("/var/crash"),
                      root + QStringLiteral("/var/lib/systemd/coredump")},
        },
        {
            .title = QCoreApplication::translate("SystemData", "Memoria virtuale"),
            .subtitle = QCoreApplication::translate("SystemData", "File di swap: dipendono dalla RAM in uso, non si cancellano."),
            .paths = swapFiles,
        },
        {
            .title = QCoreApplication::translate("SystemData", "Pacchetti scaricati"),
            .subtitle = QCoreApplication::translate("SystemData", "Pacchetti di apt, snap e Flatpak già installati: si possono riscaricare."),
            .paths = {varCache + QStringLiteral("/apt/archives"), root + QStringLiteral("/var/lib/snapd/cache"),
                      root + QStringLiteral("/var/lib/flatpak/repo/tmp/cache"),
                      places.user.dataHome + QStringLiteral("/flatpak/repo/tmp/cache")},
        },
    };
    for (SysCategory &category : categories)
        category.paths.removeIf([&places](const QString &path) { return within(path, places.shown); });
    return categories;
}

QList<SysCategory> systemCategories(Platform platform, const SystemPlaces &places)
{
    if (platform == Platform::Mac)
        return macSysCategories(places.user, findInstallers(places.applications));
    QFile swaps(places.swaps);
    const QString text = swaps.open(QIODevice::ReadOnly) ? QString::fromUtf8(swaps.readAll()) : QString();
    return linuxSysCategories(places, parseSwapFiles(text));
}

QStringList findInstallers(const QString &applications)
{
    QStringList installers;
    const QStringList names = QDir(applications).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (name.startsWith(u"Install macOS"))
            installers.append(applications + u'/' + name);
    }
    return installers;
}

QStringList parseSwapFiles(QStringView procSwaps)
{
    QStringList files;
    static const QRegularExpression blank(QStringLiteral(R"(\s+)"));
    for (const QStringView line : procSwaps.split(u'\n')) {
        const QList<QStringView> columns = line.trimmed().split(blank, Qt::SkipEmptyParts);
        if (columns.size() >= 2 && columns[1] == u"file")
            files.append(unescapeOctal(columns[0]));
    }
    return files;
}

QCoro::Task<SysCategory> measureCategory(Runner runner, SysCategory category)
{
    QStringList existing;
    for (const QString &path : std::as_const(category.paths)) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            existing.append(path);
    }
    if (existing.isEmpty()) {
        category.bytes = 0;
        category.missing = true;
        co_return category;
    }
    const DiskUsage usage = co_await diskUsage(runner, existing);
    category.bytes = usage.bytes;
    category.partial = !usage.complete;
    co_return category;
}

QList<LocalSnapshot> parseSnapshots(QStringView tmutilOutput)
{
    static const QRegularExpression name(QStringLiteral(R"(^com\.apple\.(?:\S*?\.local(?=\s|$)|\S+))"));
    QList<LocalSnapshot> snapshots;
    for (const QStringView line : tmutilOutput.split(u'\n')) {
        const QRegularExpressionMatch match = name.match(line.trimmed());
        if (match.hasMatch())
            snapshots.append({match.captured()});
    }
    return snapshots;
}

QCoro::Task<QList<LocalSnapshot>> listSnapshots(Runner runner)
{
    try {
        const QStringList args{QStringLiteral("listlocalsnapshots"), QStringLiteral("/")};
        const ToolResult result = co_await runner.run(tool::tmutil, args);
        co_return parseSnapshots(result.out);
    } catch (const Error &) {
        co_return QList<LocalSnapshot>{};
    }
}

QCoro::Task<std::optional<QString>> deleteSnapshot(Runner runner, LocalSnapshot snapshot)
{
    const std::optional<QString> arg = snapshot.dateArg();
    if (!arg) {
        const QString refusal = QCoreApplication::translate("SystemData", "Questo snapshot è gestito da macOS e non si può eliminare.");
        co_return refusal;
    }
    const QStringList args{QStringLiteral("deletelocalsnapshots"), *arg};
    const ToolResult result = co_await runner.run(tool::tmutil, args);
    if (result.exitCode != 0)
        co_return result.err.trimmed();
    co_return std::nullopt;
}

bool hasLocalSnapshots(Platform platform)
{
    return platform == Platform::Mac;
}

} // namespace zoradoza
