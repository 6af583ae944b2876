#include "app/containers/engine.h"

#include "app/platform/error.h"
#include "app/reading/rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace zoradoza {

namespace {

// A list younger than this serves the next reading too: readings come two seconds apart, and
// the report asks for its one list just before its reading.
constexpr qint64 listAge = 1000;

QString engineMessage(const HttpAnswer &answer)
{
    // The engine explains a refusal as {"message": "..."}.
    const QString message = QJsonDocument::fromJson(answer.body).object().value(u"message").toString();
    return message.isEmpty() ? QCoreApplication::translate("Engine", "il motore ha risposto %1").arg(answer.status) : message;
}

} // namespace

ContainerEngine::ContainerEngine(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QHash<qint64, Container> ContainerEngine::containersOf(const QList<Proc> &procs)
{
    // Every reading asks once; a list taken for the reading just before is recent enough.
    if (!m_inFlight && m_options.now() >= std::max(m_retryAt, m_listedAt + listAge))
        update();
    if (m_containers.isEmpty() || m_options.platform == Platform::Mac) {
        m_cgroups.clear();
        return {};
    }
    QHash<QString, const Container *> byId;
    for (const RunningContainer &running : std::as_const(m_containers))
        byId.insert(running.container.id, &running.container);
    QHash<qint64, Container> result;
    QHash<qint64, Cgroup> seen;
    seen.reserve(procs.size());
    for (const Proc &proc : procs) {
        const std::optional<QString> id = cgroupOf(proc);
        seen.insert(proc.pid, {.started = proc.started, .id = id});
        if (const Container *container = id ? byId.value(*id) : nullptr)
            result.insert(proc.pid, *container);
    }
    // Only the processes of this reading are remembered: a pid that comes back is read again.
    m_cgroups = std::move(seen);
    return result;
}

std::optional<QString> ContainerEngine::cgroupOf(const Proc &proc)
{
    // A process stays in its cgroup: read once per process, told apart by its start time.
    const auto known = m_cgroups.constFind(proc.pid);
    if (known != m_cgroups.cend() && known->started == proc.started)
        return known->id;
    QFile file(m_options.procRoot + u'/' + QString::number(proc.pid) + QStringLiteral("/cgroup"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(64 * 1024);
    return containerIdOfCgroup(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

bool ContainerEngine::adjust(QList<Group> &groups)
{
    if (m_options.platform != Platform::Mac || m_containers.isEmpty())
        return false;
    const qint64 now = m_options.now() / 1000;
    Group *machine = nullptr;
    for (Group &group : groups) {
        if (group.name == QStringView(label::docker))
            machine = &group;
    }
    qint64 mem = 0;
    double cpu = 0;
    QList<Group> added;
    for (const RunningContainer &running : std::as_const(m_containers)) {
        const Usage usage = m_usage.value(running.container.id);
        mem += usage.mem;
        cpu += usage.cpu;
        added.append({.name = running.container.name, .mem = usage.mem, .count = 1,
                      .elapsed = running.created > 0 ? std::max<qint64>(0, now - running.created) : 0,
                      .cpu = usage.cpu, .container = running.container});
    }
    // The virtual machine keeps what its containers do not account for, never less than nothing.
    if (machine) {
        machine->mem = std::max<qint64>(0, machine->mem - mem);
        machine->cpu = std::max(0.0, machine->cpu - cpu);
    }
    groups.append(added);
    return true;
}

void ContainerEngine::fail()
{
    ++m_failures;
    m_socket.clear();
    m_containers.clear();
    m_usage.clear();
    m_retryAt = m_options.now() + m_options.retryAfter.count();
}

QCoro::Task<> ContainerEngine::update()
{
    if (m_inFlight || m_options.now() < m_retryAt)
        co_return;
    if (m_socket.isEmpty()) {
        for (const QString &candidate : std::as_const(m_options.sockets)) {
            if (QFileInfo::exists(candidate)) {
                m_socket = candidate;
                break;
            }
        }
        if (m_socket.isEmpty()) {
            fail();
            co_return;
        }
    }
    m_inFlight = true;
    QPointer<ContainerEngine> self(this);
    const QString socket = m_socket;
    const HttpLimits limits = m_options.limits;
    const bool mac = m_options.platform == Platform::Mac;
    try {
        const HttpAnswer answer = co_await httpRequest(socket, "GET", "/containers/json", limits);
        if (!self)
            co_return;
        std::optional<QList<RunningContainer>> list = answer.status == 200
            ? parseContainerList(answer.body, engineOf(socket))
            : std::nullopt;
        if (!list)
            throw Error(QCoreApplication::translate("Engine", "elenco dei container non valido"));
        QHash<QString, Usage> usage;
        QHash<QString, CpuSample> lastCpu;
        if (mac) {
            for (const RunningContainer &running : std::as_const(*list)) {
                const QString &id = running.container.id;
                const HttpAnswer stats = co_await httpRequest(
                    socket, "GET", "/containers/" + id.toLatin1() + "/stats?stream=false&one-shot=true", limits);
                if (!self)
                    co_return;
                const std::optional<ContainerStats> parsed = stats.status == 200 ? parseContainerStats(stats.body)
                                                                                 : std::nullopt;
                if (!parsed)
                    continue;
                // With one-shot the engine holds one sample: the share is taken against ours.
                const std::optional<CpuSample> before = parsed->previous
                    ? parsed->previous
                    : (m_lastCpu.contains(id) ? std::optional(m_lastCpu.value(id)) : std::nullopt);
                usage.insert(id, {.mem = parsed->mem, .cpu = before ? cpuShare(*before, parsed->cpu) : 0.0});
                lastCpu.insert(id, parsed->cpu);
            }
        }
        m_containers = std::move(*list);
        m_usage = std::move(usage);
        m_lastCpu = std::move(lastCpu);
        m_listedAt = m_options.now();
        m_inFlight = false;
    } catch (const Error &) {
        if (!self)
            co_return;
        m_inFlight = false;
        fail();
    }
}

QCoro::Task<> ContainerEngine::act(Container container, ContainerAction action)
{
    if (!isContainerId(container.id))
        throw Error(QCoreApplication::translate("Engine", "container sconosciuto: %1").arg(container.name));
    QPointer<ContainerEngine> self(this);
    const QString socket = m_socket;
    if (socket.isEmpty())
        throw Error(QCoreApplication::translate("Engine", "il motore dei container non risponde"));
    const HttpAnswer answer = co_await httpRequest(socket, "POST", actionTarget(container.id, action),
                                                   {.timeout = m_options.actionTimeout, .maxBytes = m_options.limits.maxBytes});
    // 304: already stopped or already in that state, which is what was asked.
    if (answer.status != 204 && answer.status != 304 && answer.status != 200)
        throw Error(engineMessage(answer));
    if (self && (action == ContainerAction::stop || action == ContainerAction::kill)) {
        // The next reading should not show the container as running any more.
        self->m_containers.removeIf([&](const RunningContainer &running) { return running.container.id == container.id; });
    }
}

} // namespace zoradoza
