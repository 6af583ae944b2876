#include "app/reading/processhandle.h"

#include <csignal>
#include <cstdlib>
#include <sys/sysctl.h>
#include <sys/types.h>

namespace zoradoza {

namespace {

// Start time of `pid` in milliseconds since the epoch from the kernel's process table, or -1.
qint64 startedOf(qint64 pid)
{
    int mib[4] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, static_cast<int>(pid)};
    kinfo_proc info {};
    size_t size = sizeof(info);
    if (sysctl(mib, 4, &info, &size, nullptr, 0) != 0 || size == 0)
        return -1;
    const timeval start = info.kp_proc.p_starttime;
    return qint64(start.tv_sec) * 1000 + start.tv_usec / 1000;
}

// The reading derives a start time from ps's elapsed time, which has whole-second resolution.
constexpr qint64 toleranceMs = 2000;

bool same(qint64 pid, qint64 started)
{
    const qint64 now = startedOf(pid);
    return now >= 0 && std::abs(now - started) <= toleranceMs;
}

} // namespace

// macOS has no process descriptors: the start time is checked before every signal.
std::optional<ProcessHandle> ProcessHandle::open(const Proc &proc)
{
    if (proc.pid < 2 || proc.started <= 0 || !same(proc.pid, proc.started))
        return std::nullopt;
    return ProcessHandle(proc.pid, proc.started, -1);
}

ProcessHandle::ProcessHandle(qint64 pid, qint64 started, int fd)
    : m_pid(pid)
    , m_started(started)
    , m_fd(fd)
{
}

ProcessHandle::ProcessHandle(ProcessHandle &&other) noexcept = default;
ProcessHandle &ProcessHandle::operator=(ProcessHandle &&other) noexcept = default;
ProcessHandle::~ProcessHandle() = default;

bool ProcessHandle::signal(int signal) const
{
    return same(m_pid, m_started) && ::kill(static_cast<pid_t>(m_pid), signal) == 0;
}

} // namespace zoradoza
