#include "app/reading/memo.h"

namespace zoradoza {

namespace {

constexpr std::size_t bound = 8192;

} // namespace

QString ProcessMemory::sharedArgs(qint64 pid, QStringView args)
{
    if (const Process *known = find(pid); known && QStringView(m_lines[known->line].args) == args)
        return m_lines[known->line].args;
    if (const auto same = m_lineIndex.find(args); same != m_lineIndex.end())
        return same->first;
    return args.toString();
}

CommandFacts &ProcessMemory::factsOf(const Proc &proc)
{
    Process *known = find(proc.pid);
    if (known && QStringView(m_lines[known->line].args) == QStringView(proc.args))
        return m_lines[known->line].facts;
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

ProcessMemory::Process *ProcessMemory::find(qint64 pid)
{
    std::size_t at = m_next;
    if (at >= m_processes.size() || m_processes[at].pid != pid) {
        const auto position = m_positions.constFind(pid);
        if (position == m_positions.constEnd())
            return nullptr;
        at = *position;
    }
    m_next = at + 1;
    return &m_processes[at];
}

std::size_t ProcessMemory::lineOf(const QString &args)
{
    const auto [found, added] = m_lineIndex.try_emplace(args, m_lines.size());
    if (added)
        m_lines.push_back({.args = args, .facts = {}});
    return found->second;
}

ProcessMemory &processMemory()
{
    thread_local ProcessMemory memory;
    return memory;
}

CommandFacts &factsOf(const Proc &proc)
{
    return processMemory().factsOf(proc);
}

} // namespace zoradoza
