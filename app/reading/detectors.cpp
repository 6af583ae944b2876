/*
 * Looks for trouble in one reading and returns findings worded for the user, the most severe
 * first. The longer `detect` builds a context with the pid map, the group of each pid and the
 * kinds of each command line, then runs the detectors one after another over it, all appending to
 * one list. The groups found by the idle daemon pass are handed on to the swap pass, which offers
 * them as a way to free memory. Pattern results are stored in the command line memory, so a line
 * already seen there is not searched again.
 */
#include "app/reading/detectors.h"

#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/rules.h"
#include "app/reading/verdict.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoradoza {

namespace {

// The texts of this file, in the translation's context "Findings".
struct FindingsText
{
    Q_DECLARE_TR_FUNCTIONS(Findings)
};

// Test runners, one-shot builds and type checks: they normally finish in minutes.
const QRegularExpression &shortLived()
{
    // Short names such as jest or tsc must stand as a whole word or end a path: "/usr/bin/jest
    // --watch" matches, "jest-worker" does not. The longer ones, such as phpunit, match anywhere
    // in the line. Being static, the expression is built once, on first use.
    static const QRegularExpression re(QStringLiteral(
        R"(phpunit|(^|[/\s])(pest|jest|vitest|mocha|pytest|rspec|tsc)(\s|$)|go test|cargo (test|build)|xcodebuild|swift (build|test)|flutter test|npm (test|run build)|GradleWrapperMain)"));
    return re;
}

// A shell loop of the form until ... sleep.
const QRegularExpression &waitLoop()
{
    static const QRegularExpression re(QStringLiteral(R"(\buntil\b.*\bsleep\b)"));
    return re;
}

// An iOS simulator or an Android emulator.
constexpr auto simulatorPattern = u"launchd_sim|qemu-system";
// A build started from the command line.
constexpr auto buildPattern = u"xcodebuild|GradleWrapperMain|flutter_tools\\S* (build|run)";

const QRegularExpression &simulator()
{
    static const QRegularExpression re(QString::fromUtf16(simulatorPattern));
    return re;
}

// Either of the two, so that most processes take one search.
const QRegularExpression &simulatorOrBuild()
{
    static const QRegularExpression re(QString::fromUtf16(simulatorPattern) % u'|' % QString::fromUtf16(buildPattern));
    return re;
}

// The labels that count as agents, compared both with the launcher of a process and with the app
// name of a process itself.
const QSet<QString> &agents()
{
    static const QSet<QString> names{QString::fromUtf16(label::claudeCode), QString::fromUtf16(label::codex),
                                     QString::fromUtf16(label::cursor)};
    return names;
}

// Compared with group names, so an entry has to be the exact label that grouping gives the group.
const QSet<QString> &heavyDaemons()
{
    static const QSet<QString> names{QString::fromUtf16(label::gradle), QString::fromUtf16(label::kotlin),
                                     QString::fromUtf16(label::docker), QString::fromUtf16(label::androidEmulator),
                                     QString::fromUtf16(label::iosSimulator)};
    return names;
}

bool matches(const QRegularExpression &re, QStringView args)
{
    return re.match(args).hasMatch();
}

// The result depends on the command line alone, so processes that share a line share it. `kinds`
// refers into the memory and stays valid only until the next call to `factsOf`; nothing in between
// makes one.
CommandFacts::Kinds kindsOf(const Proc &proc, CommandLineCache &memory)
{
    std::optional<CommandFacts::Kinds> &kinds = memory.factsOf(proc).kinds;
    if (!kinds) {
        const QStringView args = proc.args;
        const bool either = matches(simulatorOrBuild(), args);
        // `simulator` implies `simulatorOrBuild`, so an entry with the second but not the first is
        // a build. `runawayAgents` counts builds by that rule. For a line that matches neither,
        // the second search is skipped.
        kinds = CommandFacts::Kinds{
            .simulatorOrBuild = either,
            .simulator = either && matches(simulator(), args),
            // The loop needs both words, which most command lines lack; looking for them is far
            // cheaper than the expression.
            .waitLoop = args.contains(u"until") && args.contains(u"sleep") && matches(waitLoop(), args),
        };
    }
    return *kinds;
}

// Test runners and builds, looked at only for the few processes at full processor.
bool isShortLived(const Proc &proc, CommandLineCache &memory)
{
    std::optional<bool> &shortLivedRun = memory.factsOf(proc).shortLived;
    if (!shortLivedRun)
        shortLivedRun = matches(shortLived(), proc.args);
    return *shortLivedRun;
}

// Items collected per key, keys in order of first appearance.
template<typename Key, typename Item>
struct Buckets
{
    QList<Key> keys;
    QList<QList<Item>> items;

    // `keys` and `items` run in parallel: the items of `keys[i]` are in `items[i]`, and a key
    // enters together with its first item, so no bucket is empty. Adding (A, 1), (B, 2), (A, 3)
    // gives keys A, B and items [1, 3], [2]. The search for the key is linear, which suits a
    // handful of keys.
    void add(const Key &key, const Item &item)
    {
        const qsizetype at = keys.indexOf(key);
        if (at >= 0) {
            items[at].append(item);
        } else {
            keys.append(key);
            items.append(QList<Item>{item});
        }
    }
};

struct Context
{
    // Held by reference, while `byPid` points into `procs` and `groupOf` into `groups`. Both lists
    // must outlive the context and stay unchanged while it is in use.
    const QList<Proc> &procs;
    const QList<Group> &groups;
    PidMap byPid;
    // Not const, so detectors that take a const context can still fill in facts.
    CommandLineCache &memory;
    // A pid that belongs to no group has no entry, and `value` then returns null.
    QHash<qint64, const Group *> groupOf;
    // kindsOf each process, in the order of `procs`: one look-up per process.
    QList<CommandFacts::Kinds> kinds;
};

// Reports one finding per group, however many of its processes are stuck. Both limits are strict:
// a process exactly at one of them is not stuck.
void stuck(const Context &ctx, QList<Finding> &out)
{
    // Keyed by the group's position: groups are unique by name within one reading.
    Buckets<const Group *, const Proc *> stuckOf;
    // The two number checks come first, so the pattern search runs just for processes that pass
    // them.
    for (const Proc &proc : ctx.procs) {
        if (proc.cpu > rules::stuckCpu && proc.elapsed > rules::longRun && isShortLived(proc, ctx.memory)) {
            // A process that no group holds is not part of this reading's apps.
            if (const Group *group = ctx.groupOf.value(proc.pid))
                stuckOf.add(group, &proc);
        }
    }
    for (qsizetype i = 0; i < stuckOf.keys.size(); ++i) {
        const Group &group = *stuckOf.keys[i];
        const QList<const Proc *> &procs = stuckOf.items[i];
        const QString subject = procs.size() == 1
            ? FindingsText::tr("%1 è bloccato").arg(displayName(group.name))
            : FindingsText::tr("%n %1 sono bloccati", nullptr, int(procs.size())).arg(displayName(group.name));
        // The text gives the longest run among the stuck processes: with elapsed times of 600 and
        // 900 it shows 900. `pids` holds the stuck processes and leaves out the rest of the group.
        qint64 oldest = 0;
        QList<qint64> pids;
        for (const Proc *proc : procs) {
            oldest = std::max(oldest, proc->elapsed);
            pids.append(proc->pid);
        }
        // The first process stands for the whole bucket here; the launchers of the others are not
        // compared with it.
        QString launched;
        if (const auto launcher = launcherOf(*procs.first(), ctx.byPid, ctx.memory))
            launched = FindingsText::tr(", avviati da %1").arg(displayName(*launcher));
        // The texts go into one `arg` call, which fills all places at once. With chained calls, a
        // name containing something like %2 would be taken for a place to fill.
        out.append({.kind = FindingKind::stuck, .group = group,
                    .text = FindingsText::tr("%1 da %2 con la CPU al massimo%3. Un test o una build di solito dura pochi minuti.")
                                .arg(subject, since(oldest), launched),
                    .severity = Severity::bad, .action = FindingsText::tr("Chiudi"), .pids = pids,
                    .target = displayName(group.name)});
    }
}

// Returns the reported groups as pointers into `ctx.groups`, in the order of that list, for use by
// `swap`.
QList<const Group *> idleDaemons(const Context &ctx, QList<Finding> &out)
{
    QList<const Group *> idle;
    for (const Group &group : ctx.groups) {
        // The processor test is written as a negated "less than" so that a figure that is not a
        // number counts as not idle; `>=` would let it through. Time and memory must both exceed
        // their limits.
        if (!heavyDaemons().contains(group.name) || !(group.cpu < rules::idleCpu) || group.elapsed <= rules::longRun
            || group.mem <= rules::idleMemory)
            continue;
        idle.append(&group);
        out.append({.kind = FindingKind::idleDaemon, .group = group,
                    .text = FindingsText::tr("%1 tiene occupati %2 ma non fa niente da %3.")
                                .arg(displayName(group.name), gb(group.mem), since(group.elapsed)),
                    .severity = Severity::warn, .action = FindingsText::tr("Chiudi"), .pids = group.pids,
                    .target = displayName(group.name)});
    }
    return idle;
}

// Gathers simulators and builds under the agent that launched them and reports an agent once it
// has enough of them. A simulator with no known launcher goes under a shared label if an agent
// runs anywhere in the table. A build without a launcher, or anything started by a launcher that
// is not an agent, is left out.
void runawayAgents(const Context &ctx, QList<Finding> &out)
{
    // Whether any agent runs at all, looked up only once a simulator needs it.
    std::optional<bool> anyAgent;
    // Walks the whole table on the first call and answers from `anyAgent` afterwards.
    const auto agentRuns = [&] {
        if (!anyAgent) {
            anyAgent = std::any_of(ctx.procs.begin(), ctx.procs.end(),
                                   [&](const Proc &proc) { return agents().contains(appName(proc, ctx.memory)); });
        }
        return *anyAgent;
    };
    // Processes by their position in the table, where their kinds are.
    Buckets<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < ctx.procs.size(); ++i) {
        if (!ctx.kinds[i].simulatorOrBuild)
            continue;
        const auto launcher = launcherOf(ctx.procs[i], ctx.byPid, ctx.memory);
        if (launcher && agents().contains(*launcher))
            byKey.add(*launcher, i);
        else if (!launcher && ctx.kinds[i].simulator && agentRuns())
            byKey.add(QString::fromUtf16(label::aiSessions), i);
    }
    for (qsizetype k = 0; k < byKey.keys.size(); ++k) {
        const QList<qsizetype> &members = byKey.items[k];
        // Simulators and builds count together towards the limit, and reaching it exactly is
        // enough.
        if (members.size() < rules::runawayCount)
            continue;
        qsizetype sims = 0;
        QList<qint64> pids;
        for (const qsizetype i : members) {
            sims += ctx.kinds[i].simulator ? 1 : 0;
            pids.append(ctx.procs[i].pid);
        }
        // Members that are not simulators are builds, since nothing else enters a bucket. Five
        // members with three simulators leave two builds, and the text names both kinds.
        const qsizetype builds = members.size() - sims;
        QStringList parts;
        if (sims > 0)
            parts.append(FindingsText::tr("%n simulatori", nullptr, int(sims)));
        if (builds > 0)
            parts.append(FindingsText::tr("%n build", nullptr, int(builds)));
        const QString what = parts.join(FindingsText::tr(" e "));
        // Two whole sentences are needed because the Italian participle agrees with the noun:
        // "accesi" as soon as a simulator is among them, "accese" for builds alone.
        out.append({.kind = FindingKind::runawayAgent, .group = std::nullopt,
                    .text = (sims > 0 ? FindingsText::tr("%1 accesi insieme, avviati da %2. Probabilmente ne serve uno.")
                                      : FindingsText::tr("%1 accese insieme, avviati da %2. Probabilmente ne serve uno."))
                                .arg(what, displayName(byKey.keys[k])),
                    .severity = Severity::bad, .action = FindingsText::tr("Chiudi tutti"), .pids = pids, .target = what});
    }
}

// Each looping shell gets a finding of its own, even when several belong to one group.
void waitLoops(const Context &ctx, QList<Finding> &out)
{
    for (qsizetype i = 0; i < ctx.procs.size(); ++i) {
        const Proc &proc = ctx.procs[i];
        if (proc.elapsed <= rules::waitLoopAfter || !ctx.kinds[i].waitLoop)
            continue;
        QString launched;
        if (const auto launcher = launcherOf(proc, ctx.byPid, ctx.memory))
            launched = FindingsText::tr(" (avviata da %1)").arg(displayName(*launcher));
        // A loop outside all groups is still reported, just without a group; `stuck` drops such
        // processes instead.
        std::optional<Group> group;
        if (const Group *holder = ctx.groupOf.value(proc.pid))
            group = *holder;
        out.append({.kind = FindingKind::waitLoop, .group = group,
                    .text = FindingsText::tr("Una shell aspetta in loop da %1%2: forse aspetta qualcosa che non arriverà.")
                                .arg(since(proc.elapsed), launched),
                    .severity = Severity::warn, .action = FindingsText::tr("Chiudi"), .pids = {proc.pid},
                    .target = FindingsText::tr("la shell in loop")});
    }
}

// Adds at most one finding: swap that is nearly full takes precedence over swap that is growing.
void swap(const Stats &stats, const QList<qint64> &history, const QList<const Group *> &idle, QList<Finding> &out)
{
    // A machine without swap has a total of zero; the ratio is then 0, which avoids dividing by
    // zero.
    const double ratio = stats.swapTotal == 0 ? 0.0 : double(stats.swapUsed) / double(stats.swapTotal);

    // Growth over the last three samples. The difference is taken unsigned, so absurd samples
    // cannot overflow; it is at most the full 64-bit span and is capped for display.
    bool growing = false;
    quint64 growth = 0;
    // The newest sample is the last. Samples 100, 300, 450 give a growth of 350, while 300, 100,
    // 450 contain a drop and give none. Equal neighbours are accepted, and fewer than three
    // samples never count as growth.
    if (history.size() >= 3) {
        const qint64 first = history[history.size() - 3];
        const qint64 middle = history[history.size() - 2];
        const qint64 last = history.last();
        if (middle >= first && last >= middle) {
            growth = quint64(last) - quint64(first);
            growing = growth > quint64(rules::swapGrowth);
        }
    }

    // With no idle daemons these lists stay empty, and the finding then carries neither a hint nor
    // an action.
    QList<qint64> relief;
    QStringList names;
    for (const Group *group : idle) {
        relief.append(group->pids);
        names.append(displayName(group->name));
    }
    const QString relieved = names.join(FindingsText::tr(" e "));
    const QString hint = names.isEmpty() ? QString() : FindingsText::tr(" Chiudere %1 aiuta.").arg(relieved);
    const QString action = relief.isEmpty() ? QString() : FindingsText::tr("Libera la RAM");

    if (ratio > rules::swapFullRatio) {
        // Rounded before the sentence is chosen, so that the article fits the number shown:
        // Italian writes "all'80%" but "al 75%".
        const auto share = qint64(std::round(ratio * 100));
        out.append({.kind = FindingKind::swap, .group = std::nullopt,
                    .text = (elides(share) ? FindingsText::tr("Swap all'%1%: %2 di memoria stanno su disco.%3")
                                           : FindingsText::tr("Swap al %1%: %2 di memoria stanno su disco.%3"))
                                .arg(QString::number(share), gb(stats.swapUsed), hint),
                    .severity = Severity::bad, .action = action, .pids = relief, .target = relieved});
    } else if (growing) {
        const qint64 shown = growth > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                   : qint64(growth);
        out.append({.kind = FindingKind::swap, .group = std::nullopt,
                    .text = FindingsText::tr("Lo swap continua a crescere: +%1 di recente.%2").arg(gb(shown), hint),
                    .severity = Severity::warn, .action = action, .pids = relief, .target = relieved});
    }
}

// Applies to groups that carry a container. As in `idleDaemons`, the negated comparison also skips
// a processor figure that is not a number.
void busyContainers(const Context &ctx, QList<Finding> &out)
{
    for (const Group &group : ctx.groups) {
        if (!group.container || !(group.cpu >= rules::busyContainerCpu) || group.elapsed <= rules::longRun)
            continue;
        out.append({.kind = FindingKind::busyContainer, .group = group,
                    .text = QCoreApplication::translate("Findings",
                                                        "Il container %1 tiene occupato almeno un core da %2. "
                                                        "Se non sta lavorando per te, fermalo.")
                                .arg(group.name, since(group.elapsed)),
                    .severity = Severity::bad, .action = FindingsText::tr("Chiudi"), .pids = group.pids,
                    .target = group.name});
    }
}

// Series are looked up by group name, so an app has to keep its name between readings for its
// history to be found.
void growingApps(const Context &ctx, const AppMemory &apps, qint64 now, QList<Finding> &out)
{
    if (apps.isEmpty())
        return;
    for (const Group &group : ctx.groups) {
        const auto series = apps.constFind(group.name);
        if (series == apps.cend())
            continue;
        // The group's present memory is passed along with the stored series; no result means there
        // is nothing to report for this app.
        const std::optional<Growth> growth = memoryGrowth(*series, now, group.mem);
        if (!growth)
            continue;
        out.append({.kind = FindingKind::memoryGrowth, .group = group,
                    .text = QCoreApplication::translate("Findings",
                                                        "%1 continua a crescere: da %2 a %3 in %4. "
                                                        "Probabilmente perde memoria: riavviare l'app la libera.")
                                .arg(group.name, gb(growth->from), gb(growth->to), since(growth->span)),
                    .severity = Severity::warn, .action = FindingsText::tr("Chiudi"), .pids = group.pids,
                    .target = displayName(group.name)});
    }
}

// The processor slowed down by heat, with the figure that shows it.
void heat(const Stats &stats, QList<Finding> &out)
{
    // An `ok` severity means no finding at all. Otherwise the finding concerns the whole machine,
    // so it names no group and sets no action or pids.
    const Severity severity = heatSeverity(stats.heat);
    if (severity == Severity::ok)
        return;
    out.append({.kind = FindingKind::heat, .group = std::nullopt, .text = heatText(stats.heat), .severity = severity});
}

void forgottenServer(const Context &ctx, QList<Finding> &out)
{
    for (const Group &group : ctx.groups) {
        if (group.name != QStringView(label::devServer) || group.elapsed <= rules::forgottenServerAfter)
            continue;
        // Ports 3000 and 5173 become " su :3000, :5173"; without ports the sentence simply leaves
        // the place out.
        QStringList ports;
        for (const int port : group.ports) // a std::set: ascending already
            ports.append(u':' + QString::number(port));
        const QString where = ports.isEmpty() ? QString() : FindingsText::tr(" su %1").arg(ports.join(QStringLiteral(", ")));
        out.append({.kind = FindingKind::forgottenServer, .group = group,
                    .text = FindingsText::tr("Un server di sviluppo è acceso da %1%2. Te ne sei dimenticato?")
                                .arg(since(group.elapsed), where),
                    .severity = Severity::warn, .action = FindingsText::tr("Chiudi"), .pids = group.pids,
                    .target = displayName(group.name)});
        // Group names are unique within a reading, so no later group can match.
        break;
    }
}

} // namespace

QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory)
{
    // Serves this one call, so the facts are worked out afresh each time.
    CommandLineCache memory;
    return detect(procs, groups, stats, swapHistory, memory);
}

QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory, CommandLineCache &memory, const AppMemory &apps, qint64 now)
{
    Context ctx{.procs = procs, .groups = groups, .byPid = memory.pidMap(procs), .memory = memory, .groupOf = {},
                .kinds = {}};
    ctx.groupOf.reserve(procs.size());
    for (const Group &group : groups) {
        // If a pid were listed by two groups, the later group would win, because `insert` replaces
        // the earlier entry.
        for (const qint64 pid : group.pids)
            ctx.groupOf.insert(pid, &group);
    }
    // Must be filled for the whole table before the detectors run: `runawayAgents` and `waitLoops`
    // read it by position in `procs`, without a check.
    ctx.kinds.reserve(procs.size());
    for (const Proc &proc : procs)
        ctx.kinds.append(kindsOf(proc, memory));
    QList<Finding> findings;
    stuck(ctx, findings);
    busyContainers(ctx, findings);
    // Has to run before `swap`, which needs its result. For the rest, the order of the calls
    // decides the order of findings of equal severity.
    const QList<const Group *> idle = idleDaemons(ctx, findings);
    runawayAgents(ctx, findings);
    waitLoops(ctx, findings);
    swap(stats, swapHistory, idle, findings);
    forgottenServer(ctx, findings);
    growingApps(ctx, apps, now, findings);
    heat(stats, findings);
    // Most severe first, keeping the detectors' order within a severity: one pass per severity
    // moves each finding once, where a general stable sort moves these large records many times.
    QList<Finding> sorted;
    sorted.reserve(findings.size());
    // The list must name every severity, as a finding with any other would be lost. Findings warn
    // A, bad B, warn C come out as B, A, C. A finding that has been moved from keeps its severity
    // value, so later rounds do not pick it up again.
    for (const Severity severity : {Severity::bad, Severity::warn, Severity::ok}) {
        for (Finding &finding : findings) {
            if (finding.severity == severity)
                sorted.append(std::move(finding));
        }
    }
    return sorted;
}

} // namespace zoradoza
