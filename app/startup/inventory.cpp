#include "app/startup/inventory.h"

#include "app/platform/error.h"
#include "app/platform/toolpaths.h"
#include "app/reading/tools.h"
#include "app/startup/systemd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zoradoza {

namespace {

// Property lists are a few kilobytes; a far larger file is not a launchd job.
constexpr qint64 maxPlistBytes = 1024 * 1024;

// A listing tool's standard output, or the empty text when it cannot be started: a missing
// tool then lists nothing instead of failing the whole list.
QCoro::Task<QString> listingOf(Runner runner, QString tool, QStringList args)
{
    try {
        co_return (co_await runner.run(tool, args)).out;
    } catch (const Error &) {
        co_return QString();
    }
}

// The process table, or none when ps cannot be started or read: the items are then listed
// without their usage.
QCoro::Task<QList<Proc>> processesOrNone(Runner runner)
{
    try {
        co_return co_await listProcesses(std::move(runner));
    } catch (const Error &) {
        co_return QList<Proc>{};
    }
}

QCoro::Task<QList<StartupItem>> loadLaunchd(StartupEnv env)
{
    if (env.memory)
        co_await env.memory->start();
    const qint64 uid = co_await currentUid(env.runner);
    // Started together; each runs while the others are awaited.
    auto list = listingOf(env.runner, tool::launchctl, {QStringLiteral("list")});
    auto print = listingOf(env.runner, tool::launchctl, {QStringLiteral("print"), QStringLiteral("system")});
    auto userDisabled = listingOf(env.runner, tool::launchctl, {QStringLiteral("print-disabled"), QStringLiteral("gui/") + QString::number(uid)});
    auto systemDisabled = listingOf(env.runner, tool::launchctl, {QStringLiteral("print-disabled"), QStringLiteral("system")});
    auto ps = processesOrNone(env.runner);
    const QString listText = co_await std::move(list);
    const QString printText = co_await std::move(print);
    const QString userDisabledText = co_await std::move(userDisabled);
    const QString systemDisabledText = co_await std::move(systemDisabled);
    QList<Proc> procs = co_await std::move(ps);

    const PlistMap plists = co_await readPlists(env.runner, launchDirs(env.home, env.runner.toolRoot()));
    const QSet<QString> disabled = parseDisabled(userDisabledText) | parseDisabled(systemDisabledText);
    QList<StartupItem> items = buildStartup(disabled, plists, env.runner.toolRoot());

    const MemMap memory = env.memory ? env.memory->latest() : MemMap{};
    for (Proc &proc : procs)
        proc.mem = memory.value(proc.pid, 0);

    LabelPids pids = parseLaunchctlPrint(printText);
    pids.insert(parseLaunchctlList(listText));
    attachUsage(items, pids, procs);
    co_return items;
}

// The units one systemd manager lists, with their details: two runs whatever their number.
QCoro::Task<QList<UnitDetails>> systemdUnits(Runner runner, bool system)
{
    QStringList scope;
    if (!system)
        scope.append(QStringLiteral("--user"));
    const QStringList listArgs = scope + unitListArguments();
    const QString listing = co_await listingOf(runner, tool::systemctl, listArgs);
    QStringList names;
    for (const UnitFile &unit : parseUnitFiles(listing)) {
        if (startsAtBoot(unit) && !distributionUnit(unit.name))
            names.append(unit.name);
    }
    if (names.isEmpty())
        co_return QList<UnitDetails>{};
    const QStringList showArgs = scope + QStringList{QStringLiteral("show"), unitProperties()} + names;
    const QString details = co_await listingOf(runner, tool::systemctl, showArgs);
    co_return parseUnitDetails(details);
}

QCoro::Task<QList<StartupItem>> loadLinux(StartupEnv env)
{
    auto userUnits = systemdUnits(env.runner, false);
    auto systemUnits = systemdUnits(env.runner, true);
    QList<StartupItem> items = readAutostart(env.xdg, env.session);
    const QList<UnitDetails> user = co_await std::move(userUnits);
    const QList<UnitDetails> system = co_await std::move(systemUnits);
    items += unitItems(user, false);
    items += unitItems(system, true);

    QList<Proc> procs;
    if (env.processes)
        procs = co_await env.processes->read();
    LabelPids pids;
    const QList<UnitDetails> units = user + system;
    for (const UnitDetails &unit : units) {
        if (unit.mainPid > 0)
            pids.insert(unit.id, unit.mainPid);
    }
    attachUsage(items, pids, procs);
    // A unit whose main process the table does not hold (not readable, or gone between the two
    // readings) still has the memory systemd accounts to it.
    QHash<QString, qint64> accounted;
    for (const UnitDetails &unit : units) {
        if (unit.memoryCurrent)
            accounted.insert(unit.id, *unit.memoryCurrent);
    }
    for (StartupItem &item : items) {
        const auto known = accounted.constFind(item.label);
        if (item.source == StartupSource::systemd && item.pid > 0 && item.mem.value_or(0) == 0 && known != accounted.cend())
            item.mem = *known;
    }
    sortStartup(items);
    co_return items;
}

QCoro::Task<std::optional<QString>> switchLaunchd(StartupEnv env, StartupItem item, bool enable)
{
    if (!safeLabel(item.label) || item.path.contains(u'\''))
        co_return QCoreApplication::translate("Startup", "Nome non valido: %1").arg(item.label);
    if (item.kind == StartupKind::daemon) {
        const QList<QStringList> steps = launchctlSteps(QStringLiteral("system"), item, enable);
        const QStringList script = administratorArguments(privilegedCommandLine(steps));
        const ToolResult result = co_await env.runner.run(tool::osascript, script);
        if (result.exitCode != 0)
            co_return result.err.trimmed();
        co_return std::nullopt;
    }
    const qint64 uid = co_await currentUid(env.runner);
    for (const QStringList &step : launchctlSteps(QStringLiteral("gui/") + QString::number(uid), item, enable)) {
        const ToolResult result = co_await env.runner.run(tool::launchctl, step);
        // Taking down a job that is not loaded, or loading one that already is, fails
        // harmlessly; only the enable/disable records decide the outcome.
        const bool decisive = step[0] == u"enable" || step[0] == u"disable";
        if (result.exitCode != 0 && decisive)
            co_return result.err.trimmed();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> switchUnit(StartupEnv env, StartupItem item, bool enable)
{
    if (!safeUnitName(item.label))
        co_return QCoreApplication::translate("Startup", "Nome non valido: %1").arg(item.label);
    const auto [tool, args] = systemctlSwitch(item, enable);
    const ToolResult result = co_await env.runner.run(tool, args);
    if (result.exitCode == 0)
        co_return std::nullopt;
    const QString message = result.err.trimmed();
    // A failure must never read as success, even from a tool that explains nothing.
    co_return message.isEmpty() ? QCoreApplication::translate("Startup", "%1 è uscito con %2").arg(QFileInfo(tool).fileName()).arg(result.exitCode)
                                : message;
}

QCoro::Task<std::optional<QString>> switchAutostart(StartupEnv env, StartupItem item, bool enable)
{
    co_return setAutostartEnabled(env.xdg, item, enable);
}

} // namespace

QCoro::Task<qint64> currentUid(Runner runner)
{
    const QStringList args{QStringLiteral("-u")};
    const ToolResult result = co_await runner.run(tool::id, args);
    bool ok = false;
    const qint64 uid = result.out.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QCoreApplication::translate("Startup", "id -u non ha dato un numero: %1").arg(result.out.trimmed().left(80)));
    co_return uid;
}

QCoro::Task<PlistMap> readPlists(Runner runner, QStringList dirs)
{
    PlistMap plists;
    for (const QString &path : dirs) {
        const QFileInfo folder(path);
        if (!folder.exists())
            continue;
        if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
            throw Error(QCoreApplication::translate("Startup", "Non posso leggere la cartella %1").arg(path));
        // By name, as a Mac's file system lists them: the same order on every file system, so
        // items of equal weight keep one order.
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (!entry.fileName().endsWith(u".plist") || !entry.isFile() || entry.size() > maxPlistBytes)
                continue;
            const QString file = entry.filePath();
            const QStringList args{QStringLiteral("-convert"), QStringLiteral("json"), QStringLiteral("-o"), QStringLiteral("-"), file};
            const QString json = co_await listingOf(runner, tool::plutil, args);
            if (std::optional<QVariantMap> content = parsePlistJson(json))
                plists.append({file, std::move(*content)});
        }
    }
    co_return plists;
}

QCoro::Task<QList<StartupItem>> loadStartup(StartupEnv env)
{
    if (env.platform == Platform::Mac)
        return loadLaunchd(std::move(env));
    return loadLinux(std::move(env));
}

QCoro::Task<std::optional<QString>> setStartupEnabled(StartupEnv env, StartupItem item, bool enable)
{
    switch (item.source) {
    case StartupSource::launchd:
        return switchLaunchd(std::move(env), std::move(item), enable);
    case StartupSource::systemd:
        return switchUnit(std::move(env), std::move(item), enable);
    case StartupSource::autostart:
        break;
    }
    return switchAutostart(std::move(env), std::move(item), enable);
}

} // namespace zoradoza
