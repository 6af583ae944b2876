#pragma once

#include "app/platform/platform.h"
#include "app/platform/runner.h"
#include "app/startup/autostart.h"
#include "app/startup/launchd.h"
#include "app/startup/startup.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zoradoza {

// The per-process memory of the live sampler (macOS). `start` begins sampling on the first call
// and returns at once afterwards; `latest` is pid -> bytes of the last complete sample.
class MemorySampler
{
public:
    virtual ~MemorySampler() = default;
    virtual QCoro::Task<> start() = 0;
    virtual MemMap latest() const = 0;
};

// The process table with each process's memory and processor share (the native Linux reading).
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;
    virtual QCoro::Task<QList<Proc>> read() = 0;
};

// What the startup inventory reads and runs: tools through `runner` (whose tool root also holds
// a replayed Mac's system launch folders), the user's home, the desktop's configuration
// folders and where the usage comes from on each platform. The sources may be missing: the
// items then show no usage.
struct StartupEnv
{
    Runner runner{};
    QString home{};
    Platform platform = Platform::Linux; // the host hands in its choice
    XdgConfig xdg{};
    // The desktop the autostart entries are judged against.
    DesktopSession session{};
    std::shared_ptr<MemorySampler> memory{};
    std::shared_ptr<ProcessTable> processes{};
};

// The startup items of the platform, running ones first, larger memory first. Throws Error
// when the list cannot be made (on macOS: `id -u` printing no number, or a launch folder that
// exists but cannot be listed).
QCoro::Task<QList<StartupItem>> loadStartup(StartupEnv env);

// Switches `item` on (`enable` true) or off. Gives the error text to show, or none on success
// (the item's state is then the opposite of what it was; the caller reloads the list). Throws
// Error when the switch ends without a result (the user id cannot be read, a tool cannot be
// started).
QCoro::Task<std::optional<QString>> setStartupEnabled(StartupEnv env, StartupItem item, bool enable);

// --- the macOS steps, for tests and the benchmark ---

// Property-list path -> content of the launch folders' ".plist" files, one `plutil` at a time;
// a file that is not a regular file, too large, or not a dictionary once converted is skipped.
// Throws Error when a folder exists but cannot be listed.
QCoro::Task<PlistMap> readPlists(Runner runner, QStringList dirs);
// The current user's numeric id from `id -u`; throws Error when it prints no number.
QCoro::Task<qint64> currentUid(Runner runner);

} // namespace zoradoza
