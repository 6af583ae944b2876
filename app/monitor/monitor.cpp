#include "app/monitor/monitor.h"

#include "app/platform/error.h"

namespace zoradoza {

Monitor::Monitor(Options options, QObject *parent)
    : QObject(parent)
    , m_loop(std::move(options.loop))
    , m_actions(std::move(options.actions), m_loop)
    , m_folders(std::move(options.folders))
    , m_chores(std::move(options.chores))
{
    connect(&m_actions, &AppActions::won, &m_chores, &Chores::offerReview);
    connect(&m_chores, &Chores::foldersDue, &m_folders, [this] { m_folders.measure(); });
}

void Monitor::start()
{
    if (m_loop.running())
        return;
    m_loop.start();
    QPointer<MonitorLoop> loop(&m_loop);
    m_chores.start([loop]() -> QCoro::Task<MachineSummary> {
        if (!loop)
            throw Error(QStringLiteral("Zoradoza: la schermata principale non c'è più"));
        co_return co_await loop->summary();
    });
}

} // namespace zoradoza
