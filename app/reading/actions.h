#pragma once

#include "app/reading/processhandle.h"
#include "app/reading/reading.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace zoradoza {

// The pids to signal for `group`, children before parents; never pid 0, 1 or `ownPid`.
QList<qint64> killList(const Group &group, const QList<Proc> &procs, qint64 ownPid);

struct ActionOptions
{
    // This app's process, never signalled; 0 means the running process.
    qint64 ownPid = 0;
    // How long a close waits between asking the processes to exit and killing them.
    std::chrono::milliseconds grace = std::chrono::seconds(3);
    ProcessHandle::Pinning pinning = ProcessHandle::Pinning::native;
};

// What an action did with each pid of the kill list.
struct ActionOutcome
{
    // Still the processes the reading listed: these were signalled.
    QList<qint64> signalled{};
    // Left alone: the pid now names another process than the one the reading listed, or its
    // start time is unknown.
    QList<qint64> skipped{};
    // Exited before the action reached them.
    QList<qint64> gone{};
};

// Signals a whole app: SIGTERM to every process of the kill list, the grace wait, then SIGKILL
// (at once when `force`). Only processes that are still the ones the reading listed are
// signalled; the rest are reported, not touched.
QCoro::Task<ActionOutcome> closeGroup(Group group, QList<Proc> procs, bool force, ActionOptions options = {});
// SIGSTOP (`pause`) or SIGCONT to every process of the kill list, as closeGroup picks them.
ActionOutcome pauseGroup(const Group &group, const QList<Proc> &procs, bool pause, ActionOptions options = {});

} // namespace zoradoza
