#pragma once

#include "app/reading/linux/procfs.h"
#include "app/reading/reading.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zoradoza {

// The processor's heat as sysfs tells it, read under `sysRoot` (the live one is "/sys"):
//  - the thermal zones (class/thermal/thermal_zoneN) that have a passive or hot trip point, the
//    temperatures at which the kernel starts slowing the processor down;
//  - the throttle counters of each processor (devices/system/cpu/cpuN/thermal_throttle), which
//    count the times the processor slowed itself down for heat;
//  - each processor's current and maximum frequency (devices/system/cpu/cpuN/cpufreq).
// What exists is found once, when the reader is made; every reading then reads only the figures
// that change. Machines without these files (virtual machines, containers) read as no heat.
class HeatReader final
{
public:
    explicit HeatReader(QString sysRoot = {});

    // The heat now. `busy` gives each processor's share of time at work since the previous
    // reading (none at the first); the frequency of those at work counts.
    Heat read(const QList<std::pair<int, double>> &busy);

private:
    struct Zone
    {
        std::string temp; // path of its temp file
        double limit = 0; // degrees Celsius
    };
    struct Cpu
    {
        int index = 0;
        std::vector<std::string> throttleCounts;
        std::string currentFrequency;
        double maxFrequency = 0;
    };

    std::vector<Zone> m_zones;
    std::vector<Cpu> m_cpus;
    // Each processor's throttle count at the previous reading, by its place in m_cpus.
    std::vector<std::optional<qint64>> m_lastCounts;
    std::string m_buffer;
};

// The temperature (degrees Celsius) at which a thermal zone's trip points start slowing the
// processor: the lowest passive or hot trip point above zero, as `trips` gives (type, millidegree)
// pairs. Active trip points only start fans and a critical one stops the machine; a trip point of
// 0 is switched off. None when there is no such trip point.
std::optional<double> slowingLimit(const QList<std::pair<QString, qint64>> &trips);

} // namespace zoradoza
