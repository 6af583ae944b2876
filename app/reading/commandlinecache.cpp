/*
 * Remembers command lines and their facts in vectors linked by index: a process entry holds the
 * position of its line, and two look-up tables lead from a pid or a text to those positions. It
 * also keeps the last pid map, for tables that have not changed since.
 */
#include "app/reading/commandlinecache.h"

#include <algorithm>

namespace zoradoza {

namespace {

constexpr std::size_t bound = 8192;

} // namespace

QString CommandLineCache::sharedArgs(qint64 pid, QStringView args)
{
    if (const Process *known = find(pid); known && QStringView(m_lines[known->line].args) == args)
        return m_lines[known->line].args;
    if (const auto same = m_lineIndex.find(args); same != m_lineIndex.end())
        return same->first;
    return args.toString();
}

CommandFacts &CommandLineCache::factsOf(const Proc &proc)
{
    Process *known = find(proc.pid);
    if (known && QStringView(m_lines[known->line].args) == QStringView(proc.args))
        return m_lines[known->line].facts;
    // All four tables are emptied together, because they refer to one another by position. `known`
    // pointed into one of them, so it is dropped and the process is entered anew.
    if (m_processes.size() >= bound || m_lines.size() >= bound) {
        m_lines.clear();
        m_lineIndex.clear();
        m_processes.clear();
        m_positions.clear();
        known = nullptr;
    }
    const std::size_t line = lineOf(proc.args);
    if (known) {
        known->line = line;
    } else {
        m_positions.insert(proc.pid, m_processes.size());
        m_processes.push_back({.pid = proc.pid, .line = line});
        m_next = m_processes.size();
    }
    return m_lines[line].facts;
}

CommandLineCache::Process *CommandLineCache::find(qint64 pid)
{
    std::size_t at = m_next;
    // With pids 10, 20, 30 stored in that order, finding 10 leaves `m_next` at 1, so a search for
    // 20 succeeds here without the index.
    if (at >= m_processes.size() || m_processes[at].pid != pid) {
        const auto position = m_positions.constFind(pid);
        if (position == m_positions.constEnd())
            return nullptr;
        at = *position;
    }
    m_next = at + 1;
    return &m_processes[at];
}

std::size_t CommandLineCache::lineOf(const QString &args)
{
    const auto [found, added] = m_lineIndex.try_emplace(args, m_lines.size());
    if (added)
        m_lines.push_back({.args = args, .facts = {}});
    return found->second;
}

PidMap pidMap(const QList<Proc> &procs)
{
    PidMap map;
    map.reserve(procs.size());
    for (const Proc &proc : procs)
        map.insert(proc.pid, &proc);
    return map;
}

PidMap CommandLineCache::pidMap(const QList<Proc> &procs)
{
    const auto samePids = [&] {
        return std::equal(procs.begin(), procs.end(), m_mappedPids.begin(), m_mappedPids.end(),
                          [](const Proc &proc, qint64 pid) { return proc.pid == pid; });
    };
    // The address alone is not enough: a new table can occupy the memory of a freed one, so the
    // pids are compared too.
    if (procs.constData() == m_mappedData && samePids())
        return m_pidMap;
    m_pidMap = zoradoza::pidMap(procs);
    m_mappedPids.clear();
    for (const Proc &proc : procs)
        m_mappedPids.push_back(proc.pid);
    m_mappedData = procs.constData();
    return m_pidMap;
}

} // namespace zoradoza
