#pragma once

#include "app/platform/runner.h"
#include "app/reading/parsers/parsers.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace zoradoza {

class LiveMemSampler;

// Keeps one `top` streaming in the background and holds the per-process memory of its most
// recent complete sample. The macOS probe owns one and starts it on its first reading;
// destroying it stops the streaming `top`.
class LiveMem final
{
public:
    // `restartPause`: the wait before restarting a streaming run that ended early, so that a
    // `top` that fails at once is not restarted over and over.
    explicit LiveMem(Runner runner, std::chrono::milliseconds restartPause = std::chrono::seconds(10));
    ~LiveMem();
    LiveMem(const LiveMem &) = delete;
    LiveMem &operator=(const LiveMem &) = delete;

    // The first call takes a one-shot sample and begins streaming; every call returns that
    // same outcome (a failure of the one-shot sample fails every caller).
    QCoro::Task<> start();
    // The figures of the latest complete sample; empty before the first.
    const MemMap &latest() const;

private:
    std::shared_ptr<LiveMemSampler> m_sampler;
};

} // namespace zoradoza
