#include "app/reading/actions.h"

#include "app/reading/commandlinecache.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QHash>
#include <QSet>

#include <csignal>
#include <utility>
#include <vector>

namespace zoradoza {

QList<qint64> killList(const Group &group, const QList<Proc> &procs, qint64 ownPid)
{
    QHash<qint64, QList<qint64>> children;
    for (const Proc &proc : procs)
        children[proc.ppid].append(proc.pid);

    QList<qint64> result;
    // Every pid is entered once: the kernel lists itself as its own child and a table read
    // while processes come and go may even hold longer cycles.
    QSet<qint64> entered;
    // Depth-first post-order without recursion, so a very deep chain cannot exhaust the stack:
    // each frame is a pid and the index of its next child.
    QList<std::pair<qint64, qsizetype>> stack;
    const auto enter = [&](qint64 pid) {
        entered.insert(pid);
        stack.append({pid, 0});
    };
    for (const qint64 root : group.pids) {
        if (entered.contains(root))
            continue;
        enter(root);
        while (!stack.isEmpty()) {
            auto &[pid, next] = stack.last();
            const QList<qint64> &kids = children.value(pid);
            if (next < kids.size()) {
                const qint64 child = kids[next++];
                if (!entered.contains(child))
                    enter(child);
                continue;
            }
            if (pid >= 2 && pid != ownPid)
                result.append(pid);
            stack.removeLast();
        }
    }
    return result;
}

namespace {

// Handles on the processes of the kill list that are still the ones the reading listed, in
// kill-list order; `outcome` notes what was left alone and why.
std::vector<ProcessHandle> openKillList(const Group &group, const QList<Proc> &procs, const ActionOptions &options,
                                        ActionOutcome &outcome)
{
    const PidMap byPid = pidMap(procs);
    const qint64 ownPid = options.ownPid != 0 ? options.ownPid : QCoreApplication::applicationPid();
    std::vector<ProcessHandle> handles;
    for (const qint64 pid : killList(group, procs, ownPid)) {
        const Proc *proc = byPid.value(pid);
        if (!proc) {
            outcome.gone.append(pid);
            continue;
        }
        auto opened = ProcessHandle::open(*proc, options.pinning);
        if (auto *handle = std::get_if<ProcessHandle>(&opened)) {
            outcome.signalled.append(pid);
            handles.push_back(std::move(*handle));
        } else if (std::get<ProcessHandle::Refusal>(opened) == ProcessHandle::Refusal::gone) {
            outcome.gone.append(pid);
        } else {
            outcome.skipped.append(pid);
        }
    }
    return handles;
}

} // namespace

QCoro::Task<ActionOutcome> closeGroup(Group group, QList<Proc> procs, bool force, ActionOptions options)
{
    ActionOutcome outcome;
    // The handles are taken before the first signal, so the final kill reaches exactly the
    // processes that were asked to exit, never a newcomer with a reused pid.
    const std::vector<ProcessHandle> handles = openKillList(group, procs, options, outcome);
    if (!force && !handles.empty()) {
        for (const ProcessHandle &handle : handles)
            handle.signal(SIGTERM);
        co_await QCoro::sleepFor(options.grace);
    }
    for (const ProcessHandle &handle : handles)
        handle.signal(SIGKILL);
    co_return outcome;
}

ActionOutcome pauseGroup(const Group &group, const QList<Proc> &procs, bool pause, ActionOptions options)
{
    ActionOutcome outcome;
    for (const ProcessHandle &handle : openKillList(group, procs, options, outcome))
        handle.signal(pause ? SIGSTOP : SIGCONT);
    return outcome;
}

} // namespace zoradoza
