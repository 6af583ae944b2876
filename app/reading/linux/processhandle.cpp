#include "app/reading/processhandle.h"

#include "app/reading/linux/procreader.h"

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace zoradoza {

// A pidfd names one process for as long as it is held: a signal through it reaches that process
// or fails once it has exited, even if its pid has been given to another process since.
std::optional<ProcessHandle> ProcessHandle::open(const Proc &proc)
{
    if (proc.pid < 2 || proc.started <= 0)
        return std::nullopt;
    const ProcReader reader;
    if (reader.started(proc.pid) != proc.started)
        return std::nullopt;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(proc.pid), 0));
    if (fd < 0)
        return std::nullopt;
    // The pid could have been reused between the check and the open: check again now that the
    // descriptor pins whichever process it names.
    if (reader.started(proc.pid) != proc.started) {
        ::close(fd);
        return std::nullopt;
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
    return syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0;
}

} // namespace zoradoza
