#pragma once

#include "app/platform/words.h"
#include "app/reading/reading.h"

namespace zoradoza {

// The headline diagnosis of one reading: the worst area, on a tie memory first, then heat, then
// the processor or the disk's traffic (whichever work waited for longer, the processor when
// unknown), then the disk's free space. Where the system measures waiting (Linux's
// pressure figures) memory, processor and disk traffic are judged by how long work waited;
// elsewhere memory by the swap and the processor by the load. `words` name the machine in its
// titles.
Verdict verdict(const Stats &stats, const QList<Group> &groups, const Words &words);
// The same from the `areas` areaSeverities(stats) gave, for a caller that needs them too.
Verdict verdict(const Stats &stats, const AreaSeverities &areas, const QList<Group> &groups, const Words &words);
Verdict allWell(const Words &words);
// The severity of each area that the verdict takes the worst of. A figure that is missing (no
// processors, no disk size, no pressure figures) rates its area by the next rule, or ok.
AreaSeverities areaSeverities(const Stats &stats);
// The severity of the heat area alone.
Severity heatSeverity(const Heat &heat);

// What the heat figures say, in one or two sentences with the figure; empty when they say
// nothing.
QString heatText(const Heat &heat);
// How long an app waited, in its row and the report: "ha aspettato la memoria per il 40% degli
// ultimi 10 s" for the resource it waited for most; empty when it has no figures or waited
// less than an ordinary busy program does.
QString appWaitedText(const Group &group);

} // namespace zoradoza
