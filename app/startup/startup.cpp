#include "app/startup/startup.h"

#include "app/reading/format.h"
#include "app/startup/launchtarget.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace zoradoza {

namespace {

// Top-level names skipped at the front of a reverse-domain label.
const QSet<QString> &topLevelNames()
{
    static const QSet<QString> names{
        QStringLiteral("com"), QStringLiteral("org"), QStringLiteral("net"), QStringLiteral("io"),
        QStringLiteral("us"), QStringLiteral("it"), QStringLiteral("de"), QStringLiteral("dev"),
        QStringLiteral("co"), QStringLiteral("app"), QStringLiteral("me"),
    };
    return names;
}

// Label part (lower case) -> the vendor's own name, where capitalising the part is not enough.
const QHash<QString, QString> &vendorTable()
{
    static const QHash<QString, QString> vendors{
        {QStringLiteral("adobe"), QStringLiteral("Adobe")},
        {QStringLiteral("google"), QStringLiteral("Google")},
        {QStringLiteral("microsoft"), QStringLiteral("Microsoft")},
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},
        {QStringLiteral("docker"), QStringLiteral("Docker")},
        {QStringLiteral("logi"), QStringLiteral("Logitech")},
        {QStringLiteral("logitech"), QStringLiteral("Logitech")},
        {QStringLiteral("oracle"), QStringLiteral("Oracle")},
        {QStringLiteral("spotify"), QStringLiteral("Spotify")},
        {QStringLiteral("philandro"), QStringLiteral("AnyDesk")},
        {QStringLiteral("rogueamoeba"), QStringLiteral("Rogue Amoeba")},
        {QStringLiteral("displaylink"), QStringLiteral("DisplayLink")},
        {QStringLiteral("crystalidea"), QStringLiteral("Macs Fan Control")},
        {QStringLiteral("bitgapp"), QStringLiteral("eqMac")},
        {QStringLiteral("bearisdriving"), QStringLiteral("Background Music")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("jetbrains"), QStringLiteral("JetBrains")},
        {QStringLiteral("apple"), QStringLiteral("Apple")},
    };
    return vendors;
}

bool isTopLevel(const QString &part)
{
    return topLevelNames().contains(part.toLower());
}

} // namespace

std::optional<QString> bundleName(QStringView path)
{
    static const QRegularExpression bundle(QStringLiteral(R"(/([^/]+)\.app(/|$))"));
    const auto match = bundle.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString vendorOf(const QString &label)
{
    const QStringList parts = label.split(u'.');
    const QString part = (parts.size() > 1 && isTopLevel(parts[0]) ? parts[1] : parts[0]).toLower();
    if (const auto known = vendorTable().constFind(part); known != vendorTable().cend())
        return *known;
    if (part.isEmpty())
        return label;
    return part.left(1).toUpper() + part.mid(1);
}

QString namedVendor(const QString &label)
{
    const QStringList parts = label.split(u'.');
    const bool reverseDomain = parts.size() > 1 && isTopLevel(parts[0]);
    if (reverseDomain || vendorTable().contains(parts[0].toLower()))
        return vendorOf(label);
    return {};
}

QString friendlyName(const QString &label, const QString &program)
{
    QString name = bundleName(program).value_or(QString());
    if (name.isEmpty()) {
        QStringList parts = label.split(u'.');
        parts.remove(0, parts.size() > 2 && isTopLevel(parts[0]) ? 2 : 1);
        name = parts.join(u' ').replace(u'-', u' ').replace(u'_', u' ').trimmed();
        name = name.left(1).toUpper() + name.mid(1);
    }
    // An updater's label rarely says what it is for: the name says it, after what tells one
    // updater from another (a maker often installs one for the user and one for the system).
    if (label.contains(u"update", Qt::CaseInsensitive) || label.contains(u"keystone", Qt::CaseInsensitive)) {
        return name.isEmpty() ? QCoreApplication::translate("Startup", "Aggiornamenti automatici")
                              : QCoreApplication::translate("Startup", "%1 (aggiornamenti automatici)").arg(name);
    }
    return name.isEmpty() ? label : name;
}

void attachUsage(QList<StartupItem> &items, const LabelPids &pids, const QList<Proc> &procs)
{
    QHash<qint64, QList<const Proc *>> children;
    QHash<qint64, const Proc *> byPid;
    for (const Proc &proc : procs) {
        children[proc.ppid].append(&proc);
        byPid.insert(proc.pid, &proc);
    }
    // Worked out once, and only when some item needs it.
    QList<LaunchTarget> targets;
    for (StartupItem &item : items) {
        qint64 pid = pids.value(item.label, 0);
        if (pid == 0 && !item.program.isEmpty()) {
            if (targets.isEmpty()) {
                for (const Proc &proc : procs)
                    targets.append(commandLineTarget(proc.args));
            }
            // A job with both keys runs "Program" with "ProgramArguments" as its command line,
            // which is what the process table shows; the program alone is the last resort.
            std::optional<qint64> found = findLaunched(item.arguments, procs, targets);
            if (!found && item.arguments.value(0) != item.program)
                found = findLaunched({item.program}, procs, targets);
            pid = found.value_or(0);
        }
        item.pid = pid;
        item.mem = 0;
        item.cpu = 0;
        if (pid <= 0)
            continue;
        const Proc *root = byPid.value(pid);
        if (!root) {
            item.mem = std::nullopt;
            item.cpu = std::nullopt;
            continue;
        }
        // Depth first, children in process-list order. A table that is not a tree (a process
        // listed as its own ancestor, as a racing read can give) is walked once per process.
        QList<const Proc *> stack{root};
        QSet<qint64> seen;
        while (!stack.isEmpty()) {
            const Proc *proc = stack.takeLast();
            if (seen.contains(proc->pid))
                continue;
            seen.insert(proc->pid);
            *item.mem += proc->mem;
            *item.cpu += proc->cpu;
            const QList<const Proc *> &kids = children.value(proc->pid);
            for (auto kid = kids.crbegin(); kid != kids.crend(); ++kid)
                stack.append(*kid);
        }
    }
    sortStartup(items);
}

void sortStartup(QList<StartupItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const StartupItem &a, const StartupItem &b) {
        const bool aRuns = a.pid > 0;
        const bool bRuns = b.pid > 0;
        if (aRuns != bRuns)
            return aRuns;
        // An unknown figure sorts after every measured one.
        return a.mem > b.mem;
    });
}

QList<StartupItem> inShownOrder(QList<StartupItem> items, const QList<StartupItem> &shown)
{
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < shown.size(); ++i)
        place.insert(shown[i].label, i);
    // Items not shown before go after all shown ones, in the order they came.
    std::stable_sort(items.begin(), items.end(), [&place](const StartupItem &a, const StartupItem &b) {
        return place.value(a.label, std::numeric_limits<qsizetype>::max())
            < place.value(b.label, std::numeric_limits<qsizetype>::max());
    });
    return items;
}

QString kindText(const StartupItem &item)
{
    if (item.kind == StartupKind::daemon)
        return QCoreApplication::translate("Startup", "servizio di sistema");
    return item.allUsers ? QCoreApplication::translate("Startup", "agente (tutti gli utenti)") : QCoreApplication::translate("Startup", "agente (solo tu)");
}

QString vendorAndKind(const StartupItem &item)
{
    return item.vendor.isEmpty() ? kindText(item) : item.vendor + QStringLiteral(" · ") + kindText(item);
}

QString usageText(const StartupItem &item)
{
    const QString unknown = QStringLiteral("—");
    if (!item.mem && !item.cpu)
        return unknown;
    return (item.mem ? gb(*item.mem) : unknown) + QStringLiteral("  ") + (item.cpu ? percent(*item.cpu) : unknown);
}

bool safeLabel(QStringView label)
{
    // Anchored at the very end: "$" alone would let a label ending in a line break through.
    static const QRegularExpression safe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return safe.match(label).hasMatch();
}

} // namespace zoradoza
