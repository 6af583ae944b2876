#pragma once

#include "app/monitor/appactions.h"
#include "app/monitor/chores.h"
#include "app/monitor/foldersizes.h"
#include "app/monitor/monitorloop.h"

#include <QObject>

namespace zoradoza {

// The engine behind the home screen: the monitor loop, the app actions, the folder sizes and the
// chores, each made from its own options, and tied together: the actions decide on the loop's
// reading, a win may bring the review prompt, the chores' rounds measure the folders and the
// companion's summaries come from the loop.
class Monitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Monitor)

public:
    // Everything with an outside effect comes in here: the host builds the real ones, a test
    // hands in its own. The loop and the folder sizes share one history.
    struct Options
    {
        MonitorLoop::Options loop;
        AppActions::Options actions;
        FolderSizes::Options folders;
        Chores::Options chores;
    };

    explicit Monitor(Options options, QObject *parent = nullptr);

    // The first showing of the home screen, or a start without it: the loop's first refresh and
    // its timer, then the chores. A second call does nothing.
    void start();

    MonitorLoop &loop() { return m_loop; }
    const MonitorLoop &loop() const { return m_loop; }
    AppActions &actions() { return m_actions; }
    const AppActions &actions() const { return m_actions; }
    FolderSizes &folders() { return m_folders; }
    const FolderSizes &folders() const { return m_folders; }
    Chores &chores() { return m_chores; }
    const Chores &chores() const { return m_chores; }

private:
    // Destroyed in the reverse order: the actions, which use the loop, go before it.
    MonitorLoop m_loop;
    AppActions m_actions;
    FolderSizes m_folders;
    Chores m_chores;
};

} // namespace zoradoza
