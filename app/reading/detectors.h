#pragma once

#include "app/reading/processmemory.h"
#include "app/reading/records.h"

namespace zoradoza {

// The concrete problems of one reading, most severe first. `swapHistory` is the recent
// swap-used samples in bytes, oldest first. `memory` keeps what the pattern tables made of each
// command line for the next reading.
QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory, ProcessMemory &memory);
// The same with nothing kept for later.
QList<Finding> detect(const QList<Proc> &procs, const QList<Group> &groups, const Stats &stats,
                      const QList<qint64> &swapHistory);

} // namespace zoradoza
