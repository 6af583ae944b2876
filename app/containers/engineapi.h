#pragma once

#include "app/platform/engineplaces.h"
#include "app/reading/reading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

// The container engines' side: where they listen, what their answers hold and which container a
// process runs in. Pure functions; the engine client (engine.h) does the talking.
namespace zoradoza {

// A running container as the engine's list shows it.
struct RunningContainer
{
    Container container{};
    // When the engine created it, seconds since the epoch; 0 when not given.
    qint64 created = 0;
};

// One processor sample of the engine's stats: the container's and the whole machine's time.
struct CpuSample
{
    quint64 container = 0; // nanoseconds
    quint64 system = 0;    // nanoseconds
    qint64 cpus = 0;

    friend bool operator==(const CpuSample &, const CpuSample &) = default;
};

// One answer of `GET /containers/{id}/stats`.
struct ContainerStats
{
    // Memory in use without the page cache, bytes.
    qint64 mem = 0;
    CpuSample cpu{};
    // The sample before `cpu`, when the engine sent one.
    std::optional<CpuSample> previous{};
};

// The sockets an engine may listen on, in the order its own tools try them: DOCKER_HOST when it
// names a Unix socket ("unix://" only), the system Docker socket, rootless Docker, the desktop
// engine of macOS, then Podman's Docker-compatible service (rootless, then the system one).
QStringList engineSockets(const EnginePlaces &places);
// "podman" for a Podman socket, else "docker".
QString engineOf(const QString &socketPath);

// The running containers of a `GET /containers/json` answer; entries without a full id are
// left out. None when the answer is not a JSON list.
std::optional<QList<RunningContainer>> parseContainerList(QByteArrayView json, const QString &engine);
// None when the answer is not a stats object.
std::optional<ContainerStats> parseContainerStats(QByteArrayView json);
// The processor share between two samples, in percent of one core; 0 when they cannot tell.
double cpuShare(const CpuSample &before, const CpuSample &after);

enum class ContainerAction { stop, kill, pause, unpause };
// The request target of `action` on the container `id`. A stop gives the container as long as
// a close gives an app before it is killed.
QByteArray actionTarget(const QString &id, ContainerAction action);
// Whether `id` is a full container id: 64 lower-case hexadecimal digits.
bool isContainerId(QStringView id);

// The container a process runs in, from its /proc/<pid>/cgroup: the innermost 64-hex id on the
// first line that has one, for Docker and Podman with the systemd or the cgroupfs driver
// ("docker-<id>.scope", "libpod-<id>.scope", "/docker/<id>", ...). Podman's monitor, which runs
// beside the container in "libpod-conmon-<id>.scope", is not in it.
std::optional<QString> containerIdOfCgroup(std::string_view text);

} // namespace zoradoza
