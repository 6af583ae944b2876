#pragma once

#include <QtGlobal>

namespace zoradoza {

// Whether a process the kernel says started at `kernelStarted` is the one a reading listed as
// started at `listed` (both in milliseconds since the epoch). The reading takes `listed` as the
// time ps finished minus the elapsed time ps printed, which ps rounds down to whole seconds and
// measured while it ran: the true start lies up to a second, plus ps's own run time, before it.
bool sameStart(qint64 kernelStarted, qint64 listed);

} // namespace zoradoza
