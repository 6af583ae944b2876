/*
 * Runs ContainerEngine against a FakeEngine that listens on a socket in a temporary folder and
 * answers with bytes the test chooses. The tests cover the way from the container list to the
 * groups of a reading: update() fetches the list, containersOf() matches processes to it through
 * their cgroup files, and adjust() splits the virtual machine's group on a Mac. Time comes from a
 * counter that the tests move by hand, so retry and refresh rules are checked without waiting,
 * while request timeouts run in real time. Failed requests are seen through failures(), and failed
 * actions through Error.
 */
#include "app/containers/engine.h"
#include "app/platform/error.h"
#include "app/reading/assembly.h"
#include "app/reading/rules.h"
#include "tests/containers/fakeengine.h"
#include "tests/support/async.h"
#include "tests/support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::answerOf;
using test::chunkedAnswerOf;
using test::FakeEngine;

constexpr qint64 GiB = rules::oneGiB;
// Ids are 64 hexadecimal digits, and b and c are such digits, so both pass as full container ids.
const QString busyId = QString(64, u'b');
const QString webId = QString(64, u'c');

// Builds the body of a container list. Ids and names are put in without escaping, so they must not
// hold quotes or backslashes. Names get the leading slash the engine sends, and "Created" equals
// the fixture's starting clock in seconds.
QByteArray listOf(const QList<std::pair<QString, QString>> &containers)
{
    QByteArray json = "[";
    for (const auto &[id, name] : containers) {
        // The opening bracket alone has size 1, so the comma is left out before the first
        // container.
        if (json.size() > 1)
            json += ',';
        json += R"({"Id":")" + id.toLatin1() + R"(","Names":["/)" + name.toUtf8()
            + R"("],"Image":"busybox:local","Created":1765000000,"State":"running"})";
    }
    return json + "]";
}

// "clock" counts milliseconds and stands still unless a test moves it. The options hold a callback
// that reads it through "this", so an engine must not outlive the fixture.
struct EngineTest : ::testing::Test
{
    QTemporaryDir dir;
    QString socketPath = dir.filePath(QStringLiteral("engine.sock"));
    qint64 clock = 1'765'000'000'000;

    ContainerEngine::Options options(Platform platform = Platform::Linux)
    {
        // The first socket does not exist, so a test that reaches the fake also shows that the
        // engine goes on to the next place. The limit of 64 KiB and the timeouts of 300 ms keep
        // the failure tests small and quick.
        return {.sockets = {dir.filePath(QStringLiteral("missing.sock")), socketPath},
                .platform = platform,
                .procRoot = dir.filePath(QStringLiteral("proc")),
                .limits = {.timeout = std::chrono::milliseconds(300), .maxBytes = 64 * 1024},
                .actionTimeout = std::chrono::milliseconds(300),
                .retryAfter = std::chrono::minutes(1),
                .now = [this] { return clock; }};
    }

    // A process of the reading with its /proc/<pid>/cgroup.
    Proc proc(qint64 pid, const QString &args, qint64 mem, double cpu, const QByteArray &cgroup)
    {
        // The cgroup file goes below the temporary procRoot, where the engine looks instead of the
        // real /proc.
        test::writeFile(dir.filePath(QStringLiteral("proc/%1/cgroup").arg(pid)), cgroup);
        // The start time is derived from the pid, so different pids start at different times;
        // together the two identify a process.
        return {.pid = pid, .ppid = 1, .cpu = cpu, .elapsed = 600, .args = args, .mem = mem, .started = pid * 1000};
    }
};

TEST_F(EngineTest, NoEngineIsSilentAndTriedOnceAMinute)
{
    // No FakeEngine is created in this test, so neither of the two sockets exists.
    ContainerEngine engine(options());
    const QList<Proc> procs{{.pid = 10, .args = QStringLiteral("sh")}};
    EXPECT_TRUE(engine.containersOf(procs).isEmpty());
    EXPECT_EQ(engine.failures(), 1);
    // One millisecond short of the minute there is no new try; the next millisecond completes
    // 60,000 and allows it.
    clock += 59'999;
    EXPECT_TRUE(engine.containersOf(procs).isEmpty());
    EXPECT_EQ(engine.failures(), 1);
    clock += 1;
    engine.containersOf(procs);
    EXPECT_EQ(engine.failures(), 2);

    // A stale socket file that nobody listens on fails the same way, once a minute.
    test::writeFile(socketPath, "");
    clock += 60'000;
    engine.containersOf(procs);
    // With a file in place the failure may arrive after the call returns, so the test waits for
    // it. A missing file was counted by the time containersOf returned.
    ASSERT_TRUE(test::waitUntil([&] { return engine.failures() == 3; }));
    // The clock has not moved since the failure, so this call must not try again.
    engine.containersOf(procs);
    EXPECT_EQ(engine.failures(), 3);
    EXPECT_TRUE(engine.socket().isEmpty());
}

TEST_F(EngineTest, ContainerProcessesFormOneGroupNamedAfterTheirContainer)
{
    FakeEngine fake(socketPath);
    ASSERT_TRUE(fake.listening());
    fake.answer = [](const QByteArray &) { return chunkedAnswerOf(listOf({{busyId, QStringLiteral("busy-worker")}})); };
    const auto engine = std::make_shared<ContainerEngine>(options());
    // Waits for the list first, because assembling a reading uses what the engine already holds.
    test::await(engine->update());
    EXPECT_EQ(fake.requests, QList<QByteArray>{"GET /containers/json HTTP/1.1"});
    ASSERT_EQ(engine->containers().size(), 1);
    EXPECT_EQ(engine->socket(), socketPath);

    const QByteArray inBusy = "0::/system.slice/docker-" + busyId.toLatin1() + ".scope\n";
    Records records;
    // Pids 200 and 201 have different commands but one cgroup, while 100 and 200 both run sh, one
    // on the host and one in the container. So grouping by command alone would fail the checks
    // below.
    records.procs = {
        proc(100, QStringLiteral("/usr/bin/sh -c yes"), 2 * GiB, 3, "0::/user.slice/session-2.scope\n"),
        proc(200, QStringLiteral("sh -c yes > /dev/null"), 1000, 1, inBusy),
        proc(201, QStringLiteral("yes"), 3000, 99, inBusy),
        // A container the engine does not list (stopped meanwhile) leaves its process as it was.
        proc(300, QStringLiteral("sh"), 50, 0, "0::/system.slice/docker-" + webId.toLatin1() + ".scope\n"),
    };
    CommandLineCache memory;
    const Reading reading = assembleReading(records, memory, engine.get());
    ASSERT_EQ(reading.groups.size(), 2);
    const Group &host = reading.groups[0];
    EXPECT_EQ(host.name, QStringLiteral("sh"));
    // Pid 300 names a container that is not in the list and is therefore grouped by its command,
    // together with the host's sh.
    EXPECT_EQ(host.pids, (QList<qint64>{100, 300}));
    EXPECT_FALSE(host.container);
    const Group &busy = reading.groups[1];
    EXPECT_EQ(busy.name, QStringLiteral("busy-worker"));
    EXPECT_EQ(busy.pids, (QList<qint64>{200, 201}));
    // Sums over the two processes: 1000 + 3000 bytes and 1 + 99 percent.
    EXPECT_EQ(busy.mem, 4000);
    EXPECT_DOUBLE_EQ(busy.cpu, 100);
    ASSERT_TRUE(busy.container);
    EXPECT_EQ(busy.container->image, QStringLiteral("busybox:local"));
    EXPECT_EQ(busy.container->engine, QStringLiteral("docker"));
    // Nothing on the host launched it and there is no folder to show.
    EXPECT_FALSE(busy.launcher);
    EXPECT_TRUE(busy.path.isEmpty());

    // A process is read once: a changed cgroup file of the same process is not read again,
    // while a new process with a reused pid is.
    test::writeFile(dir.filePath(QStringLiteral("proc/201/cgroup")), "0::/\n");
    // Both pids still count, although the file of 201 now names no container.
    EXPECT_EQ(engine->containersOf(records.procs).keys().size(), 2);
    // The entry at index 2 is pid 201. With another start time it is a new process, its file is
    // read again, and just 200 is left.
    records.procs[2].started += 1;
    EXPECT_EQ(engine->containersOf(records.procs).keys().size(), 1);
}

TEST_F(EngineTest, AReadingNeverWaitsForTheEngine)
{
    FakeEngine fake(socketPath);
    QByteArray list = answerOf(listOf({{busyId, QStringLiteral("busy-worker")}}));
    // The list is captured by reference, so changing it later changes the answers of the running
    // fake.
    fake.answer = [&list](const QByteArray &) { return list; };
    ContainerEngine engine(options());
    test::await(engine.update());
    const QList<Proc> procs{proc(200, QStringLiteral("yes"), 10, 1, "0::/docker/" + busyId.toLatin1())};

    // The engine turns slow: the readings go on with the list they had, one request at a time.
    list.clear();
    // Two seconds make the list old enough for a new request. The call returns the old list at
    // once and leaves that request open.
    clock += 2000;
    EXPECT_EQ(engine.containersOf(procs).value(200).name, QStringLiteral("busy-worker"));
    // The earlier request is still open, so this call must not send a second one; the count at the
    // end proves it.
    clock += 2000;
    EXPECT_EQ(engine.containersOf(procs).value(200).name, QStringLiteral("busy-worker"));
    // Until the request runs out of time: then there are no containers until the engine answers.
    ASSERT_TRUE(test::waitUntil([&] { return engine.failures() == 1; }, 3000));
    // After the failure the old list is dropped instead of being shown for good. The clock stands
    // still, so this call does not try again either.
    EXPECT_TRUE(engine.containersOf(procs).isEmpty());
    // The first update and the one request that ran out of time.
    EXPECT_EQ(fake.requests.size(), 2);
}

TEST_F(EngineTest, AnswersThatAreNotAListFailTheRequest)
{
    // A TLS hello where the HTTP answer should be; the array's size leaves out its final NUL.
    static const char garbage[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n";
    // The first body is 100 KiB and passes the limit of 64 KiB; the second merely announces too
    // much and has to fail on its header. The last one promises 10 bytes and sends 2.
    const std::pair<const char *, QByteArray> answers[] = {
        {"huge", answerOf("[" + QByteArray(100 * 1024, ' ') + "]")},
        {"huge, announced only", "HTTP/1.1 200 OK\r\nContent-Length: 900000000\r\n\r\n["},
        {"garbage", QByteArray(garbage, sizeof garbage - 1)},
        {"not a list", answerOf(R"({"message":"client version 1.12 is too old"})")},
        {"an error status", answerOf("[]", 500)},
        {"closed too early", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n[]"},
    };
    for (const auto &[what, bytes] : answers) {
        FakeEngine fake(socketPath);
        fake.answer = [&bytes](const QByteArray &) { return bytes; };
        ContainerEngine engine(options());
        // The awaited update ends normally even when the request fails. The failure shows in the
        // counter, which starts at 0 because each row has its own engine.
        test::await(engine.update());
        EXPECT_EQ(engine.failures(), 1) << what;
        EXPECT_TRUE(engine.containers().isEmpty()) << what;
        // Frees the path, so that the next row's fake can listen there.
        QFile::remove(socketPath);
    }
}

TEST_F(EngineTest, ActionsGoThroughTheEngine)
{
    FakeEngine fake(socketPath);
    // Three kinds of answer: the list for a GET, a refusal with a message for unpause, and an
    // empty success for the other actions.
    fake.answer = [](const QByteArray &line) -> QByteArray {
        if (line.startsWith("GET"))
            return answerOf(listOf({{busyId, QStringLiteral("busy-worker")}}));
        if (line.contains("/unpause"))
            return answerOf(R"({"message":"Container )" + busyId.toLatin1() + R"( is not paused"})", 409);
        return "HTTP/1.1 204 No Content\r\n\r\n";
    };
    ContainerEngine engine(options());
    test::await(engine.update());
    // Kept as a copy, because the engine's list is empty by the time unpause is tried.
    const Container busy = engine.containers().first().container;
    for (const ContainerAction action : {ContainerAction::pause, ContainerAction::stop, ContainerAction::kill})
        test::await(engine.act(busy, action));
    // mid(1) leaves out the request for the list. Stop carries its waiting time in the target;
    // pause and kill have no parameter.
    EXPECT_EQ(fake.requests.mid(1), (QList<QByteArray>{
                                        "POST /containers/" + busyId.toLatin1() + "/pause HTTP/1.1",
                                        "POST /containers/" + busyId.toLatin1() + "/stop?t=3 HTTP/1.1",
                                        "POST /containers/" + busyId.toLatin1() + "/kill HTTP/1.1",
                                    }));
    // A stopped container is no longer listed for the next reading.
    EXPECT_TRUE(engine.containers().isEmpty());
    // A try block instead of EXPECT_THROW, because the text matters: it has to be the "message"
    // from the engine's JSON body and not a text about status 409. ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        test::await(engine.act(busy, ContainerAction::unpause));
        ADD_FAILURE() << "a refusal is an error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QString(u"Container " + busyId + u" is not paused"));
    }
    // Only ids as the engine gives them reach a request target.
    EXPECT_THROW(test::await(engine.act({.id = QStringLiteral("../../images"), .name = QStringLiteral("x")},
                                        ContainerAction::stop)),
                 Error);
    // One list, three actions and the refused unpause. The id with slashes was turned down before
    // a request was sent.
    EXPECT_EQ(fake.requests.size(), 5);
}

TEST_F(EngineTest, OnAMacContainersTakeTheirShareOutOfTheVirtualMachine)
{
    FakeEngine fake(socketPath);
    // Stands for the processor time of the whole machine. The busy container has used a quarter of
    // it and the other none.
    qint64 total = 1'000'000;
    fake.answer = [&](const QByteArray &line) -> QByteArray {
        if (line.startsWith("GET /containers/json"))
            return answerOf(listOf({{busyId, QStringLiteral("busy-worker")}, {webId, QStringLiteral("web")}}));
        const bool busy = line.contains(busyId.toLatin1());
        // A request without exactly these parameters gets 404, so the numbers below also prove the
        // form of the request.
        if (!line.contains("/stats?stream=false&one-shot=true"))
            return answerOf("{}", 404);
        // One-shot answers carry no earlier sample: the share comes from the previous answer.
        const QByteArray usage = QByteArray::number(busy ? 4 * GiB : 8 * GiB);
        return answerOf(R"({"memory_stats":{"usage":)" + usage + R"(,"stats":{"inactive_file":0}},
            "cpu_stats":{"cpu_usage":{"total_usage":)" + QByteArray::number(busy ? total / 4 : 0)
                        + R"(},"system_cpu_usage":)" + QByteArray::number(total) + R"(,"online_cpus":4},
            "precpu_stats":{"cpu_usage":{"total_usage":0},"system_cpu_usage":0}})");
    };
    ContainerEngine engine(options(Platform::Mac));
    test::await(engine.update());
    // The second sample doubles the counters. The busy container goes from 250,000 to 500,000
    // while the system goes from 1,000,000 to 2,000,000: a quarter of four processors, or 100
    // percent of one core.
    total *= 2;
    clock += 2000;
    test::await(engine.update());

    // The first group is the virtual machine as the host sees it, the second an unrelated program.
    // The containers are taken out of the first.
    const QList<Group> before{
        {.name = QString::fromUtf16(label::docker), .mem = 10 * GiB, .count = 3, .elapsed = 7200, .cpu = 150},
        {.name = QStringLiteral("Safari"), .mem = GiB, .count = 1, .cpu = 5},
    };
    QList<Group> groups = before;
    EXPECT_TRUE(engine.containersOf({}).isEmpty());
    ASSERT_TRUE(engine.adjust(groups));
    // The two groups from before stay in place and the two containers are added behind them.
    ASSERT_EQ(groups.size(), 4);
    // 4 + 8 GiB of containers in a 10 GiB machine: what is left is never below nothing.
    EXPECT_EQ(groups[0].mem, 0);
    // 150 percent of the machine less 100 for the busy container and 0 for the other.
    EXPECT_DOUBLE_EQ(groups[0].cpu, 50);
    EXPECT_EQ(groups[2].name, QStringLiteral("busy-worker"));
    EXPECT_EQ(groups[2].mem, 4 * GiB);
    EXPECT_DOUBLE_EQ(groups[2].cpu, 100);
    // The time since the container was created: the clock has moved on by 2000 ms, so this is 2
    // seconds.
    EXPECT_EQ(groups[2].elapsed, clock / 1000 - 1765000000);
    EXPECT_EQ(groups[2].container->id, busyId);
    EXPECT_EQ(groups[3].name, QStringLiteral("web"));
    EXPECT_DOUBLE_EQ(groups[3].cpu, 0);

    // Linux sees the processes themselves: nothing to add there.
    ContainerEngine onLinux(options(Platform::Linux));
    // The same fake answers here too, so the unchanged groups come from the platform and not from
    // a missing list.
    test::await(onLinux.update());
    QList<Group> same = before;
    EXPECT_FALSE(onLinux.adjust(same));
}

} // namespace
} // namespace zoradoza
