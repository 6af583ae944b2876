#include "app/monitor/appactions.h"
#include "app/monitor/monitorloop.h"
#include "tests/containers/fakeengine.h"
#include "tests/monitor/scripted.h"
#include "tests/support/async.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::test;
using namespace std::chrono_literals;

namespace {

// The actions on the readings of a loop over a substitute probe.
struct AppActionsTest : EngineTest
{
    MonitorLoop loop{{.probe = probe, .history = history()}};

    AppActions::Options options() { return {.preferences = preferences}; }

    void refresh(Answer answer)
    {
        probe->answers.push_back(std::move(answer));
        test::await(loop.refresh());
    }

    // The last question `actions` asked: title, text, confirming button.
    QStringList asked;
    QStringList toasts;
    // Has `actions` ask the fixture, which answers `yes`, and tell it their toasts.
    void listen(AppActions &actions, bool yes = true)
    {
        actions.setConfirm([this, yes](QString title, QString text, QString label) -> QCoro::Task<bool> {
            asked = {title, text, label};
            co_return yes;
        });
        QObject::connect(&actions, &AppActions::toast, &actions, [this](const QString &t) { toasts.append(t); });
    }
};

TEST_F(AppActionsTest, CancellingTheConfirmationSignalsAndCountsNothing)
{
    AppActions actions(options(), loop);
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    refresh({reading(calm)});
    listen(actions, false);
    const Group sleeper{.name = QStringLiteral("sleep"), .mem = GiB, .pids = {child.processId()}};
    test::await(actions.close(sleeper, true));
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
TEST_F(AppActionsTest, ACloseThatFindsItsProcessesReplacedSaysSoAndCountsNoWin)
{
    AppActions actions(options(), loop);
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // Listed as started long before the process that now has its pid.
    Reading listed{.stats = calm, .procs = {{.pid = pid, .ppid = 1, .args = QStringLiteral("/bin/sleep 30"), .started = 1000}},
                   .groups = {}};
    probe->answers.push_back({std::make_shared<const Reading>(listed)});
    test::await(loop.refresh());
    listen(actions);
    probe->answers.push_back({reading(calm)});
    const Group sleeper{.name = QStringLiteral("sleep"), .mem = GiB, .pids = {pid}};
    test::await(actions.close(sleeper, true));
    EXPECT_FALSE(child.waitForFinished(200));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Forzo la chiusura di sleep…"),
                                   QStringLiteral("sleep non chiuso: i suoi processi non sono più quelli elencati")}));
    EXPECT_FALSE(preferences->value(QStringLiteral("wins")).isValid());
    child.kill();
    child.waitForFinished();
}

TEST_F(AppActionsTest, PausingAddsTheNameAndResumingRemovesItAndSaysSo)
{
    AppActions actions(options(), loop);
    refresh({reading(calm)});
    listen(actions);
    const Group gone{.name = QStringLiteral("Gradle (build Android)"), .pids = {}};
    actions.togglePause(gone);
    EXPECT_TRUE(actions.paused().contains(gone.name));
    actions.togglePause(gone);
    EXPECT_FALSE(actions.paused().contains(gone.name));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Gradle (build Android) in pausa: non usa la CPU finché non lo riprendi."),
                                   QStringLiteral("Gradle (build Android) ripreso.")}));
}

// A finding whose processes belong to several apps: its question names them and its button
// reads as the finding's own; the user hears at once that the close started, then how it ended,
// with the memory of the processes it closed.
TEST_F(AppActionsTest, AFindingsRemedyNamesWhatItClosesAndSaysWhenItStartsAndEnds)
{
    AppActions actions(options(), loop);
    // Pids no process has: the close finds them gone, which counts as closed.
    Reading listed{.stats = calm,
                   .procs = {{.pid = 999999901, .ppid = 1, .args = QStringLiteral("gradle"), .mem = GiB},
                             {.pid = 999999902, .ppid = 1, .args = QStringLiteral("kotlin"), .mem = GiB / 2},
                             {.pid = 999999903, .ppid = 1, .args = QStringLiteral("other"), .mem = 4 * GiB}},
                   .groups = {}};
    probe->answers.push_back({std::make_shared<const Reading>(listed)});
    test::await(loop.refresh());
    listen(actions);
    probe->answers.push_back({reading(calm)});
    const Finding swap{.kind = FindingKind::swap, .text = QStringLiteral("Swap all'86%: 8,6 GB di memoria stanno su disco."),
                       .severity = Severity::bad, .action = QStringLiteral("Libera la RAM"),
                       .pids = {999999901, 999999902}, .target = QStringLiteral("Gradle e Kotlin daemon")};
    test::await(actions.remedy(swap));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], QStringLiteral("Chiudere Gradle e Kotlin daemon?"));
    EXPECT_EQ(asked[2], QStringLiteral("Libera la RAM"));
    EXPECT_EQ(toasts, (QStringList{QStringLiteral("Chiudo Gradle e Kotlin daemon…"),
                                   QStringLiteral("Ho chiuso Gradle e Kotlin daemon: circa 1,5 GB liberati.")}));
}

TEST_F(AppActionsTest, AContainerIsClosedAndPausedByItsEngine)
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
    AppActions actions(o, loop);
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const Group busy{.name = QStringLiteral("busy-worker"), .mem = GiB, .pids = {child.processId()},
                     .container = Container{.id = id, .name = QStringLiteral("busy-worker"), .engine = QStringLiteral("docker")}};
    refresh({reading(calm, {busy})});
    listen(actions);

    actions.togglePause(busy);
    ASSERT_TRUE(test::waitUntil([&] { return fake.requests.size() == 2; }));
    probe->answers.push_back({reading(calm, {busy})});
    test::await(actions.close(busy));
    EXPECT_EQ(asked.first(2), (QStringList{QStringLiteral("Chiudere busy-worker?"),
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
