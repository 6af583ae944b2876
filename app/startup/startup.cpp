#include "app/startup/startup.h"

#include "app/platform/json.h"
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

// A property-list value that must be text when present: none when it is missing or of another
// type, and `valid` false in the second case.
std::optional<QString> textValue(const QVariantMap &content, const QString &key, bool &valid)
{
    const auto found = content.constFind(key);
    if (found == content.cend())
        return std::nullopt;
    if (found->typeId() != QMetaType::QString) {
        valid = false;
        return std::nullopt;
    }
    return found->toString();
}

} // namespace

LabelPids parseLaunchctlList(QStringView text)
{
    static const QRegularExpression line(QStringLiteral(R"(^(\d+)\t\S+\t(\S+)$)"));
    LabelPids pids;
    for (const QStringView row : text.split(u'\n')) {
        const auto match = line.match(row);
        if (match.hasMatch())
            pids.insert(match.captured(2), match.capturedView(1).toLongLong());
    }
    return pids;
}

LabelPids parseLaunchctlPrint(QStringView text)
{
    static const QRegularExpression line(QStringLiteral(R"(^\s+(\d+)\s+\S+\s+(\S+)\s*$)"));
    const qsizetype start = text.indexOf(u"services = {");
    if (start < 0)
        return {};
    // A block that is never closed (a cut-off output) is read to the end of the text: the rows
    // it holds are still well-formed service lines.
    const qsizetype end = text.indexOf(u'}', start);
    const QStringView block = end < 0 ? text.mid(start) : text.mid(start, end - start);
    LabelPids pids;
    for (const QStringView row : block.split(u'\n')) {
        const auto match = line.match(row);
        if (match.hasMatch() && match.capturedView(1) != u"0")
            pids.insert(match.captured(2), match.capturedView(1).toLongLong());
    }
    return pids;
}

QSet<QString> parseDisabled(QStringView text)
{
    static const QRegularExpression entry(QStringLiteral(R"re("([^"]+)" => (disabled|true))re"));
    QSet<QString> labels;
    auto matches = entry.globalMatch(text);
    while (matches.hasNext())
        labels.insert(matches.next().captured(1));
    return labels;
}

QStringList launchDirs(const QString &home, const QString &systemRoot)
{
    return {home + QStringLiteral("/Library/LaunchAgents"), systemRoot + QStringLiteral("/Library/LaunchAgents"),
            systemRoot + QStringLiteral("/Library/LaunchDaemons")};
}

QList<StartupItem> buildStartup(const QSet<QString> &disabled, const PlistMap &plists, const QString &systemRoot)
{
    QList<StartupItem> items;
    for (const auto &[path, content] : plists) {
        // A "Label" or "Program" that is not text means a property list launchd would reject:
        // the file is left out rather than guessed at.
        bool valid = true;
        const std::optional<QString> label = textValue(content, QStringLiteral("Label"), valid);
        const std::optional<QString> program = textValue(content, QStringLiteral("Program"), valid);
        if (!valid || !label)
            continue;
        StartupKind kind;
        if (path.contains(u"/LaunchDaemons/"))
            kind = StartupKind::daemon;
        else if (path.contains(u"/LaunchAgents/"))
            kind = StartupKind::agent;
        else
            continue;
        if (label->startsWith(u"com.apple."))
            continue;
        QStringList arguments;
        for (const QVariant &argument : content.value(QStringLiteral("ProgramArguments")).toList())
            arguments.append(argument.toString());
        const QString executable = program ? *program : arguments.value(0);
        const QVariant off = content.value(QStringLiteral("Disabled"));
        items.append(StartupItem{
            .label = *label,
            .name = friendlyName(*label, executable),
            .vendor = bundleName(executable).value_or(vendorOf(*label)),
            .path = path,
            .program = executable,
            .kind = kind,
            .disabled = (off.typeId() == QMetaType::Bool && off.toBool()) || disabled.contains(*label),
            .allUsers = path.startsWith(systemRoot + QStringLiteral("/Library/")),
            .arguments = arguments,
        });
    }
    return items;
}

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

QString friendlyName(const QString &label, const QString &program)
{
    if (label.contains(u"update", Qt::CaseInsensitive) || label.contains(u"keystone", Qt::CaseInsensitive))
        return QCoreApplication::translate("Startup", "Aggiornamenti automatici");
    if (const auto bundle = bundleName(program))
        return *bundle;
    QStringList parts = label.split(u'.');
    parts.remove(0, parts.size() > 2 && isTopLevel(parts[0]) ? 2 : 1);
    const QString name = parts.join(u' ').replace(u'-', u' ').replace(u'_', u' ').trimmed();
    if (name.isEmpty())
        return label;
    return name.left(1).toUpper() + name.mid(1);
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
        const Proc *root = byPid.value(pid);
        if (!root)
            continue;
        // Depth first, children in process-list order. A table that is not a tree (a process
        // listed as its own ancestor, as a racing read can give) is walked once per process.
        QList<const Proc *> stack{root};
        QSet<qint64> seen;
        while (!stack.isEmpty()) {
            const Proc *proc = stack.takeLast();
            if (seen.contains(proc->pid))
                continue;
            seen.insert(proc->pid);
            item.mem += proc->mem;
            item.cpu += proc->cpu;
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

QString usageText(const StartupItem &item)
{
    return gbOrMb(item.mem) + QStringLiteral("  ") + percent(item.cpu);
}

bool safeLabel(QStringView label)
{
    // Anchored at the very end: "$" alone would let a label ending in a line break through.
    static const QRegularExpression safe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return safe.match(label).hasMatch();
}

QList<QStringList> launchctlSteps(const QString &domain, const StartupItem &item, bool enable)
{
    const QString target = domain + u'/' + item.label;
    if (enable)
        return {{QStringLiteral("enable"), target}, {QStringLiteral("bootstrap"), domain, item.path}};
    return {{QStringLiteral("bootout"), target}, {QStringLiteral("disable"), target}};
}

QString privilegedCommandLine(const QList<QStringList> &steps)
{
    QStringList commands;
    for (const QStringList &step : steps) {
        QString command = QStringLiteral("/bin/launchctl ") + step[0] + u' ' + step[1];
        if (step.size() > 2)
            command += QStringLiteral(" '") + step[2] + u'\'';
        commands.append(command);
    }
    return commands.join(QStringLiteral("; "));
}

QString administratorScript(const QString &commandLine)
{
    return QStringLiteral("do shell script ") + QString::fromUtf8(jsonString(commandLine))
        + QStringLiteral(" with administrator privileges");
}

} // namespace zoradoza
