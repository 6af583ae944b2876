#pragma once

#include "app/platform/runner.h"
#include "app/platform/services.h"
#include "app/remote/remote.h"
#include "app/updates/updates.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace zoradoza {

// What the running app does besides watching: the companion uploads, the update check and the
// folder measuring run at start and every six hours, and the review prompt after a few wins.
class Chores final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Chores)

public:
    struct Options
    {
        // Runs the tools of the update check made when none is given.
        Runner runner;
        // The update check; by default the maker's site, with `runner`'s tools.
        std::function<QCoro::Task<std::optional<Update>>()> checkForUpdate;
        // Starts the companion uploads with the provider of summaries; none: no companion.
        std::function<void(Remote::SummaryProvider)> startUploading;
        // Remembers that the review was asked for.
        std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>();
        std::shared_ptr<ReviewPrompt> reviewPrompt = std::make_shared<UnavailableReviewPrompt>();
        std::chrono::milliseconds interval = std::chrono::hours(6);
    };

    explicit Chores(Options options, QObject *parent = nullptr);

    // Starts the companion uploads with `summary`, then the periodic chores: now, and every
    // `interval` on a timer. A second call does nothing.
    void start(Remote::SummaryProvider summary);
    // After the user's `wins`-th win: from the third on, asks once for a review where the
    // platform can.
    void offerReview(qint64 wins);

    // The newer version the last check found; none when it found none.
    const std::optional<Update> &update() const { return m_update; }
    bool running() const { return m_timer != nullptr; }

Q_SIGNALS:
    // `update` changed.
    void changed();
    // Time to measure the folders again: at start and with every periodic round.
    void foldersDue();

private:
    void runPeriodic();
    QCoro::Task<> checkUpdate();

    Options m_options;
    std::optional<Update> m_update;
    QPointer<QTimer> m_timer;
};

} // namespace zoradoza
