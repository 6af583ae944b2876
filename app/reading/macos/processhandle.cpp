#include "app/reading/processhandle.h"

#include "app/reading/macos/starttime.h"

#include <csignal>
#include <sys/sysctl.h>
#include <sys/types.h>

namespace zoradoza {

namespace {

// Start time of `pid` in milliseconds since the epoch from the kernel's process table, or -1.
qint64 startedOf(qint64 pid)
{
    int mib[4] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, static_cast<int>(pid)};
    kinfo_proc info{};
    size_t size = sizeof(info);
    if (sysctl(mib, 4, &info, &size, nullptr, 0) != 0 || size == 0)
        return -1;
    const timeval start = info.kp_proc.p_starttime;
    return qint64(start.tv_sec) * 1000 + start.tv_usec / 1000;
}

} // namespace

// macOS has no process descriptors: whatever the pinning, the start time is checked before
// every signal.
std::variant<ProcessHandle, ProcessHandle::Refusal> ProcessHandle::open(const Proc &proc, Pinning)
{
    if (proc.pid < 2)
        return Refusal::replaced;
    const qint64 started = startedOf(proc.pid);
    if (started < 0)
        return Refusal::gone;
    if (proc.started <= 0 || !sameStart(started, proc.started))
        return Refusal::replaced;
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
    const qint64 started = startedOf(m_pid);
    return started >= 0 && sameStart(started, m_started) && ::kill(static_cast<pid_t>(m_pid), signal) == 0;
}

} // namespace zoradoza
