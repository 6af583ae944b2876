#pragma once

#include "app/reading/growth.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/reading.h"

namespace zoradoza {

// The concrete problems of one reading, most severe first. `swapHistory` is the recent
// swap-used samples in bytes, oldest first. `memory` keeps what the pattern tables made of each
// command line for the next reading. `apps` is the history's memory of the heaviest apps, for
// the apps that keep growing, with `now` the reading's time in seconds since the epoch.
QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory, CommandLineCache &memory, const AppMemory &apps = {},
                      qint64 now = 0);
// The same with nothing kept for later.
QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory);

} // namespace zoradoza
