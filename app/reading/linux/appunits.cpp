#include "app/reading/linux/appunits.h"

#include "app/reading/linux/fileread.h"
#include "app/reading/linux/procfs.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include <unistd.h>

namespace zoradoza {

namespace {

// How many apps of each ranking get their waiting read: the report and the verdict card show
// five apps, the processor and disk tabs start with the busiest.
constexpr qsizetype heaviestByMemory = 5;
constexpr qsizetype busiestOther = 3;
// How many of an app's processes are tried for its control group: the first ones of a group are
// its oldest, which the desktop started.
constexpr qsizetype processesTried = 3;

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The indices of the groups whose waiting is read.
std::set<qsizetype> consideredGroups(const QList<Group> &groups)
{
    std::set<qsizetype> chosen;
    for (qsizetype i = 0; i < std::min(heaviestByMemory, groups.size()); ++i)
        chosen.insert(i);
    const auto busiest = [&](auto figure) {
        QList<qsizetype> order(groups.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return figure(groups[a]) > figure(groups[b]); });
        for (qsizetype i = 0; i < std::min(busiestOther, order.size()); ++i) {
            if (figure(groups[order[i]]) > 0)
                chosen.insert(order[i]);
        }
    };
    busiest([](const Group &g) { return g.cpu; });
    busiest([](const Group &g) { return g.diskRead + g.diskWrite; });
    return chosen;
}

} // namespace

std::optional<std::string_view> appUnitOf(std::string_view procCgroup)
{
    while (!procCgroup.empty()) {
        const std::size_t end = procCgroup.find('\n');
        const std::string_view line = procCgroup.substr(0, end);
        procCgroup.remove_prefix(end == std::string_view::npos ? procCgroup.size() : end + 1);
        if (line.substr(0, 3) != "0::")
            continue;
        const std::string_view path = line.substr(3);
        const std::size_t manager = path.find("/user@");
        const std::size_t last = path.rfind('/');
        if (manager == std::string_view::npos || last == std::string_view::npos || last <= manager)
            return std::nullopt;
        const std::string_view unit = path.substr(last + 1);
        // The manager's own processes live in init.scope, which belongs to no app.
        if (unit == "init.scope" || !(endsWith(unit, ".scope") || endsWith(unit, ".service")))
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::optional<std::string> cgroup2Root(const std::string &sysRoot)
{
    for (const char *candidate : {"/fs/cgroup", "/fs/cgroup/unified"}) {
        const std::string root = sysRoot + candidate;
        if (::access((root + "/cgroup.controllers").c_str(), F_OK) == 0)
            return root;
    }
    return std::nullopt;
}

AppUnits::AppUnits(QString procRoot, QString sysRoot)
    : m_procRoot(QFile::encodeName(procRoot).toStdString())
    , m_cgroupRoot(sysRoot.isEmpty() ? std::nullopt : cgroup2Root(QFile::encodeName(sysRoot).toStdString()))
{
}

std::optional<std::string> AppUnits::unitOf(const Group &group)
{
    for (qsizetype i = 0; i < std::min(processesTried, group.pids.size()); ++i) {
        const std::string file = m_procRoot + '/' + std::to_string(group.pids[i]) + "/cgroup";
        const auto text = readFile(file.c_str(), m_buffer);
        if (!text)
            continue;
        if (const auto unit = appUnitOf(*text))
            return std::string(*unit);
    }
    return std::nullopt;
}

void AppUnits::attach(QList<Group> &groups)
{
    if (!m_cgroupRoot)
        return;
    std::map<std::string, QList<qsizetype>> byUnit;
    for (const qsizetype index : consideredGroups(groups)) {
        if (auto unit = unitOf(groups[index]))
            byUnit[*std::move(unit)].append(index);
    }
    for (const auto &entry : byUnit) {
        const std::string &unit = entry.first;
        const QList<qsizetype> &members = entry.second;
        if (members.size() != 1)
            continue;
        const auto some = [&](const char *file) -> std::optional<double> {
            const std::string path = *m_cgroupRoot + unit + '/' + file;
            const auto text = readFile(path.c_str(), m_buffer);
            const auto stall = text ? procfs::parsePressure(*text) : std::nullopt;
            return stall ? std::optional<double>(stall->some) : std::nullopt;
        };
        const auto cpu = some("cpu.pressure");
        const auto memory = some("memory.pressure");
        const auto io = some("io.pressure");
        // A group gone meanwhile, or a kernel without pressure figures, leaves the app without.
        if (cpu || memory || io)
            groups[members.first()].waited = AppWaiting{.cpu = cpu.value_or(0), .memory = memory.value_or(0), .io = io.value_or(0)};
    }
}

} // namespace zoradoza
