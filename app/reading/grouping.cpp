#include "app/reading/grouping.h"

#include "app/reading/rules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zoradoza {

namespace {

struct Row
{
    const char16_t *pattern;
    const char16_t *label;
};

// Developer tools and virtual machines recognised by command line, tried in order.
constexpr Row compiledRows[] = {
    {u"Virtualization\\.VirtualMachine|com\\.docker", label::docker},
    {u"GradleDaemon|GradleWrapperMain|org\\.gradle", label::gradle},
    {u"KotlinCompileDaemon|kotlin-daemon", label::kotlin},
    {u"launchd_sim|CoreSimulator|/Simulator\\.app/", label::iosSimulator},
    {u"qemu-system|/emulator/emulator", label::androidEmulator},
    {u"phpunit", label::phpUnit},
    {u"(^|/)claude(\\s|$)|claude-code", label::claudeCode},
    {u"dartaotruntime|/dart(\\s|$)|flutter_tools", label::dartFlutter},
    {u"(^|/)(vite|nodemon|ts-node)(\\s|$)|next dev|npm run dev|webpack", label::devServer},
};

// The runtimes whose processes count as developer tools, beside the rows above.
constexpr const char16_t *closableRuntimes[] = {label::java, label::node, label::python, label::php, label::ruby};

// Names by executable base name, when no row matched and there is no .app bundle.
constexpr std::pair<const char16_t *, const char16_t *> runtimeNames[] = {
    {u"java", label::java},
    {u"node", label::node},
    {u"python3", label::python},
    {u"python", label::python},
    {u"php", label::php},
    {u"ruby", label::ruby},
    {u"kernel_task", label::macKernel},
    {u"WindowServer", label::macGraphics},
};

// Linux display servers, window managers and desktop shells, by executable base name.
constexpr const char16_t *linuxGraphics[] = {
    u"Xorg", u"X", u"Xwayland", u"gnome-shell", u"kwin_x11", u"kwin_wayland",
    u"kwin_wayland_wrapper", u"kwin", u"plasmashell", u"mutter", u"weston", u"sway",
    u"Hyprland", u"xfwm4", u"xfce4-panel", u"xfdesktop", u"cinnamon", u"muffin", u"marco",
    u"mate-panel", u"metacity", u"openbox", u"lxpanel", u"budgie-wm", u"gala", u"labwc",
    u"wayfire", u"i3", u"compiz", u"enlightenment",
};

// Never closed or paused: the system's own processes and this app.
constexpr const char16_t *protectedNames[] = {
    label::macKernel, label::macGraphics, u"launchd", u"loginwindow", u"Finder", u"Dock",
    u"SystemUIServer", u"ControlCenter", u"coreaudiod", u"Zoradoza", u"zoradoza",
    // Linux: kernel threads, the graphical session, init and the session's own services.
    label::linuxKernel, label::linuxGraphics, u"systemd", u"init", u"gnome-session-binary",
    u"gnome-session", u"ksmserver", u"xfce4-session", u"lxsession", u"mate-session",
    u"cinnamon-session", u"gdm-x-session", u"gdm-wayland-session", u"sddm", u"lightdm", u"gdm3",
    u"dbus-daemon", u"dbus-broker", u"dbus-broker-launch",
};

// Apps and agents that start other processes, with the label shown after "avviato da ".
constexpr Row launcherRows[] = {
    {u"(^|/)claude(\\s|$)|claude-code", label::claudeCode},
    {u"(^|/)codex(\\s|$)", label::codex},
    {u"/Cursor\\.app/", label::cursor},
    {u"/Visual Studio Code\\.app/", u"VS Code"},
    {u"/Xcode\\.app/Contents/MacOS/Xcode", u"Xcode"},
    {u"/Android Studio\\.app/", u"Android Studio"},
    {u"/iTerm\\.app/", u"iTerm"},
    {u"/Terminal\\.app/", u"" QT_TRANSLATE_NOOP("AppName", "Terminale")},
    {u"/Claude\\.app/", u"Claude"},
};

// The ancestors launcherOf looks at before giving up.
constexpr int maxAncestors = 30;

struct CompiledRow
{
    QRegularExpression pattern;
    QString label;
};

template<std::size_t N>
QList<CompiledRow> compile(const Row (&rows)[N])
{
    QList<CompiledRow> compiled;
    for (const Row &row : rows)
        compiled.append({QRegularExpression(QString::fromUtf16(row.pattern)), QString::fromUtf16(row.label)});
    return compiled;
}

// One alternation of every row: most command lines match none, and one search tells so.
template<std::size_t N>
QRegularExpression anyOf(const Row (&rows)[N])
{
    QStringList parts;
    for (const Row &row : rows)
        parts.append(u"(?:" % QString::fromUtf16(row.pattern) % u')');
    return QRegularExpression(parts.join(u'|'));
}

template<std::size_t N>
QSet<QString> toSet(const char16_t *const (&names)[N])
{
    QSet<QString> set;
    for (const char16_t *name : names)
        set.insert(QString::fromUtf16(name));
    return set;
}

std::optional<QString> firstLabel(const QList<CompiledRow> &rows, const QRegularExpression &any, QStringView args)
{
    if (!any.match(args).hasMatch())
        return std::nullopt;
    for (const CompiledRow &row : rows) {
        if (row.pattern.match(args).hasMatch())
            return row.label;
    }
    return std::nullopt;
}

QStringView firstToken(QStringView args)
{
    const qsizetype space = args.indexOf(u' ');
    return space < 0 ? args : args.first(space);
}

bool isKernelThread(QStringView args)
{
    return args.size() >= 2 && args.startsWith(u'[') && args.endsWith(u']');
}

// The outermost bundle's name: the first path component after a "/" that ends in ".app" and is
// followed by "/", without ".app".
std::optional<QStringView> bundleName(QStringView args)
{
    for (qsizetype at = args.indexOf(u".app/"); at >= 0; at = args.indexOf(u".app/", at + 1)) {
        const qsizetype slash = args.first(at).lastIndexOf(u'/');
        if (slash >= 0 && slash + 1 < at)
            return args.sliced(slash + 1, at - slash - 1);
    }
    return std::nullopt;
}

QString nameOf(QStringView args)
{
    static const QList<CompiledRow> rows = compile(compiledRows);
    static const QRegularExpression any = anyOf(compiledRows);
    static const QHash<QString, QString> byBaseName = [] {
        QHash<QString, QString> names;
        for (const auto &[base, name] : runtimeNames)
            names.insert(QString::fromUtf16(base), QString::fromUtf16(name));
        for (const char16_t *base : linuxGraphics)
            names.insert(QString::fromUtf16(base), QString::fromUtf16(label::linuxGraphics));
        return names;
    }();

    if (auto label = firstLabel(rows, any, args))
        return *label;
    if (isKernelThread(args))
        return QString::fromUtf16(label::linuxKernel);
    if (const auto bundle = bundleName(args))
        return bundle->toString();
    const QStringView token = firstToken(args);
    const QString base = token.mid(token.lastIndexOf(u'/') + 1).toString();
    return byBaseName.value(base, base);
}

// appName of the process, kept with its command line's facts. The reference is factsOf's.
const QString &rememberedName(const Proc &proc, CommandLineCache &memory)
{
    std::optional<QString> &name = memory.factsOf(proc).name;
    if (!name)
        name = nameOf(proc.args);
    return *name;
}

// Bundle path up to the first ".app/", else the executable when it is a path, else nothing.
QString pathOf(QStringView args)
{
    const qsizetype app = args.indexOf(u".app/");
    if (app >= 0)
        return args.first(app + 4).toString();
    if (args.startsWith(u'/'))
        return firstToken(args).toString();
    return {};
}

// Absurd figures saturate instead of wrapping around.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

const QSet<QString> &closableNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const Row &row : compiledRows)
            set.insert(QString::fromUtf16(row.label));
        for (const char16_t *name : closableRuntimes)
            set.insert(QString::fromUtf16(name));
        set.remove(QString::fromUtf16(label::claudeCode));
        return set;
    }();
    return names;
}

bool Group::isProtected() const
{
    static const QSet<QString> names = toSet(protectedNames);
    return names.contains(name);
}

bool Group::stuck() const
{
    return cpu > rules::stuckCpu && elapsed > rules::longRun && closableNames().contains(name);
}

QString appName(QStringView args)
{
    return nameOf(args);
}

QString appName(const Proc &proc, CommandLineCache &memory)
{
    return rememberedName(proc, memory);
}

std::optional<QString> launcherOf(const Proc &proc, const PidMap &byPid, CommandLineCache &memory)
{
    static const QList<CompiledRow> rows = compile(launcherRows);
    static const QRegularExpression any = anyOf(launcherRows);
    const Proc *current = byPid.value(proc.ppid);
    for (int examined = 0; current && current->pid > 1 && examined < maxAncestors; ++examined) {
        // The same few editors, terminals and shells are the ancestors of most processes.
        std::optional<std::optional<QString>> &launcher = memory.factsOf(*current).launcher;
        if (!launcher)
            launcher = firstLabel(rows, any, current->args);
        if (*launcher)
            return *launcher;
        current = byPid.value(current->ppid);
    }
    return std::nullopt;
}

AppTotals appTotals(const QList<Group> &groups)
{
    AppTotals totals;
    for (const Group &group : groups) {
        totals.cpu += group.cpu;
        totals.mem += group.mem;
    }
    return totals;
}

QList<Group> groupByApp(const QList<Proc> &procs)
{
    CommandLineCache memory;
    return groupByApp(procs, memory);
}

QList<Group> groupByApp(const QList<Proc> &procs, CommandLineCache &memory)
{
    return groupByApp(procs, memory, {});
}

QList<Group> groupByApp(const QList<Proc> &procs, CommandLineCache &memory, const QHash<qint64, Container> &containers)
{
    const PidMap byPid = memory.pidMap(procs);
    QList<Group> groups;
    std::unordered_map<QString, qsizetype, TextHash, TextEqual> index;
    for (const Proc &proc : procs) {
        const auto inContainer = containers.isEmpty() ? containers.cend() : containers.constFind(proc.pid);
        const bool contained = inContainer != containers.cend();
        qsizetype at = groups.size();
        if (contained) {
            // A container's group is keyed by its id, which no app name can equal: a container
            // named like an app stays apart from the app.
            const auto [found, created] = index.try_emplace(QString(u'\x01' + inContainer->id), at);
            if (created)
                groups.append(Group{.name = inContainer->name, .container = *inContainer});
            at = found->second;
        } else {
            const auto [found, created] = index.try_emplace(rememberedName(proc, memory), at);
            if (created)
                groups.append(Group{.name = found->first});
            at = found->second;
        }
        Group &group = groups[at];
        group.mem = saturatingAdd(group.mem, proc.mem);
        group.cpu += proc.cpu;
        group.majorFaults += proc.majorFaults;
        group.diskRead += proc.diskRead;
        group.diskWrite += proc.diskWrite;
        group.waitingForDisk += proc.waitingForDisk ? 1 : 0;
        group.count += 1;
        group.pids.append(proc.pid);
        group.elapsed = std::max(group.elapsed, proc.elapsed);
        if (proc.mem > group.topMem) {
            group.topMem = proc.mem;
            // A container is neither started by an app of the host nor found in a folder.
            if (!contained) {
                group.launcher = launcherOf(proc, byPid, memory);
                group.path = pathOf(proc.args);
            }
        }
    }
    for (Group &group : groups) {
        if (group.launcher == group.name)
            group.launcher.reset();
    }
    sortByMemory(groups);
    return groups;
}

void sortByMemory(QList<Group> &groups)
{
    // Equal memory keeps the order of first appearance in the process table.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.mem > b.mem; });
}

} // namespace zoradoza
