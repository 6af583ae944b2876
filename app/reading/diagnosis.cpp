#include "app/reading/diagnosis.h"

#include "app/reading/detectors.h"
#include "app/reading/verdict.h"

namespace zoradoza {

Diagnosis diagnose(const Reading &reading, const Words &words, const QList<double> &swapHistory, CommandLineCache &memory,
                   const AppMemory &apps, qint64 now)
{
    QList<qint64> swap;
    swap.reserve(swapHistory.size());
    for (const double sample : swapHistory)
        swap.append(static_cast<qint64>(sample));
    const AreaSeverities areas = areaSeverities(reading.stats);
    return {
        .verdict = verdict(reading.stats, areas, reading.groups, words),
        .areas = areas,
        .findings = detect(reading.procs, reading.groups, reading.stats, swap, memory, apps, now),
    };
}

} // namespace zoradoza
