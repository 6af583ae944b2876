#pragma once

#include "app/platform/words.h"
#include "app/reading/records.h"

namespace zoradoza {

// The headline diagnosis of one reading: the worst of memory, processor and disk, memory first
// on a tie. `words` name the machine in its titles.
Verdict verdict(const Stats &stats, const QList<Group> &groups, const Words &words);
Verdict allWell(const Words &words);
// The severity of memory, processor and disk that the verdict takes the worst of. A figure
// that is missing (no processors, no disk size) rates its area ok.
AreaSeverities areaSeverities(const Stats &stats);

} // namespace zoradoza
