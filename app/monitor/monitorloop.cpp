#include "app/monitor/monitorloop.h"

#include "app/platform/error.h"
#include "app/platform/words.h"
#include "app/reading/diagnosis.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"

#include <cmath>

namespace zoradoza {

void push(QList<double> &list, double value)
{
    constexpr qsizetype capacity = 60;
    while (list.size() >= capacity)
        list.removeFirst();
    list.append(value);
}

namespace {

QString describe(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

MonitorLoop::MonitorLoop(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_appMemory(zoradoza::appMemory(m_options.history->history()))
    , m_lastAlertAt(QDate(2000, 1, 1), QTime(0, 0))
    , m_lastSavedAt(m_options.now())
{
}

void MonitorLoop::start()
{
    if (m_timer)
        return;
    refresh();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_timer->start(m_options.interval);
}

QCoro::Task<> MonitorLoop::refresh()
{
    QPointer<MonitorLoop> self(this);
    const std::shared_ptr<Probe> probe = m_options.probe;
    ReadingPtr reading;
    try {
        reading = co_await probe->read();
    } catch (const std::exception &error) {
        if (self) {
            self->m_error = describe(error);
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    try {
        const Reading &r = *reading;
        const AppTotals apps = appTotals(r.groups);
        m_reading = reading;
        m_error.reset();
        push(m_cpuHistory, r.stats.cpus > 0 ? apps.cpu / static_cast<double>(r.stats.cpus) : 0);
        push(m_swapHistory, static_cast<double>(r.stats.swapUsed));
        push(m_memHistory, static_cast<double>(apps.mem));
        m_diagnosis = diagnose(r, wordsOf(m_options.platform), m_swapHistory, m_detectorMemory, m_appMemory,
                               m_options.now().toSecsSinceEpoch());
        Q_EMIT changed();
        record(r);
    } catch (const std::exception &error) {
        m_error = describe(error);
        Q_EMIT changed();
    }
}

void MonitorLoop::record(const Reading &r)
{
    const QDateTime now = m_options.now();
    History &history = m_options.history->history();
    addSample(history, diskUsedKey, now.toSecsSinceEpoch(), r.stats.diskTotal - r.stats.diskFree);
    sampleApps(r, now.toSecsSinceEpoch());
    if (m_lastSavedAt.secsTo(now) >= 10 * 60) {
        m_options.history->save();
        m_lastSavedAt = now;
    }

    const Verdict v = m_diagnosis.verdict;
    if (v.severity == Severity::bad && (v.area != m_lastAlertArea || m_lastAlertAt.secsTo(now) >= 3600)) {
        m_lastAlertArea = v.area;
        m_lastAlertAt = now;
        if (m_options.notify)
            m_options.notify(v.title, v.detail);
    }

    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, r.groups.size()); ++i)
        lines.append(displayName(r.groups[i].name) + QStringLiteral(" · ") + gb(r.groups[i].mem));
    if (m_options.statusItem)
        m_options.statusItem->update(static_cast<int>(v.severity), v.title, lines);
}

void MonitorLoop::sampleApps(const Reading &reading, qint64 now)
{
    History &history = m_options.history->history();
    if (!appSampleDue(history, now))
        return;
    QHash<qint64, const Proc *> byPid;
    for (const Proc &proc : reading.procs)
        byPid.insert(proc.pid, &proc);
    // Groups come heaviest first.
    QList<AppFigure> apps;
    for (qsizetype i = 0; i < std::min<qsizetype>(10, reading.groups.size()); ++i) {
        const Group &group = reading.groups[i];
        qint64 oldest = 0;
        for (const qint64 pid : group.pids) {
            const Proc *proc = byPid.value(pid);
            if (proc && proc->started > 0 && (oldest == 0 || proc->started < oldest))
                oldest = proc->started;
        }
        apps.append({.name = group.name, .mem = group.mem, .started = oldest / 1000});
    }
    addAppSamples(history, apps, now);
    m_appMemory = zoradoza::appMemory(history);
}

QCoro::Task<MachineSummary> MonitorLoop::summary()
{
    if (m_reading)
        co_return MachineSummary::of(m_diagnosis.verdict, m_reading->stats, m_reading->groups);
    // No reading held yet: take one of our own instead of waiting for the loop, and diagnose it
    // the same way.
    const std::shared_ptr<Probe> probe = m_options.probe;
    const Words &words = wordsOf(m_options.platform);
    const ReadingPtr reading = co_await probe->read();
    CommandLineCache memory;
    const Diagnosis diagnosis = diagnose(*reading, words, {double(reading->stats.swapUsed)}, memory);
    co_return MachineSummary::of(diagnosis.verdict, reading->stats, reading->groups);
}

} // namespace zoradoza
