#pragma once

#include "app/containers/engine.h"
#include "app/platform/runner.h"
#include "app/platform/services.h"
#include "app/reading/reading.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace zoradoza {

class MonitorLoop;

// What the user does to a whole app from the screens: close it (asking first), force it, pause
// or resume it, show its program, take a finding's remedy. It acts on the processes of the
// reading the user decided on, a container through its engine, and counts each close that
// freed memory as a win.
class AppActions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppActions)

public:
    using Confirm = std::function<QCoro::Task<bool>(QString title, QString text, QString confirmLabel)>;

    struct Options
    {
        // The container engine the containers' groups act through; none: no containers.
        std::shared_ptr<ContainerEngine> containers;
        // Runs the file manager that shows a program.
        Runner runner;
        // The readings are a recorded machine played back: no action on its apps runs here.
        bool replay = false;
        // Where the wins are counted.
        std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>();
        // Asks the user to confirm a close: title, text, confirming button; true means yes.
        Confirm confirm;
        // How long a close waits between asking the processes to exit and killing them.
        std::chrono::milliseconds closeGrace = std::chrono::seconds(3);
        qint64 ownPid = 0; // 0: this process
    };

    // `loop` holds the reading the actions decide on, is refreshed after a close, and outlives
    // the actions.
    AppActions(Options options, MonitorLoop &loop, QObject *parent = nullptr);

    void setConfirm(Confirm confirm);

    // A replay (a tool root) acts on nothing and says so.
    QCoro::Task<> close(Group group, bool force = false);
    // Pauses or resumes a whole app and says which it did.
    void togglePause(const Group &group);
    // Shows the app's program in the file manager; `notShown` tells when none took it.
    QCoro::Task<> reveal(Group group);
    // The remedy of a finding: close its group, or its pids under a group named after its
    // target; the question's button reads as the finding's own.
    QCoro::Task<> remedy(const Finding &finding);

    // Why the actions on apps and the system's files are off: the readings are a replay of a
    // recorded machine, whose processes and files are not this machine's. None: they act.
    std::optional<QString> actionsOff() const;
    const QSet<QString> &paused() const { return m_paused; }

Q_SIGNALS:
    // The apps paused changed.
    void changed();
    // A transient message for the bottom of the window.
    void toast(const QString &text);
    // No file manager showed `path`.
    void notShown(const QString &path);
    // A close freed memory: the user's `wins`-th.
    void won(qint64 wins);

private:
    // The close of `group` behind its question: the confirming button reads `confirmLabel` (the
    // default: "Chiudi" or "Forza chiusura"); `listed` when the name lists several apps or
    // processes rather than naming one app, which changes how the result reads.
    QCoro::Task<> closeAsking(Group group, bool force, QString confirmLabel, bool listed);
    QCoro::Task<> closeContainer(Group group, bool force);
    QCoro::Task<> pauseContainer(Container container, bool pause);
    void countWin();

    Options m_options;
    MonitorLoop &m_loop;
    QSet<QString> m_paused;
};

} // namespace zoradoza
