#include "app/containers/engineapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zoradoza {

namespace {

constexpr qsizetype idLength = 64;
// How long a stop waits before the engine kills the container, in seconds: the grace of a close.
constexpr int stopGrace = 3;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isWordChar(char c)
{
    return isHex(c) || (c >= 'g' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A nanosecond counter: none when the number is negative or beyond what the counter holds
// (converting such a number would be undefined); a missing one counts 0.
std::optional<quint64> counter(const QJsonValue &value)
{
    const double number = value.toDouble();
    if (!(number >= 0 && number < 18446744073709551616.0))
        return std::nullopt;
    return static_cast<quint64>(number);
}

std::optional<CpuSample> cpuSample(const QJsonObject &stats)
{
    const QJsonValue total = stats.value(u"cpu_usage").toObject().value(u"total_usage");
    if (!total.isDouble())
        return std::nullopt;
    const std::optional<quint64> container = counter(total);
    const std::optional<quint64> system = counter(stats.value(u"system_cpu_usage"));
    if (!container || !system)
        return std::nullopt;
    return CpuSample{.container = *container, .system = *system, .cpus = stats.value(u"online_cpus").toInteger()};
}

} // namespace

QStringList engineSockets(const EnginePlaces &places)
{
    QStringList sockets;
    if (places.dockerHost.startsWith(u"unix://") && places.dockerHost.size() > 7)
        sockets.append(places.dockerHost.sliced(7));
    sockets.append(QStringLiteral("/var/run/docker.sock"));
    if (!places.runtimeDir.isEmpty())
        sockets.append(places.runtimeDir + QStringLiteral("/docker.sock"));
    if (!places.home.isEmpty())
        sockets.append(places.home + QStringLiteral("/.docker/run/docker.sock"));
    if (!places.runtimeDir.isEmpty())
        sockets.append(places.runtimeDir + QStringLiteral("/podman/podman.sock"));
    sockets.append(QStringLiteral("/run/podman/podman.sock"));
    sockets.removeDuplicates();
    return sockets;
}

QString engineOf(const QString &socketPath)
{
    return socketPath.contains(u"podman") ? QStringLiteral("podman") : QStringLiteral("docker");
}

bool isContainerId(QStringView id)
{
    return id.size() == idLength && std::all_of(id.begin(), id.end(), [](QChar c) {
               return c.unicode() < 128 && isHex(static_cast<char>(c.unicode()));
           });
}

std::optional<QList<RunningContainer>> parseContainerList(QByteArrayView json, const QString &engine)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<RunningContainer> containers;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject object = entry.toObject();
        const QString id = object.value(u"Id").toString();
        if (!isContainerId(id))
            continue;
        // Listed names begin with "/"; the first is the one the user gave.
        QString name = object.value(u"Names").toArray().first().toString();
        if (name.startsWith(u'/'))
            name.remove(0, 1);
        if (name.isEmpty())
            name = id.first(12);
        containers.append({.container = {.id = id, .name = name, .image = object.value(u"Image").toString(),
                                         .engine = engine},
                           .created = object.value(u"Created").toInteger()});
    }
    return containers;
}

std::optional<ContainerStats> parseContainerStats(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonObject memory = object.value(u"memory_stats").toObject();
    const std::optional<CpuSample> cpu = cpuSample(object.value(u"cpu_stats").toObject());
    if (!cpu || !memory.value(u"usage").isDouble())
        return std::nullopt;
    // The page cache is memory the kernel takes back at will: "cache" with cgroup v1,
    // "inactive_file" with cgroup v2.
    const QJsonObject details = memory.value(u"stats").toObject();
    const qint64 cache = details.contains(u"cache") ? details.value(u"cache").toInteger()
                                                    : details.value(u"inactive_file").toInteger();
    // Counts of any size and sign can arrive: the difference is taken only where it cannot
    // overflow, and a cache as large as the usage leaves nothing.
    const qint64 usage = memory.value(u"usage").toInteger();
    const qint64 mem = usage <= 0 || cache >= usage ? 0 : usage - std::max<qint64>(0, cache);
    ContainerStats stats{.mem = mem, .cpu = *cpu};
    // With one-shot the engine sends no earlier sample: its fields are zero.
    if (const std::optional<CpuSample> previous = cpuSample(object.value(u"precpu_stats").toObject());
        previous && previous->system > 0)
        stats.previous = previous;
    return stats;
}

double cpuShare(const CpuSample &before, const CpuSample &after)
{
    if (after.system <= before.system || after.container < before.container || after.cpus <= 0)
        return 0;
    const double container = static_cast<double>(after.container - before.container);
    const double system = static_cast<double>(after.system - before.system);
    // The system time counts every processor: the share of all of them, times their number,
    // is the share of one.
    return container / system * static_cast<double>(after.cpus) * 100.0;
}

QByteArray actionTarget(const QString &id, ContainerAction action)
{
    const QByteArray base = "/containers/" + id.toLatin1();
    switch (action) {
    case ContainerAction::stop: return base + "/stop?t=" + QByteArray::number(stopGrace);
    case ContainerAction::kill: return base + "/kill";
    case ContainerAction::pause: return base + "/pause";
    case ContainerAction::unpause: return base + "/unpause";
    }
    return base;
}

std::optional<QString> containerIdOfCgroup(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // "hierarchy:controllers:path"
        const std::size_t second = line.find(':', line.find(':') + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view path = line.substr(second + 1);
        std::optional<std::string_view> innermost;
        for (std::size_t at = 0; at < path.size();) {
            if (!isHex(path[at])) {
                ++at;
                continue;
            }
            std::size_t stop = at;
            while (stop < path.size() && isHex(path[stop]))
                ++stop;
            const bool whole = (at == 0 || !isWordChar(path[at - 1])) && (stop == path.size() || !isWordChar(path[stop]));
            const bool monitor = at >= 7 && path.substr(at - 7, 7) == "conmon-";
            if (whole && stop - at == idLength && !monitor)
                innermost = path.substr(at, idLength);
            at = stop;
        }
        if (innermost)
            return QString::fromLatin1(innermost->data(), static_cast<qsizetype>(innermost->size()));
    }
    return std::nullopt;
}

} // namespace zoradoza
