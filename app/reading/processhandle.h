#pragma once

#include "app/reading/reading.h"

#include <optional>
#include <variant>

namespace zoradoza {

// A handle on one live process that is still the process a reading listed (same pid, same
// start time). Signals go to that process only, never to a later process that reused its pid.
class ProcessHandle final
{
public:
    // How a handle keeps to its process.
    enum class Pinning {
        // A process descriptor where the kernel offers one; otherwise, or when the kernel
        // refuses it, the start time is checked right before every signal.
        native,
        // Always the start-time check, as on a system without process descriptors.
        startTime,
    };
    // Why no handle was opened: the process has exited, or its pid now names another process
    // (or its start time is unknown, so it cannot be told from one).
    enum class Refusal { gone, replaced };

    static std::variant<ProcessHandle, Refusal> open(const Proc &proc, Pinning pinning = Pinning::native);
    ProcessHandle(ProcessHandle &&other) noexcept;
    ProcessHandle &operator=(ProcessHandle &&other) noexcept;
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;
    ~ProcessHandle();

    qint64 pid() const { return m_pid; }
    // Sends `signal`; false when the process has exited or been replaced meanwhile.
    bool signal(int signal) const;

private:
    ProcessHandle(qint64 pid, qint64 started, int fd);
    qint64 m_pid = 0;
    qint64 m_started = 0;
    int m_fd = -1;
};

} // namespace zoradoza
