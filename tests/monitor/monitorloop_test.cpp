/*
 * Checks what MonitorLoop does with each reading: the sample lists, the diagnosis, the
 * notifications, the status item and the history on disk. The tests don't start the loop's timer
 * but call refresh themselves, with answers queued in a scripted probe. Time is a variable the
 * tests move forward by hand, so hourly and ten-minute rules are checked without waiting.
 * Notifications and status calls are recorded in lists. One test uses the real probe of the
 * machine instead.
 */
#include "app/monitor/monitorloop.h"
#include "app/platform/words.h"
#include "app/reading/detectors.h"
#include "app/reading/grouping.h"
#include "app/reading/verdict.h"
#include "tests/monitor/scripted.h"
#include "tests/support/async.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::test;
using namespace std::chrono_literals;

namespace {

struct MonitorLoopTest : ::testing::Test
{
    QTemporaryDir home;
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    // The loop reads the time through a function that returns this variable, so changing it moves
    // the clock of a loop that already exists.
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    QList<std::pair<QString, QString>> notifications;
    RecordingStatusItem statusItem;
    // A shorter name for the list inside `statusItem`, which has to be declared first because the
    // reference is bound to it.
    QList<StatusItemCall> &statusCalls = statusItem.calls;

    QString historyPath() const { return home.path() + QStringLiteral("/data/Zoradoza/history.json"); }

    MonitorLoop::Options options()
    {
        // Each call makes a new store on the same path. A second loop built from new options
        // therefore knows only what an earlier one saved to the file.
        return {
            .probe = probe,
            .history = std::make_shared<HistoryStore>(historyPath()),
            .statusItem = &statusItem,
            .notify = [this](const QString &title, const QString &detail) { notifications.append({title, detail}); },
            .now = [this] { return now; },
        };
    }

    // Queues one answer and waits until the loop has dealt with it. An answer made from a text
    // stands for a failed reading with that error.
    void refresh(MonitorLoop &loop, Answer answer)
    {
        probe->answers.push_back(std::move(answer));
        test::await(loop.refresh());
    }
};

TEST_F(MonitorLoopTest, SampleListsKeepTheLastSixty)
{
    MonitorLoop loop(options());
    for (int i = 0; i < 61; ++i) {
        Stats s = calm;
        s.swapUsed = i;
        refresh(loop, {reading(s, {group(QStringLiteral("A"), 1, 40), group(QStringLiteral("B"), 2, 24)})});
    }
    ASSERT_EQ(loop.swapHistory().size(), 60);
    EXPECT_EQ(loop.swapHistory().first(), 1); // the first sample was dropped
    EXPECT_EQ(loop.swapHistory().last(), 60);
    EXPECT_EQ(loop.cpuHistory().last(), 8.0); // (40 + 24) / 8 cores
    // The sum of the groups' memory, 1 + 2.
    EXPECT_EQ(loop.memHistory().last(), 3.0);
}

TEST_F(MonitorLoopTest, AFailedRefreshKeepsTheLastReadingAndTheNextSuccessClearsTheError)
{
    MonitorLoop loop(options());
    refresh(loop, {QStringLiteral("/bin/ps: non si avvia")});
    EXPECT_FALSE(loop.reading());
    EXPECT_EQ(loop.error(), QStringLiteral("/bin/ps: non si avvia"));

    const ReadingPtr good = reading(calm);
    refresh(loop, {good});
    EXPECT_EQ(loop.reading(), good);
    EXPECT_FALSE(loop.error());

    // The number of calls so far; it must be unchanged after the failure, since there is no new
    // reading to show.
    const int menuCalls = statusCalls.size();
    refresh(loop, {QStringLiteral("sysctl: attese 4 righe, lette 2")});
    EXPECT_EQ(loop.reading(), good);
    EXPECT_EQ(loop.error(), QStringLiteral("sysctl: attese 4 righe, lette 2"));
    EXPECT_EQ(statusCalls.size(), menuCalls);
    // The failed refreshes before and after the good reading have added nothing: both the swap
    // list and the disk series hold that reading's sample alone.
    EXPECT_EQ(loop.swapHistory().size(), 1);
    ASSERT_NE(loop.history().find(QStringLiteral("__disk_used__")), nullptr);
    EXPECT_EQ(loop.history().find(QStringLiteral("__disk_used__"))->size(), 1);

    refresh(loop, {good});
    EXPECT_FALSE(loop.error());
}

TEST_F(MonitorLoopTest, CriticalVerdictsNotifyOnceAnHourPerArea)
{
    MonitorLoop loop(options());
    refresh(loop, {reading(memoryFull())});
    ASSERT_EQ(notifications.size(), 1); // the first critical verdict at once
    EXPECT_EQ(notifications[0].first, u"Il computer è lento perché la RAM è piena");

    now = now.addSecs(59 * 60);
    refresh(loop, {reading(memoryFull())});
    EXPECT_EQ(notifications.size(), 1);

    refresh(loop, {reading(diskFull())}); // another area: at once
    ASSERT_EQ(notifications.size(), 2);
    EXPECT_EQ(notifications[1].first, QStringLiteral("Il disco è quasi pieno"));

    refresh(loop, {reading(calm)});
    // The calm reading in between does not start the hour afresh: what counts is the time since
    // the area's last notification, not whether the trouble went away and came back.
    refresh(loop, {reading(diskFull())}); // same area again within the hour
    EXPECT_EQ(notifications.size(), 2);

    // The disk was last announced at the present value of `now`, so this is exactly 3600 seconds
    // later. A full hour is already enough.
    now = now.addSecs(3600);
    refresh(loop, {reading(diskFull())});
    EXPECT_EQ(notifications.size(), 3);
}

TEST_F(MonitorLoopTest, StatusItemGetsTheSeverityTitleAndTheThreeHeaviestApps)
{
    MonitorLoop loop(options());
    // The fourth app, Mail, is the lightest and must be missing from the lines. 1.5 GiB is shown
    // as "1,5 GB", with one decimal and a comma.
    refresh(loop, {reading(diskFull(), {group(QStringLiteral("Xcode"), 4 * GiB), group(QStringLiteral("Safari"), GiB + GiB / 2),
                                         group(QStringLiteral("Slack"), GiB), group(QStringLiteral("Mail"), GiB / 2)})});
    ASSERT_EQ(statusCalls.size(), 1);
    EXPECT_EQ(statusCalls[0].severity, 2);
    EXPECT_EQ(statusCalls[0].title, QStringLiteral("Il disco è quasi pieno"));
    EXPECT_EQ(statusCalls[0].lines, (QStringList{QStringLiteral("Xcode · 4,0 GB"), QStringLiteral("Safari · 1,5 GB"),
                                             QStringLiteral("Slack · 1,0 GB")}));

    refresh(loop, {reading(calm, {group(QStringLiteral("Xcode"), GiB)})});
    EXPECT_EQ(statusCalls[1].severity, 0);
    EXPECT_EQ(statusCalls[1].lines, (QStringList{QStringLiteral("Xcode · 1,0 GB")}));
}

TEST_F(MonitorLoopTest, EachReadingIsDiagnosedWithTheSwapSamplesUpToIt)
{
    MonitorLoop loop(options());
    Stats roomy = calm;
    // With 16 GiB of swap, the little more than 1 GiB used below is a small share. The verdict
    // stays good, and the finding can come only from the growth.
    roomy.swapTotal = 16 * GiB;
    refresh(loop, {reading(roomy)});
    refresh(loop, {reading(roomy)});
    EXPECT_EQ(loop.diagnosis().verdict, allWell(linuxWords));
    EXPECT_TRUE(loop.diagnosis().findings.isEmpty());

    // Swap grew by more than 1 GiB over the last three samples, this reading's one included.
    roomy.swapUsed = GiB + 1;
    // This is the third sample, and the finding is expected at once. The loop therefore has to add
    // the sample before it makes the diagnosis; the other way round, the growth would show up one
    // reading late.
    refresh(loop, {reading(roomy)});
    EXPECT_EQ(loop.diagnosis().verdict, allWell(linuxWords));
    // A finding alone does not raise the severity of an area.
    EXPECT_EQ(loop.diagnosis().areas, AreaSeverities{});
    ASSERT_EQ(loop.diagnosis().findings.size(), 1);
    EXPECT_EQ(loop.diagnosis().findings[0].kind, FindingKind::swap);

    // The status item and the notification say what the kept diagnosis says.
    refresh(loop, {reading(memoryFull())});
    const Diagnosis &diagnosis = loop.diagnosis();
    EXPECT_EQ(diagnosis.verdict.area, QStringLiteral("memoria"));
    EXPECT_EQ(diagnosis.areas, (AreaSeverities{.memory = Severity::bad}));
    EXPECT_EQ(statusCalls.last().severity, 2);
    EXPECT_EQ(statusCalls.last().title, diagnosis.verdict.title);
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0], std::make_pair(diagnosis.verdict.title, diagnosis.verdict.detail));

    // A failed refresh keeps the reading, and so its diagnosis.
    refresh(loop, {QStringLiteral("/bin/ps: non si avvia")});
    EXPECT_EQ(loop.diagnosis().verdict.area, QStringLiteral("memoria"));
}

TEST_F(MonitorLoopTest, DiskSamplesReachTheFileAfterTenMinutesAndOnDisposal)
{
    {
        // The loop lives in a block of its own, so that it is destroyed, and saves, before the
        // file is checked below.
        MonitorLoop loop(options());
        refresh(loop, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath()));
        // One second short of ten minutes after the first reading; the added second below then
        // reaches the limit exactly.
        now = now.addSecs(9 * 60 + 59);
        refresh(loop, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath()));
        now = now.addSecs(1);
        refresh(loop, {reading(diskFull())});
        ASSERT_TRUE(QFile::exists(historyPath())); // the missing folders were created
        // Removed so that another save would show at once as a new file.
        QFile::remove(historyPath());
        now = now.addSecs(60);
        refresh(loop, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath())); // saved a minute ago
    }
    // Disposal saves; the next loop loads what was saved.
    ASSERT_TRUE(QFile::exists(historyPath()));
    MonitorLoop again(options());
    const Series *disk = again.history().find(QStringLiteral("__disk_used__"));
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->last()[0], now.toSecsSinceEpoch());
    // This sample was taken a minute after the timed save, and its used space is that of the calm
    // reading, not of the full disk before it. It can have reached the file only through the save
    // on disposal.
    EXPECT_EQ(disk->last()[1], calm.diskTotal - calm.diskFree);
}

TEST_F(MonitorLoopTest, ReadingsThatCompleteOutOfOrderEachApplyTheirOwn)
{
    MonitorLoop loop(options());
    const ReadingPtr slow = reading(calm, {group(QStringLiteral("Lento"), GiB)});
    const ReadingPtr fast = reading(calm, {group(QStringLiteral("Veloce"), GiB)});
    probe->answers.push_back({slow, 200ms});
    probe->answers.push_back({fast});
    // Both refreshes are started before either is awaited. QCoro tasks begin running when called,
    // so the first takes the slow answer and the second the fast one.
    auto first = loop.refresh();
    auto second = loop.refresh();
    test::await(std::move(second));
    EXPECT_EQ(loop.reading(), fast);
    test::await(std::move(first));
    EXPECT_EQ(loop.reading(), slow); // the one that completed last
    // The overtaken reading is not thrown away: each of the two has added its sample.
    EXPECT_EQ(loop.swapHistory().size(), 2);
}

TEST_F(MonitorLoopTest, AResultArrivingAfterTheLoopWentAwayIsDropped)
{
    auto loop = std::make_unique<MonitorLoop>(options());
    // A reading that would cause both a notification and a status call if it were applied, so the
    // two empty lists below mean something.
    probe->answers.push_back({reading(memoryFull()), 100ms});
    auto pending = loop->refresh();
    // The loop is destroyed while its probe is still at work. The refresh then resumes without its
    // loop and must end without touching it.
    loop.reset();
    test::await(std::move(pending));
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(statusCalls.isEmpty());
}

TEST_F(MonitorLoopTest, RunsOnRealReadingsOfThisMachine)
{
    auto o = options();
    // Only the probe is real. The history still goes to the temporary home, and notifications and
    // status calls are recorded, not shown.
    o.probe = makeProbe(hostPlatform(), Runner(), QDir::homePath());
    MonitorLoop loop(o);
    test::await(loop.refresh(), 20000);
    // If the reading fails, the loop's own error is printed, which says what could not be read on
    // this machine.
    ASSERT_TRUE(loop.reading()) << loop.error().value_or(QString()).toStdString();
    EXPECT_FALSE(loop.reading()->groups.isEmpty());
    EXPECT_GT(loop.reading()->stats.memTotal, 0);
    ASSERT_EQ(statusCalls.size(), 1);
}

// Two apps whose oldest processes started at known times.
ReadingPtr appsReading(qint64 codeMem, qint64 codeStarted)
{
    // Start times are in milliseconds, hence the factor 1000. The second process is a child of the
    // first and starts 30 seconds later, so the app's age is that of the first. The Python app
    // keeps the same memory and start time in each reading and serves as the one that does not
    // grow.
    const QList<Proc> procs{
        {.pid = 10, .ppid = 1, .args = QStringLiteral("/usr/share/code/code"), .mem = codeMem, .started = codeStarted * 1000},
        {.pid = 11, .ppid = 10, .args = QStringLiteral("/usr/share/code/code --type=renderer"), .mem = 0,
         .started = (codeStarted + 30) * 1000},
        {.pid = 20, .ppid = 1, .args = QStringLiteral("/usr/bin/python3 app.py"), .mem = GiB, .started = 1'000'000'000},
    };
    return std::make_shared<const Reading>(Reading{.stats = calm, .procs = procs, .groups = groupByApp(procs)});
}

TEST_F(MonitorLoopTest, TheHeaviestAppsAreSampledOnceAnHourAndTheirGrowthIsFound)
{
    // The start time stays the same through all the readings, so the samples belong to one run of
    // the app.
    const qint64 started = now.toSecsSinceEpoch() - 600;
    {
        MonitorLoop loop(options());
        for (int h = 0; h <= 5; ++h) {
            // Readings every few minutes: only the first of each hour is the hour's sample.
            for (int m = 0; m < 3; ++m) {
                // Memory grows by half a GiB an hour. The few bytes added by `m` tell the three
                // readings of an hour apart: the exact 1.5 GiB expected below can come only from
                // the first reading of the second hour.
                refresh(loop, {appsReading(GiB + h * GiB / 2 + m, started)});
                now = now.addSecs(20 * 60);
            }
        }
        const MemorySeries code = loop.appMemory().value(QStringLiteral("code"));
        ASSERT_EQ(code.size(), 6);
        EXPECT_EQ(code[1][1], GiB + GiB / 2);
        EXPECT_EQ(loop.appMemory().value(QStringLiteral("Python")).size(), 6);
    }
    // The samples reach the file, and the next run finds them.
    MonitorLoop again(options());
    EXPECT_EQ(again.appMemory().value(QStringLiteral("code")).size(), 6);
    // Six hours have passed on the clock by now, so this reading adds the last step of the growth
    // from 1 to 4 GiB that the text below reports.
    refresh(again, {appsReading(4 * GiB, started)});
    CommandLineCache memory;
    const QList<Finding> findings = detect(again.reading()->procs, again.reading()->groups, calm, {}, memory,
                                           again.appMemory(), again.now().toSecsSinceEpoch());
    // Exactly one finding: the Python app has as many samples behind it, but its memory never
    // changed.
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, FindingKind::memoryGrowth);
    EXPECT_TRUE(findings[0].text.startsWith(QStringLiteral("code continua a crescere: da 1,0 GB a 4,0 GB in 6 ore.")))
        << findings[0].text.toStdString();
}

} // namespace
