#include "app/reading/processhandle.h"

#include "app/reading/linux/procreader.h"

#include <cerrno>
#include <csignal>
#include <utility>

#include <sys/syscall.h>
#include <unistd.h>

namespace zoradoza {

namespace {

// Whether `pid` names the process that started at `started`, read from /proc right now.
std::variant<bool, ProcessHandle::Refusal> startMatches(qint64 pid, qint64 started)
{
    const qint64 now = ProcReader().started(pid);
    if (now < 0)
        return ProcessHandle::Refusal::gone;
    return now == started;
}

bool stillSame(qint64 pid, qint64 started)
{
    const auto match = startMatches(pid, started);
    const bool *same = std::get_if<bool>(&match);
    return same && *same;
}

// Kernels before 5.3 lack pidfd_open (ENOSYS) and sandboxes may forbid it (EPERM or ENOSYS):
// then the handle falls back to checking the start time before each signal.
bool descriptorsRefused(int error)
{
    return error == ENOSYS || error == EPERM || error == EACCES;
}

} // namespace

// A pidfd names one process for as long as it is held: a signal through it reaches that process
// or fails once it has exited, even if its pid has been given to another process since.
std::variant<ProcessHandle, ProcessHandle::Refusal> ProcessHandle::open(const Proc &proc, Pinning pinning)
{
    if (proc.pid < 2)
        return Refusal::replaced;
    const auto match = startMatches(proc.pid, proc.started);
    if (const auto *refusal = std::get_if<Refusal>(&match))
        return *refusal;
    if (proc.started <= 0 || !std::get<bool>(match))
        return Refusal::replaced;
    if (pinning == Pinning::startTime)
        return ProcessHandle(proc.pid, proc.started, -1);
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(proc.pid), 0));
    if (fd < 0) {
        if (descriptorsRefused(errno))
            return ProcessHandle(proc.pid, proc.started, -1);
        return Refusal::gone;
    }
    // The pid could have been reused between the check and the open: check again now that the
    // descriptor pins whichever process it names.
    if (!stillSame(proc.pid, proc.started)) {
        ::close(fd);
        return Refusal::replaced;
    }
    return ProcessHandle(proc.pid, proc.started, fd);
}

ProcessHandle::ProcessHandle(qint64 pid, qint64 started, int fd)
    : m_pid(pid)
    , m_started(started)
    , m_fd(fd)
{
}

ProcessHandle::ProcessHandle(ProcessHandle &&other) noexcept
    : m_pid(other.m_pid)
    , m_started(other.m_started)
    , m_fd(std::exchange(other.m_fd, -1))
{
}

ProcessHandle &ProcessHandle::operator=(ProcessHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_pid = other.m_pid;
        m_started = other.m_started;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcessHandle::signal(int signal) const
{
    if (m_fd >= 0) {
        if (syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0)
            return true;
        if (!descriptorsRefused(errno))
            return false;
    }
    // Without a descriptor the pid could be reused between this check and the signal; the
    // window is the few microseconds between two system calls.
    return stillSame(m_pid, m_started) && ::kill(static_cast<pid_t>(m_pid), signal) == 0;
}

} // namespace zoradoza
