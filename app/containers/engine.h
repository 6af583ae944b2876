#pragma once

#include "app/containers/engineapi.h"
#include "app/containers/http.h"
#include "app/platform/platform.h"
#include "app/reading/containerview.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <limits>

namespace zoradoza {

// The container engine of this machine, if one runs: its list of running containers, kept up to
// date in the background, and its actions. Readings ask it which container each process runs in
// without ever waiting for it: they get the latest list while the next request is in flight.
// Without an engine it stays silent and tries again at most once a minute.
class ContainerEngine final : public QObject, public ContainerView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContainerEngine)

public:
    struct Options
    {
        // Where an engine may listen, tried in order (engineSockets of the environment's places).
        QStringList sockets;
        // Linux sees the containers' processes; on a Mac they run in the engine's virtual
        // machine and get the engine's own figures.
        Platform platform = Platform::Linux; // the host hands in its choice
        QString procRoot = QStringLiteral("/proc");
        // Listing the containers and their figures.
        HttpLimits limits{};
        // Stopping a container waits for it: the engine's grace, then its kill.
        std::chrono::milliseconds actionTimeout = std::chrono::seconds(30);
        // How long a missing or failing engine is left alone.
        std::chrono::milliseconds retryAfter = std::chrono::minutes(1);
        // Wall-clock time in milliseconds since the epoch.
        std::function<qint64()> now;
    };

    explicit ContainerEngine(Options options, QObject *parent = nullptr);

    // Starts a request for the list when none is in flight and no failure is recent, then
    // answers from the latest list. Reads the cgroup of each process it has not seen yet.
    QHash<qint64, Container> containersOf(const QList<Proc> &procs) override;
    // On a Mac: one group per container with the engine's figures, which the virtual
    // machine's group no longer counts.
    bool adjust(QList<Group> &groups) override;

    // One request for the list (and on a Mac each container's figures), unless one is in flight
    // or a failure is recent. The report waits for it before its one reading.
    QCoro::Task<> update();
    // Stops, kills, pauses or resumes a container through its engine. Throws Error with the
    // engine's message.
    QCoro::Task<> act(Container container, ContainerAction action);

    const QList<RunningContainer> &containers() const { return m_containers; }
    // The socket in use; empty while no engine answers.
    const QString &socket() const { return m_socket; }
    // Requests that found no engine or failed, for the tests and the benchmark.
    int failures() const { return m_failures; }

private:
    struct Usage
    {
        qint64 mem = 0;
        double cpu = 0;
    };
    struct Cgroup
    {
        qint64 started = 0;
        std::optional<QString> id;
    };

    void fail();
    std::optional<QString> cgroupOf(const Proc &proc);

    Options m_options;
    QString m_socket;
    QList<RunningContainer> m_containers;
    QHash<QString, Usage> m_usage;
    QHash<QString, CpuSample> m_lastCpu;
    QHash<qint64, Cgroup> m_cgroups;
    bool m_inFlight = false;
    qint64 m_retryAt = 0;
    qint64 m_listedAt = std::numeric_limits<qint64>::min() / 2;
    int m_failures = 0;
};

} // namespace zoradoza
