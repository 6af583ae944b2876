#include "app/monitor/homestate.h"
#include "app/platform/error.h"
#include "app/platform/services.h"
#include "app/platform/words.h"
#include "app/reading/detectors.h"
#include "app/reading/grouping.h"
#include "app/reading/verdict.h"
#include "tests/containers/fakeengine.h"
#include "tests/support/async.h"
#include "tests/support/httpserver.h"
#include "tests/support/units.h"

#include <QCoroTimer>
#include <QFile>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <variant>

using namespace zoradoza;
using namespace std::chrono_literals;

namespace {

// One answer of the substitute probe: a reading or a failure, after an optional delay.
struct Answer
{
    std::variant<ReadingPtr, QString> result;
    std::chrono::milliseconds delay = 0ms;
};

class ScriptedProbe final : public Probe
{
public:
    std::deque<Answer> answers;
    int reads = 0;

    QCoro::Task<ReadingPtr> read() override
    {
        ++reads;
        if (answers.empty())
            throw Error(QStringLiteral("probe: no answer scripted"));
        Answer answer = answers.front();
        answers.pop_front();
        if (answer.delay > 0ms)
            co_await QCoro::sleepFor(answer.delay);
        if (const auto *failure = std::get_if<QString>(&answer.result))
            throw Error(*failure);
        co_return std::get<ReadingPtr>(answer.result);
    }
};

using test::GiB;

Group group(const QString &name, qint64 mem, double cpu = 0)
{
    return {.name = name, .mem = mem, .count = 1, .cpu = cpu};
}

ReadingPtr reading(Stats stats, QList<Group> groups = {group(QStringLiteral("Xcode"), 4 * GiB, 30)})
{
    return std::make_shared<const Reading>(Reading{.stats = stats, .groups = std::move(groups)});
}

const Stats calm{.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 2 * GiB, .diskFree = 200 * GiB,
                 .diskTotal = 500 * GiB, .cpus = 8, .load = 1.0};
Stats memoryFull()
{
    Stats s = calm;
    s.swapUsed = 10 * GiB;
    return s;
}
Stats diskFull()
{
    Stats s = calm;
    s.diskFree = 10 * GiB;
    return s;
}

struct StatusItemCall
{
    qint64 severity;
    QString title;
    QStringList lines;
};

// Records what the home state shows on the status item.
struct RecordingStatusItem final : StatusItem
{
    QList<StatusItemCall> calls;
    void update(qint64 severity, const QString &title, const QStringList &lines) override
    {
        calls.append({severity, title, lines});
    }
    void hide() override {}
};

struct HomeStateTest : ::testing::Test
{
    QTemporaryDir home;
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    QList<std::pair<QString, QString>> notifications;
    RecordingStatusItem statusItem;
    QList<StatusItemCall> &statusCalls = statusItem.calls;
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::optional<Update> nextUpdate;
    int updateChecks = 0;

    QString historyPath() const { return home.path() + QStringLiteral("/data/Zoradoza/history.json"); }

    HomeState::Options options()
    {
        HomeState::Options o;
        o.probe = probe;
        o.historyPath = historyPath();
        o.now = [this] { return now; };
        o.notify = [this](const QString &title, const QString &detail) { notifications.append({title, detail}); };
        o.statusItem = &statusItem;
        o.services.preferences = preferences;
        o.checkForUpdate = [this]() -> QCoro::Task<std::optional<Update>> {
            ++updateChecks;
            // A copy: QCoro moves from whatever co_return names.
            std::optional<Update> result = nextUpdate;
            co_return result;
        };
        // An empty home: the measuring runs of the start-up duties find no folder to measure.
        o.places = Places::under(home.path(), Platform::Linux);
        return o;
    }

    void refresh(HomeState &state, Answer answer)
    {
        probe->answers.push_back(std::move(answer));
        test::await(state.refresh());
    }
};

TEST_F(HomeStateTest, SampleListsKeepTheLastSixty)
{
    HomeState state(options());
    for (int i = 0; i < 61; ++i) {
        Stats s = calm;
        s.swapUsed = i;
        refresh(state, {reading(s, {group(QStringLiteral("A"), 1, 40), group(QStringLiteral("B"), 2, 24)})});
    }
    ASSERT_EQ(state.swapHistory().size(), 60);
    EXPECT_EQ(state.swapHistory().first(), 1); // the first sample was dropped
    EXPECT_EQ(state.swapHistory().last(), 60);
    EXPECT_EQ(state.cpuHistory().last(), 8.0); // (40 + 24) / 8 cores
    EXPECT_EQ(state.memHistory().last(), 3.0);
}

TEST_F(HomeStateTest, AFailedRefreshKeepsTheLastReadingAndTheNextSuccessClearsTheError)
{
    HomeState state(options());
    refresh(state, {QStringLiteral("/bin/ps: non si avvia")});
    EXPECT_FALSE(state.reading());
    EXPECT_EQ(state.error(), QStringLiteral("/bin/ps: non si avvia"));

    const ReadingPtr good = reading(calm);
    refresh(state, {good});
    EXPECT_EQ(state.reading(), good);
    EXPECT_FALSE(state.error());

    const int menuCalls = statusCalls.size();
    refresh(state, {QStringLiteral("sysctl: attese 4 righe, lette 2")});
    EXPECT_EQ(state.reading(), good);
    EXPECT_EQ(state.error(), QStringLiteral("sysctl: attese 4 righe, lette 2"));
    EXPECT_EQ(statusCalls.size(), menuCalls);
    EXPECT_EQ(state.swapHistory().size(), 1);
    ASSERT_NE(state.history().find(QStringLiteral("__disk_used__")), nullptr);
    EXPECT_EQ(state.history().find(QStringLiteral("__disk_used__"))->size(), 1);

    refresh(state, {good});
    EXPECT_FALSE(state.error());
}

TEST_F(HomeStateTest, CriticalVerdictsNotifyOnceAnHourPerArea)
{
    HomeState state(options());
    refresh(state, {reading(memoryFull())});
    ASSERT_EQ(notifications.size(), 1); // the first critical verdict at once
    EXPECT_EQ(notifications[0].first, u"Il computer è lento perché la RAM è piena");

    now = now.addSecs(59 * 60);
    refresh(state, {reading(memoryFull())});
    EXPECT_EQ(notifications.size(), 1);

    refresh(state, {reading(diskFull())}); // another area: at once
    ASSERT_EQ(notifications.size(), 2);
    EXPECT_EQ(notifications[1].first, QStringLiteral("Il disco è quasi pieno"));

    refresh(state, {reading(calm)});
    refresh(state, {reading(diskFull())}); // same area again within the hour
    EXPECT_EQ(notifications.size(), 2);

    now = now.addSecs(3600);
    refresh(state, {reading(diskFull())});
    EXPECT_EQ(notifications.size(), 3);
}

TEST_F(HomeStateTest, StatusItemGetsTheSeverityTitleAndTheThreeHeaviestApps)
{
    HomeState state(options());
    refresh(state, {reading(diskFull(), {group(QStringLiteral("Xcode"), 4 * GiB), group(QStringLiteral("Safari"), GiB + GiB / 2),
                                         group(QStringLiteral("Slack"), GiB), group(QStringLiteral("Mail"), GiB / 2)})});
    ASSERT_EQ(statusCalls.size(), 1);
    EXPECT_EQ(statusCalls[0].severity, 2);
    EXPECT_EQ(statusCalls[0].title, QStringLiteral("Il disco è quasi pieno"));
    EXPECT_EQ(statusCalls[0].lines, (QStringList{QStringLiteral("Xcode · 4,0 GB"), QStringLiteral("Safari · 1,5 GB"),
                                             QStringLiteral("Slack · 1,0 GB")}));

    refresh(state, {reading(calm, {group(QStringLiteral("Xcode"), GiB)})});
    EXPECT_EQ(statusCalls[1].severity, 0);
    EXPECT_EQ(statusCalls[1].lines, (QStringList{QStringLiteral("Xcode · 1,0 GB")}));
}

TEST_F(HomeStateTest, EachReadingIsDiagnosedWithTheSwapSamplesUpToIt)
{
    HomeState state(options());
    Stats roomy = calm;
    roomy.swapTotal = 16 * GiB;
    refresh(state, {reading(roomy)});
    refresh(state, {reading(roomy)});
    EXPECT_EQ(state.diagnosis().verdict, allWell(linuxWords));
    EXPECT_TRUE(state.diagnosis().findings.isEmpty());

    // Swap grew by more than 1 GiB over the last three samples, this reading's one included.
    roomy.swapUsed = GiB + 1;
    refresh(state, {reading(roomy)});
    EXPECT_EQ(state.diagnosis().verdict, allWell(linuxWords));
    EXPECT_EQ(state.diagnosis().areas, AreaSeverities{});
    ASSERT_EQ(state.diagnosis().findings.size(), 1);
    EXPECT_EQ(state.diagnosis().findings[0].kind, FindingKind::swap);

    // The status item and the notification say what the kept diagnosis says.
    refresh(state, {reading(memoryFull())});
    const Diagnosis &diagnosis = state.diagnosis();
    EXPECT_EQ(diagnosis.verdict.area, QStringLiteral("memoria"));
    EXPECT_EQ(diagnosis.areas, (AreaSeverities{.memory = Severity::bad}));
    EXPECT_EQ(statusCalls.last().severity, 2);
    EXPECT_EQ(statusCalls.last().title, diagnosis.verdict.title);
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0], std::make_pair(diagnosis.verdict.title, diagnosis.verdict.detail));

    // A failed refresh keeps the reading, and so its diagnosis.
    refresh(state, {QStringLiteral("/bin/ps: non si avvia")});
    EXPECT_EQ(state.diagnosis().verdict.area, QStringLiteral("memoria"));
}

TEST_F(HomeStateTest, DiskSamplesReachTheFileAfterTenMinutesAndOnDisposal)
{
    {
        HomeState state(options());
        refresh(state, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath()));
        now = now.addSecs(9 * 60 + 59);
        refresh(state, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath()));
        now = now.addSecs(1);
        refresh(state, {reading(diskFull())});
        ASSERT_TRUE(QFile::exists(historyPath())); // the missing folders were created
        QFile::remove(historyPath());
        now = now.addSecs(60);
        refresh(state, {reading(calm)});
        EXPECT_FALSE(QFile::exists(historyPath())); // saved a minute ago
    }
    // Disposal saves; the next state loads what was saved.
    ASSERT_TRUE(QFile::exists(historyPath()));
    HomeState again(options());
    const Series *disk = again.history().find(QStringLiteral("__disk_used__"));
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->last()[0], now.toSecsSinceEpoch());
    EXPECT_EQ(disk->last()[1], calm.diskTotal - calm.diskFree);
}

TEST_F(HomeStateTest, ReadingsThatCompleteOutOfOrderEachApplyTheirOwn)
{
    HomeState state(options());
    const ReadingPtr slow = reading(calm, {group(QStringLiteral("Lento"), GiB)});
    const ReadingPtr fast = reading(calm, {group(QStringLiteral("Veloce"), GiB)});
    probe->answers.push_back({slow, 200ms});
    probe->answers.push_back({fast});
    auto first = state.refresh();
    auto second = state.refresh();
    test::await(std::move(second));
    EXPECT_EQ(state.reading(), fast);
    test::await(std::move(first));
    EXPECT_EQ(state.reading(), slow); // the one that completed last
    EXPECT_EQ(state.swapHistory().size(), 2);
}

TEST_F(HomeStateTest, AResultArrivingAfterTheStateWentAwayIsDropped)
{
    auto state = std::make_unique<HomeState>(options());
    probe->answers.push_back({reading(memoryFull()), 100ms});
    auto pending = state->refresh();
    state.reset();
    test::await(std::move(pending));
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(statusCalls.isEmpty());
}

TEST_F(HomeStateTest, StartRunsTheLoopAndTheStartupDutiesAndDisposalStopsThem)
{
    nextUpdate = Update{.version = QStringLiteral("9.0.0"), .url = QStringLiteral("https://example.test/dl"), .notes = QString()};
    auto o = options();
    o.refreshInterval = 20ms;
    o.slowInterval = 50ms;
    for (int i = 0; i < 100; ++i)
        probe->answers.push_back({reading(calm)});
    auto state = std::make_unique<HomeState>(o);
    state->start();
    EXPECT_TRUE(state->refreshTimerActive());
    EXPECT_TRUE(state->slowTimerActive());
    ASSERT_TRUE(test::waitUntil([&] { return probe->reads >= 3 && updateChecks >= 2; }));
    ASSERT_TRUE(state->update());
    EXPECT_EQ(state->update()->version, QStringLiteral("9.0.0"));
    // A later check that finds nothing removes the announcement.
    nextUpdate.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !state->update(); }));
    state.reset();
    const int reads = probe->reads;
    const int checks = updateChecks;
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(probe->reads, reads);
    EXPECT_EQ(updateChecks, checks);
}

TEST_F(HomeStateTest, TheSummaryProviderTakesItsOwnReadingWhileNoneIsHeld)
{
    std::function<QCoro::Task<MachineSummary>()> provider;
    auto o = options();
    o.startUploading = [&](std::function<QCoro::Task<MachineSummary>()> p) { provider = std::move(p); };
    o.refreshInterval = 1h;
    probe->answers.push_back({reading(calm), 300ms}); // the loop's first reading is slow
    probe->answers.push_back({reading(memoryFull())});
    HomeState state(o);
    state.start();
    ASSERT_TRUE(provider);
    const MachineSummary summary = test::await(provider());
    EXPECT_EQ(summary.area, QStringLiteral("memoria"));
    EXPECT_EQ(probe->reads, 2);
}

TEST_F(HomeStateTest, TheUpdateCheckOfTheSiteInTheEnvironmentFillsUpdate)
{
    test::HttpServer site;
    site.on("GET", "/zoradoza/version.json",
            test::HttpResponse::json(200, R"({"version":"99.1.0","url":"https://127.0.0.1/dl","notes":"Più veloce."})"));
    qputenv("ZORADOZA_SITE_URL", site.url().toUtf8());
    auto o = options();
    o.checkForUpdate = nullptr; // the real check
    o.refreshInterval = 1h;
    probe->answers.push_back({reading(calm)});
    HomeState state(o);
    state.start();
    const bool announced = test::waitUntil([&] { return state.update().has_value(); });
    qunsetenv("ZORADOZA_SITE_URL");
    ASSERT_TRUE(announced);
    EXPECT_EQ(*state.update(), (Update{.version = QStringLiteral("99.1.0"), .url = QStringLiteral("https://127.0.0.1/dl"),
                                       .notes = QStringLiteral("Più veloce.")}));
}

class CountingPrompt final : public ReviewPrompt
{
public:
    bool isAvailable = true;
    int requests = 0;
    bool available() override { return isAvailable; }
    void request() override { ++requests; }
};

TEST_F(HomeStateTest, CancellingTheConfirmationSignalsAndCountsNothing)
{
    HomeState state(options());
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    refresh(state, {reading(calm)});
    QStringList asked;
    state.setConfirm([&](QString title, QString text, QString label) -> QCoro::Task<bool> {
        asked = {title, text, label};
        co_return false;
    });
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });
    const Group sleeper{.name = QStringLiteral("sleep"), .mem = GiB, .pids = {child.processId()}};
    test::await(state.close(sleeper, true));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Forzare la chiusura di sleep?"),
                                  QStringLiteral("Verranno chiusi 1 processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso."),
                                  QStringLiteral("Forza chiusura")}));
    EXPECT_FALSE(child.waitForFinished(200));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(preferences->value(QStringLiteral("wins")).isValid());
    child.kill();
    child.waitForFinished();
}

// A pid that names another process than the reading listed is left alone, and the message says
// so instead of reporting the app closed.
TEST_F(HomeStateTest, ACloseThatFindsItsProcessesReplacedSaysSoAndCountsNoWin)
{
    HomeState state(options());
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // Listed as started long before the process that now has its pid.
    Reading listed{.stats = calm, .procs = {{.pid = pid, .ppid = 1, .args = QStringLiteral("/bin/sleep 30"), .started = 1000}},
                   .groups = {}};
    probe->answers.push_back({std::make_shared<const Reading>(listed)});
    test::await(state.refresh());
    state.setConfirm([](QString, QString, QString) -> QCoro::Task<bool> { co_return true; });
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });
    probe->answers.push_back({reading(calm)});
    const Group sleeper{.name = QStringLiteral("sleep"), .mem = GiB, .pids = {pid}};
    test::await(state.close(sleeper, true));
    EXPECT_FALSE(child.waitForFinished(200));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Forzo la chiusura di sleep…"),
                                   QStringLiteral("sleep non chiuso: i suoi processi non sono più quelli elencati")}));
    EXPECT_FALSE(preferences->value(QStringLiteral("wins")).isValid());
    child.kill();
    child.waitForFinished();
}

TEST_F(HomeStateTest, ConfirmedClosesReportTheSpaceAndAskForAReviewFromTheThirdOn)
{
    auto prompt = std::make_shared<CountingPrompt>();
    auto o = options();
    o.services.reviewPrompt = prompt;
    HomeState state(o);
    state.setConfirm([](QString, QString, QString) -> QCoro::Task<bool> { co_return true; });
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });
    for (int i = 0; i < 4; ++i) {
        // Each close ends with a refresh of its own.
        probe->answers.push_back({reading(calm)});
        probe->answers.push_back({reading(calm)});
        test::await(state.refresh());
        const Group nothing{.name = QStringLiteral("Niente"), .mem = GiB + GiB / 2, .pids = {}};
        test::await(state.close(nothing, true));
        test::waitUntil([&] { return probe->answers.empty(); });
    }
    // Each close says at once that it started, then how it ended.
    EXPECT_EQ(toasts.size(), 8);
    EXPECT_EQ(toasts.mid(0, 2), (QStringList{QStringLiteral("Forzo la chiusura di Niente…"),
                                             QStringLiteral("Niente chiuso: circa 1,5 GB liberati")}));
    EXPECT_EQ(preferences->value(QStringLiteral("wins")).toInt(), 4);
    EXPECT_EQ(prompt->requests, 1);
    EXPECT_TRUE(preferences->value(QStringLiteral("reviewAsked")).toBool());
}

TEST_F(HomeStateTest, PausingAddsTheNameAndResumingRemovesItAndSaysSo)
{
    HomeState state(options());
    refresh(state, {reading(calm)});
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });
    const Group gone{.name = QStringLiteral("Gradle (build Android)"), .pids = {}};
    state.togglePause(gone);
    EXPECT_TRUE(state.paused().contains(gone.name));
    state.togglePause(gone);
    EXPECT_FALSE(state.paused().contains(gone.name));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Gradle (build Android) in pausa: non usa la CPU finché non lo riprendi."),
                                   QStringLiteral("Gradle (build Android) ripreso.")}));
}

// A finding whose processes belong to several apps: its question names them and its button
// reads as the finding's own; the user hears at once that the close started, then how it ended,
// with the memory of the processes it closed.
TEST_F(HomeStateTest, AFindingsRemedyNamesWhatItClosesAndSaysWhenItStartsAndEnds)
{
    HomeState state(options());
    // Pids no process has: the close finds them gone, which counts as closed.
    Reading listed{.stats = calm,
                   .procs = {{.pid = 999999901, .ppid = 1, .args = QStringLiteral("gradle"), .mem = GiB},
                             {.pid = 999999902, .ppid = 1, .args = QStringLiteral("kotlin"), .mem = GiB / 2},
                             {.pid = 999999903, .ppid = 1, .args = QStringLiteral("other"), .mem = 4 * GiB}},
                   .groups = {}};
    probe->answers.push_back({std::make_shared<const Reading>(listed)});
    test::await(state.refresh());
    QStringList asked;
    state.setConfirm([&](QString title, QString text, QString label) -> QCoro::Task<bool> {
        asked = {title, text, label};
        co_return true;
    });
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });
    probe->answers.push_back({reading(calm)});
    const Finding swap{.kind = FindingKind::swap, .text = QStringLiteral("Swap all'86%: 8,6 GB di memoria stanno su disco."),
                       .severity = Severity::bad, .action = QStringLiteral("Libera la RAM"),
                       .pids = {999999901, 999999902}, .target = QStringLiteral("Gradle e Kotlin daemon")};
    test::await(state.remedy(swap));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], QStringLiteral("Chiudere Gradle e Kotlin daemon?"));
    EXPECT_EQ(asked[2], QStringLiteral("Libera la RAM"));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Chiudo Gradle e Kotlin daemon…"),
                                   QStringLiteral("Ho chiuso Gradle e Kotlin daemon: circa 1,5 GB liberati.")}));
}

TEST_F(HomeStateTest, RunsOnRealReadingsOfThisMachine)
{
    auto o = options();
    o.probe = makeProbe(hostPlatform(), Runner(), QDir::homePath());
    HomeState state(o);
    test::await(state.refresh(), 20000);
    ASSERT_TRUE(state.reading()) << state.error().value_or(QString()).toStdString();
    EXPECT_FALSE(state.reading()->groups.isEmpty());
    EXPECT_GT(state.reading()->stats.memTotal, 0);
    ASSERT_EQ(statusCalls.size(), 1);
}

} // namespace

namespace {

// Two apps whose oldest processes started at known times.
ReadingPtr appsReading(qint64 codeMem, qint64 codeStarted)
{
    const QList<Proc> procs{
        {.pid = 10, .ppid = 1, .args = QStringLiteral("/usr/share/code/code"), .mem = codeMem, .started = codeStarted * 1000},
        {.pid = 11, .ppid = 10, .args = QStringLiteral("/usr/share/code/code --type=renderer"), .mem = 0,
         .started = (codeStarted + 30) * 1000},
        {.pid = 20, .ppid = 1, .args = QStringLiteral("/usr/bin/python3 app.py"), .mem = GiB, .started = 1'000'000'000},
    };
    return std::make_shared<const Reading>(Reading{.stats = calm, .procs = procs, .groups = groupByApp(procs)});
}

TEST_F(HomeStateTest, TheHeaviestAppsAreSampledOnceAnHourAndTheirGrowthIsFound)
{
    const qint64 started = now.toSecsSinceEpoch() - 600;
    {
        HomeState state(options());
        for (int h = 0; h <= 5; ++h) {
            // Readings every few minutes: only the first of each hour is the hour's sample.
            for (int m = 0; m < 3; ++m) {
                refresh(state, {appsReading(GiB + h * GiB / 2 + m, started)});
                now = now.addSecs(20 * 60);
            }
        }
        const MemorySeries code = state.appMemory().value(QStringLiteral("code"));
        ASSERT_EQ(code.size(), 6);
        EXPECT_EQ(code[1][1], GiB + GiB / 2);
        EXPECT_EQ(state.appMemory().value(QStringLiteral("Python")).size(), 6);
    }
    // The samples reach the file, and the next run finds them.
    HomeState again(options());
    EXPECT_EQ(again.appMemory().value(QStringLiteral("code")).size(), 6);
    refresh(again, {appsReading(4 * GiB, started)});
    CommandLineCache memory;
    const QList<Finding> findings = detect(again.reading()->procs, again.reading()->groups, calm, {}, memory,
                                           again.appMemory(), again.now().toSecsSinceEpoch());
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, FindingKind::memoryGrowth);
    EXPECT_TRUE(findings[0].text.startsWith(QStringLiteral("code continua a crescere: da 1,0 GB a 4,0 GB in 6 ore.")))
        << findings[0].text.toStdString();
}

TEST_F(HomeStateTest, AContainerIsClosedAndPausedByItsEngine)
{
    const QString id(64, u'b');
    test::FakeEngine fake(home.filePath(QStringLiteral("engine.sock")));
    fake.answer = [](const QByteArray &line) -> QByteArray {
        if (line.startsWith("GET"))
            return test::answerOf("[]");
        return "HTTP/1.1 204 No Content\r\n\r\n";
    };
    auto o = options();
    o.containers = std::make_shared<ContainerEngine>(
        ContainerEngine::Options{.sockets = {home.filePath(QStringLiteral("engine.sock"))}, .platform = Platform::Linux});
    test::await(o.containers->update());
    HomeState state(o);
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const Group busy{.name = QStringLiteral("busy-worker"), .mem = GiB, .pids = {child.processId()},
                     .container = Container{.id = id, .name = QStringLiteral("busy-worker"), .engine = QStringLiteral("docker")}};
    refresh(state, {reading(calm, {busy})});
    QStringList asked;
    state.setConfirm([&](QString title, QString text, QString) -> QCoro::Task<bool> {
        asked = {title, text};
        co_return true;
    });
    QStringList toasts;
    QObject::connect(&state, &HomeState::toast, &state, [&](const QString &t) { toasts.append(t); });

    state.togglePause(busy);
    ASSERT_TRUE(test::waitUntil([&] { return fake.requests.size() == 2; }));
    probe->answers.push_back({reading(calm, {busy})});
    test::await(state.close(busy));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Chiudere busy-worker?"),
                                  QStringLiteral("Il container busy-worker verrà fermato dal suo motore (docker). Il "
                                                 "lavoro non salvato al suo interno potrebbe andare perso.")}));
    EXPECT_EQ(fake.requests.mid(1), (QList<QByteArray>{"POST /containers/" + id.toLatin1() + "/pause HTTP/1.1",
                                                       "POST /containers/" + id.toLatin1() + "/stop?t=3 HTTP/1.1"}));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("busy-worker in pausa: non usa la CPU finché non lo riprendi."),
                                   QStringLiteral("Chiudo busy-worker…"), QStringLiteral("busy-worker chiuso: circa 1,0 GB liberati")}));
    // Never signalled from outside: the engine owns its processes.
    EXPECT_FALSE(child.waitForFinished(200));
    child.kill();
    child.waitForFinished();
}

} // namespace
