#include "app/reading/linux/heat.h"

#include "app/reading/linux/dirhandle.h"
#include "app/reading/linux/fileread.h"
#include "app/reading/rules.h"

#include <QFile>

#include <algorithm>
#include <charconv>

namespace zoradoza {

namespace {

// The number N of a directory entry named prefix + N.
std::optional<int> numberAfter(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    int value = 0;
    const char *end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The numbered entries of `dir` named prefix + N, by N.
std::vector<std::pair<int, std::string>> numberedEntries(const std::string &dir, std::string_view prefix)
{
    std::vector<std::pair<int, std::string>> entries;
    const DirHandle handle(::opendir(dir.c_str()));
    if (!handle)
        return entries;
    while (const dirent *entry = ::readdir(handle.get())) {
        if (const auto number = numberAfter(entry->d_name, prefix))
            entries.emplace_back(*number, dir + '/' + entry->d_name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::optional<qint64> readInteger(const std::string &path, std::string &buffer)
{
    const auto text = readFile(path.c_str(), buffer);
    return text ? procfs::parseInteger(*text) : std::nullopt;
}

} // namespace

std::optional<double> slowingLimit(const QList<std::pair<QString, qint64>> &trips)
{
    std::optional<double> lowest;
    for (const auto &[type, millidegrees] : trips) {
        if ((type != u"passive" && type != u"hot") || millidegrees <= 0)
            continue;
        const double degrees = double(millidegrees) / 1000.0;
        if (!lowest || degrees < *lowest)
            lowest = degrees;
    }
    return lowest;
}

HeatReader::HeatReader(QString sysRoot)
{
    if (sysRoot.isEmpty())
        return;
    const std::string root = QFile::encodeName(sysRoot).toStdString();
    for (const auto &[number, zone] : numberedEntries(root + "/class/thermal", "thermal_zone")) {
        QList<std::pair<QString, qint64>> trips;
        for (int trip = 0;; ++trip) {
            const std::string base = zone + "/trip_point_" + std::to_string(trip);
            const auto typeText = readFile((base + "_type").c_str(), m_buffer);
            if (!typeText)
                break;
            // Taken out of the buffer before the next file is read into it.
            const QString type = QString::fromUtf8(typeText->data(), qsizetype(typeText->size())).trimmed();
            if (const auto temp = readInteger(base + "_temp", m_buffer))
                trips.append({type, *temp});
        }
        if (const auto limit = slowingLimit(trips))
            m_zones.push_back({.temp = zone + "/temp", .limit = *limit});
    }
    for (const auto &[index, dir] : numberedEntries(root + "/devices/system/cpu", "cpu")) {
        Cpu cpu{.index = index};
        for (const char *counter : {"/thermal_throttle/core_throttle_count", "/thermal_throttle/package_throttle_count"}) {
            if (readInteger(dir + counter, m_buffer))
                cpu.throttleCounts.push_back(dir + counter);
        }
        if (const auto max = readInteger(dir + "/cpufreq/cpuinfo_max_freq", m_buffer); max && *max > 0) {
            cpu.currentFrequency = dir + "/cpufreq/scaling_cur_freq";
            cpu.maxFrequency = double(*max);
        }
        if (!cpu.throttleCounts.empty() || !cpu.currentFrequency.empty())
            m_cpus.push_back(std::move(cpu));
    }
    m_lastCounts.resize(m_cpus.size());
}

Heat HeatReader::read(const QList<std::pair<int, double>> &busy)
{
    Heat heat;
    for (const Zone &zone : m_zones) {
        const auto millidegrees = readInteger(zone.temp, m_buffer);
        if (!millidegrees)
            continue;
        const double degrees = double(*millidegrees) / 1000.0;
        // The zone nearest its limit tells how close the machine is to being slowed down.
        if (!heat.temperature || degrees - zone.limit > *heat.temperature - *heat.limit) {
            heat.temperature = degrees;
            heat.limit = zone.limit;
        }
    }
    double speeds = 0;
    int busyCount = 0;
    for (std::size_t i = 0; i < m_cpus.size(); ++i) {
        const Cpu &cpu = m_cpus[i];
        if (!cpu.throttleCounts.empty()) {
            qint64 count = 0;
            for (const std::string &file : cpu.throttleCounts)
                count += readInteger(file, m_buffer).value_or(0);
            // A counter that went back (a processor taken offline and back) counts from there.
            if (m_lastCounts[i])
                heat.throttled = std::max(heat.throttled, std::max<qint64>(0, count - *m_lastCounts[i]));
            m_lastCounts[i] = count;
        }
        if (cpu.currentFrequency.empty())
            continue;
        const auto share = std::find_if(busy.begin(), busy.end(), [&cpu](const auto &entry) { return entry.first == cpu.index; });
        if (share == busy.end() || share->second < rules::busyProcessor)
            continue;
        if (const auto current = readInteger(cpu.currentFrequency, m_buffer); current && *current > 0) {
            speeds += std::min(1.0, double(*current) / cpu.maxFrequency);
            ++busyCount;
        }
    }
    if (busyCount > 0)
        heat.busySpeed = speeds / busyCount;
    return heat;
}

} // namespace zoradoza
