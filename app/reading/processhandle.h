#pragma once

#include "app/reading/snapshot.h"

#include <optional>

namespace zoradoza {

// A handle on one live process that is still the process a reading listed (same pid, same
// start time). Signals go to that process only, never to a later process that reused its pid.
class ProcessHandle final
{
public:
    // None when the process is gone, has been replaced, or its start time is unknown.
    static std::optional<ProcessHandle> open(const Proc &proc);
    ProcessHandle(ProcessHandle &&other) noexcept;
    ProcessHandle &operator=(ProcessHandle &&other) noexcept;
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;
    ~ProcessHandle();

    qint64 pid() const { return m_pid; }
    // Sends `signal`; false when the process has exited meanwhile.
    bool signal(int signal) const;

private:
    ProcessHandle(qint64 pid, qint64 started, int fd);
    qint64 m_pid = 0;
    qint64 m_started = 0;
    int m_fd = -1;
};

} // namespace zoradoza
