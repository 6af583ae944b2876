#pragma once

#include "app/reading/parsers/parsers.h"
#include "app/reading/reading.h"
#include "tests/support/printers.h"

#include <ostream>
#include <vector>

// Comparable views of the diagnosis records, so expected rows read as designated initialisers
// and a failing row prints what differs.
namespace zoradoza::test {

// The figures a Mac reading takes from sysctl and df, as the probe puts them together.
inline Stats macStats(QStringView sysctl, QStringView df)
{
    Stats stats = parseSysctl(sysctl);
    const DiskSpace disk = parseDf(df);
    stats.diskFree = disk.free;
    stats.diskTotal = disk.total;
    return stats;
}

struct ProcRow
{
    qint64 pid = 0;
    qint64 ppid = 0;
    double cpu = 0;
    qint64 elapsed = 0;
    QString args{};
    qint64 mem = 0;
    friend bool operator==(const ProcRow &, const ProcRow &) = default;
};

inline ProcRow row(const Proc &p)
{
    return {.pid = p.pid, .ppid = p.ppid, .cpu = p.cpu, .elapsed = p.elapsed, .args = p.args, .mem = p.mem};
}

struct StatsRow
{
    qint64 memTotal = 0;
    qint64 swapUsed = 0;
    qint64 swapTotal = 0;
    qint64 diskFree = 0;
    qint64 diskTotal = 0;
    qint64 cpus = 0;
    double load = 0;
    friend bool operator==(const StatsRow &, const StatsRow &) = default;
};

inline StatsRow row(const Stats &s)
{
    return {.memTotal = s.memTotal, .swapUsed = s.swapUsed, .swapTotal = s.swapTotal, .diskFree = s.diskFree,
            .diskTotal = s.diskTotal, .cpus = s.cpus, .load = s.load};
}

struct GroupRow
{
    QString name{};
    qint64 count = 0;
    std::optional<QString> launcher{};
    QString path{};
    std::vector<qint64> pids{};
    friend bool operator==(const GroupRow &, const GroupRow &) = default;
};

inline GroupRow row(const Group &g)
{
    return {.name = g.name, .count = g.count, .launcher = g.launcher, .path = g.path,
            .pids = std::vector<qint64>(g.pids.begin(), g.pids.end())};
}

struct FindingRow
{
    FindingKind kind = FindingKind::stuck;
    std::optional<QString> group{};
    QString text{};
    Severity severity = Severity::warn;
    QString action{};
    std::vector<qint64> pids{};
    friend bool operator==(const FindingRow &, const FindingRow &) = default;
};

inline FindingRow row(const Finding &f)
{
    return {.kind = f.kind, .group = f.group ? std::optional<QString>(f.group->name) : std::nullopt,
            .text = f.text, .severity = f.severity, .action = f.action,
            .pids = std::vector<qint64>(f.pids.begin(), f.pids.end())};
}

inline std::vector<FindingRow> rows(const QList<Finding> &findings)
{
    std::vector<FindingRow> out;
    for (const Finding &f : findings)
        out.push_back(row(f));
    return out;
}

inline std::ostream &operator<<(std::ostream &os, const std::optional<QString> &text)
{
    return text ? os << '"' << text->toStdString() << '"' : os << "none";
}

inline std::ostream &operator<<(std::ostream &os, const std::vector<qint64> &pids)
{
    os << '[';
    for (std::size_t i = 0; i < pids.size(); ++i)
        os << (i ? ", " : "") << pids[i];
    return os << ']';
}

inline void PrintTo(const ProcRow &p, std::ostream *os)
{
    *os << "{pid " << p.pid << ", ppid " << p.ppid << ", cpu " << p.cpu << ", elapsed " << p.elapsed << ", args \""
        << p.args.toStdString() << "\", mem " << p.mem << '}';
}

inline void PrintTo(const StatsRow &s, std::ostream *os)
{
    *os << "{memTotal " << s.memTotal << ", swapUsed " << s.swapUsed << ", swapTotal " << s.swapTotal
        << ", diskFree " << s.diskFree << ", diskTotal " << s.diskTotal << ", cpus " << s.cpus << ", load " << s.load
        << '}';
}

inline void PrintTo(const GroupRow &g, std::ostream *os)
{
    *os << "{\"" << g.name.toStdString() << "\", count " << g.count << ", launcher " << g.launcher << ", path \""
        << g.path.toStdString() << "\", pids " << g.pids << '}';
}

inline void PrintTo(const FindingRow &f, std::ostream *os)
{
    *os << '{' << findingKindName(f.kind).toStdString() << ", group " << f.group << ", \"" << f.text.toStdString()
        << "\", " << severityName(f.severity).toStdString() << ", action \"" << f.action.toStdString() << "\", pids "
        << f.pids << '}';
}

} // namespace zoradoza::test

namespace zoradoza {

inline void PrintTo(Severity s, std::ostream *os)
{
    *os << severityName(s).toStdString();
}

inline void PrintTo(const Verdict &v, std::ostream *os)
{
    *os << "{\"" << v.area.toStdString() << "\", " << severityName(v.severity).toStdString() << ", \""
        << v.title.toStdString() << "\", \"" << v.detail.toStdString() << "\"}";
}

} // namespace zoradoza
