/*
 * Checks a whole Monitor, with its loop, actions and chores working on shared preferences and
 * history. The fixture builds the options; each test then changes intervals or hooks, queues the
 * readings the probe will give and creates the Monitor from them. The answers are used up in
 * order, so each test must queue them in the order in which the parts will ask.
 */
#include "app/monitor/monitor.h"
#include "tests/monitor/scripted.h"
#include "tests/support/async.h"


#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::test;
using namespace std::chrono_literals;

namespace {

// The parts together, over a substitute probe, an empty home and a counted update check.
struct MonitorTest : EngineTest
{
    // What an update check will find. It is read at each check, so a test can change it while the
    // monitor is running.
    std::optional<Update> nextUpdate;
    int updateChecks = 0;

    Monitor::Options options()
    {
        // Fetched once and given to both the loop and the folders, so that they work on the same
        // store.
        const std::shared_ptr<HistoryStore> history = this->history();
        return {
            .loop = {.probe = probe, .history = history, .notify = [](const QString &, const QString &) {}},
            .actions = {.preferences = preferences},
            // An empty home: the measuring runs of the chores find no folder to measure.
            .folders = {.places = Places::under(home.path(), Platform::Linux), .preferences = preferences, .history = history},
            .chores = {.checkForUpdate = [this]() -> QCoro::Task<std::optional<Update>> {
                           // The check reaches into the fixture through `this`, so a Monitor built
                           // from these options must not outlive the fixture. In these tests it is
                           // a local of the test body.
                           ++updateChecks;
                           // A copy: QCoro moves from whatever co_return names.
                           std::optional<Update> result = nextUpdate;
                           co_return result;
                       },
                       .preferences = preferences},
        };
    }
};

TEST_F(MonitorTest, StartRunsTheLoopAndTheStartupDutiesAndDisposalStopsThem)
{
    nextUpdate = Update{.version = QStringLiteral("9.0.0"), .url = QStringLiteral("https://example.test/dl"), .notes = QString()};
    auto o = options();
    o.loop.interval = 20ms;
    o.chores.interval = 50ms;
    // At one reading every 20 ms, a hundred answers last for about two seconds of running.
    for (int i = 0; i < 100; ++i)
        probe->answers.push_back({reading(calm)});
    auto monitor = std::make_unique<Monitor>(o);
    monitor->start();
    EXPECT_TRUE(monitor->loop().running());
    EXPECT_TRUE(monitor->chores().running());
    ASSERT_TRUE(test::waitUntil([&] { return probe->reads >= 3 && updateChecks >= 2; }));
    ASSERT_TRUE(monitor->chores().update());
    EXPECT_EQ(monitor->chores().update()->version, QStringLiteral("9.0.0"));
    // A later check that finds nothing removes the announcement.
    nextUpdate.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !monitor->chores().update(); }));
    monitor.reset();
    // The counters are taken after the monitor is gone, so that readings and checks made up to its
    // end are not held against it.
    const int reads = probe->reads;
    const int checks = updateChecks;
    // The condition is never met, so this waits the full 150 ms: long enough for seven more
    // readings and about three more checks if a timer were still running.
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(probe->reads, reads);
    EXPECT_EQ(updateChecks, checks);
}

TEST_F(MonitorTest, TheSummaryProviderTakesItsOwnReadingWhileNoneIsHeld)
{
    std::function<QCoro::Task<MachineSummary>()> provider;
    auto o = options();
    // Keeps the provider instead of uploading, so that the test can ask for a summary at the
    // moment it chooses.
    o.chores.startUploading = [&](std::function<QCoro::Task<MachineSummary>()> p) { provider = std::move(p); };
    o.loop.interval = 1h;
    probe->answers.push_back({reading(calm), 300ms}); // the loop's first reading is slow
    probe->answers.push_back({reading(memoryFull())});
    Monitor monitor(o);
    monitor.start();
    ASSERT_TRUE(provider);
    // The loop's reading is still under way, so the provider takes the second answer. The area it
    // reports belongs to the full memory, not to the calm reading, and the count of 2 shows that
    // it made a reading of its own.
    const MachineSummary summary = test::await(provider());
    EXPECT_EQ(summary.area, QStringLiteral("memoria"));
    EXPECT_EQ(probe->reads, 2);
}

TEST_F(MonitorTest, ConfirmedClosesReportTheSpaceAndAskForAReviewFromTheThirdOn)
{
    auto prompt = std::make_shared<CountingPrompt>();
    auto o = options();
    o.chores.reviewPrompt = prompt;
    Monitor monitor(o);
    AppActions &actions = monitor.actions();
    actions.setConfirm([](QString, QString, QString) -> QCoro::Task<bool> { co_return true; });
    QStringList toasts;
    QObject::connect(&actions, &AppActions::toast, &actions, [&](const QString &t) { toasts.append(t); });
    for (int i = 0; i < 4; ++i) {
        // Each close ends with a refresh of its own.
        probe->answers.push_back({reading(calm)});
        probe->answers.push_back({reading(calm)});
        test::await(monitor.loop().refresh());
        // The group has no processes, so nothing on the machine is ended. Its memory is 1.5 GiB,
        // the "1,5 GB" of the message below.
        const Group nothing{.name = QStringLiteral("Niente"), .mem = GiB + GiB / 2, .pids = {}};
        test::await(actions.close(nothing, true));
        // Waits until the refresh after the close has taken its answer. Otherwise the next round
        // could queue its answers behind one that is still unused.
        test::waitUntil([&] { return probe->answers.empty(); });
    }
    // Each close says at once that it started, then how it ended.
    EXPECT_EQ(toasts.size(), 8);
    EXPECT_EQ(toasts.mid(0, 2), (QStringList{QStringLiteral("Forzo la chiusura di Niente…"),
                                             QStringLiteral("Niente chiuso: circa 1,5 GB liberati")}));
    EXPECT_EQ(preferences->value(QStringLiteral("wins")).toInt(), 4);
    // Four closes succeed but there is a single request: the fourth must not ask again.
    EXPECT_EQ(prompt->requests, 1);
    EXPECT_TRUE(preferences->value(QStringLiteral("reviewAsked")).toBool());
}

} // namespace
