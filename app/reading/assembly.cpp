/*
 * Builds a reading from raw records: groups the processes by app, gives each group its processes'
 * listening ports, then applies the container view's last changes.
 */
#include "app/reading/assembly.h"

#include "app/reading/grouping.h"

#include <utility>

namespace zoradoza {

Reading assembleReading(Records records, CommandLineCache &memory, ContainerView *containers)
{
    // `procs` alone is moved out; the ports are still read from `records` below.
    Reading reading{.stats = records.stats, .procs = std::move(records.procs), .groups = {}};
    reading.groups = containers ? groupByApp(reading.procs, memory, containers->containersOf(reading.procs))
                                : groupByApp(reading.procs, memory);
    for (Group &group : reading.groups) {
        for (const qint64 pid : std::as_const(group.pids)) {
            const auto it = records.ports.constFind(pid);
            if (it != records.ports.constEnd())
                group.ports.insert(it->cbegin(), it->cend());
        }
    }
    // The change can upset the order by memory, so the groups are sorted again.
    if (containers && containers->adjust(reading.groups))
        sortByMemory(reading.groups);
    return reading;
}

Reading assembleReading(Records records)
{
    CommandLineCache memory;
    return assembleReading(std::move(records), memory);
}

} // namespace zoradoza
