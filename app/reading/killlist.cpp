#include "app/reading/snapshot.h"

#include <QSet>

#include <utility>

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

} // namespace zoradoza
