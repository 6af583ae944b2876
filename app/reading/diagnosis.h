#pragma once

#include "app/platform/words.h"
#include "app/reading/growth.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/reading.h"

namespace zoradoza {

// The verdict, the severity of each area and the findings of `reading`, the machine named by
// `words`. `swapHistory` is the recent swap-used samples, oldest first, cut to whole bytes for
// the detectors; `memory` keeps what the detectors made of each command line for the next
// reading; `apps` the history's memory of the heaviest apps, at `now` in seconds since the epoch.
Diagnosis diagnose(const Reading &reading, const Words &words, const QList<double> &swapHistory, CommandLineCache &memory,
                   const AppMemory &apps = {}, qint64 now = 0);

} // namespace zoradoza
