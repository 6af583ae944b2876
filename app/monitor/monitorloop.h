#pragma once

#include "app/history/history.h"
#include "app/monitor/statusitem.h"
#include "app/platform/platform.h"
#include "app/reading/commandlinecache.h"
#include "app/reading/probe.h"
#include "app/reading/reading.h"
#include "app/remote/remote.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace zoradoza {

// Appends a sample and keeps the list at the last 60.
void push(QList<double> &list, double value);

// The two-second loop: each reading is diagnosed, joins the two-minute series and the history,
// raises a notification when it is critical and shows on the status item. It never touches a
// widget; screens read it and redraw on `changed`.
class MonitorLoop final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonitorLoop)

public:
    struct Options
    {
        // Where readings come from.
        std::shared_ptr<Probe> probe;
        // Whose words the diagnosis speaks: the host's choice, this system's or a recorded Mac's.
        Platform platform = Platform::Linux;
        // Where each reading's disk use and the apps' hourly samples go; saved every ten minutes.
        std::shared_ptr<HistoryStore> history;
        // The host's status item; none when the app runs without one. Outlives the loop.
        StatusItem *statusItem = nullptr;
        // Raises a desktop notification for a critical verdict; none: nobody is told.
        std::function<void(const QString &title, const QString &detail)> notify;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        std::chrono::milliseconds interval = std::chrono::seconds(2);
    };

    explicit MonitorLoop(Options options, QObject *parent = nullptr);

    // The first refresh, then one every `interval`; a second call does nothing.
    void start();
    // One cycle of the loop; callers never wait for it.
    QCoro::Task<> refresh();
    // The summary the companion uploads: of the reading held, or of one taken now while none is.
    QCoro::Task<MachineSummary> summary();

    const ReadingPtr &reading() const { return m_reading; }
    // The diagnosis of `reading()`, worked out once when the reading arrived; empty before.
    const Diagnosis &diagnosis() const { return m_diagnosis; }
    const std::optional<QString> &error() const { return m_error; }
    const History &history() const { return m_options.history->history(); }
    // The history's memory of the heaviest apps, for the findings.
    const AppMemory &appMemory() const { return m_appMemory; }
    // The time as the loop's clock tells it.
    QDateTime now() const { return m_options.now(); }
    const QList<double> &cpuHistory() const { return m_cpuHistory; }
    const QList<double> &swapHistory() const { return m_swapHistory; }
    const QList<double> &memHistory() const { return m_memHistory; }
    bool running() const { return m_timer != nullptr; }

Q_SIGNALS:
    // A reading or an error arrived.
    void changed();

private:
    // After `changed`: the reading's samples, the alert and the status item.
    void record(const Reading &reading);
    void sampleApps(const Reading &reading, qint64 now);

    Options m_options;
    ReadingPtr m_reading;
    Diagnosis m_diagnosis;
    // What the detectors made of each command line, for the next reading.
    CommandLineCache m_detectorMemory;
    std::optional<QString> m_error;
    QPointer<QTimer> m_timer;
    AppMemory m_appMemory;
    QList<double> m_cpuHistory;
    QList<double> m_swapHistory;
    QList<double> m_memHistory;
    std::optional<QString> m_lastAlertArea;
    QDateTime m_lastAlertAt;
    QDateTime m_lastSavedAt;
};

} // namespace zoradoza
