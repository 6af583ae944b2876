/*
 * Tests the parts of the engine client that turn text into values and need no socket: finding a
 * container id in a cgroup file, choosing sockets, reading the JSON of lists and statistics,
 * building request targets and parsing HTTP answers. The inputs are written out in the tests,
 * mostly as tables whose "what" text names the failing row. Two ways of saying no are kept apart:
 * the cgroup and JSON readers return an empty optional for text they cannot use, while the HTTP
 * parser returns one for an answer that is still arriving and throws Error for one that can no
 * longer become valid.
 */
#include "app/containers/engineapi.h"
#include "app/containers/http.h"
#include "app/platform/error.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

// Exactly 64 lower-case hexadecimal digits, the full length of an id; the rows that lengthen or
// shorten it depend on that.
const QString id = QStringLiteral("3f4e8a1b2c3d4e5f60718293a4b5c6d7e8f90123456789abcdef0123456789ab");
const std::string hex = id.toStdString();

TEST(ContainerOfCgroup, NamesTheContainerForEveryEngineAndDriver)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::optional<QString> expected;
    };
    // An id counts when it is exactly 64 digits and stands as a path component of its own or
    // behind a known prefix such as "docker-" or "libpod-". The prefix "libpod-conmon-" is not one
    // of them. With two ids in a path the last wins, as in docker in docker, where the outer id is
    // 64 times "a".
    const Case cases[] = {
        {"docker, systemd driver, cgroup v2", "0::/system.slice/docker-" + hex + ".scope\n", id},
        {"docker, cgroupfs driver, cgroup v1: the first line naming it",
         "12:pids:/docker/" + hex + "\n11:memory:/docker/" + hex + "\n0::/\n", id},
        {"docker, cgroupfs driver, cgroup v2", "0::/docker/" + hex, id},
        {"podman rootless, a sub-cgroup of the container",
         "0::/user.slice/user-1000.slice/user@1000.service/user.slice/libpod-" + hex + ".scope/container\n", id},
        {"podman, cgroupfs driver", "0::/machine.slice/libpod-" + hex + ".scope\n", id},
        {"podman's monitor runs beside the container, not in it",
         "0::/machine.slice/libpod-conmon-" + hex + ".scope\n", std::nullopt},
        {"a process of the desktop session", "0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        {"63 hex digits are no id", "0::/docker/" + hex.substr(1) + "\n", std::nullopt},
        {"65 hex digits are no id", "0::/docker/a" + hex + "\n", std::nullopt},
        {"hex inside a longer word is no id", "0::/docker/x" + hex + "\n", std::nullopt},
        {"docker in docker: the innermost container",
         "0::/docker/" + std::string(64, 'a') + "/docker/" + hex + "\n", id},
        {"empty file", "", std::nullopt},
        {"a line without the path field", hex + "\n", std::nullopt},
    };
    // Compares optionals, so a row expecting none also fails when some id is found.
    for (const Case &c : cases)
        EXPECT_EQ(containerIdOfCgroup(c.text), c.expected) << c.what;
}

TEST(EngineSockets, FollowTheEnginesOwnOrder)
{
    const EnginePlaces places{.dockerHost = QStringLiteral("unix:///srv/engine.sock"),
                              .runtimeDir = QStringLiteral("/run/user/1000"),
                              .home = QStringLiteral("/home/ada")};
    EXPECT_EQ(engineSockets(places), (QStringList{
                                         QStringLiteral("/srv/engine.sock"),
                                         QStringLiteral("/var/run/docker.sock"),
                                         QStringLiteral("/run/user/1000/docker.sock"),
                                         QStringLiteral("/home/ada/.docker/run/docker.sock"),
                                         QStringLiteral("/run/user/1000/podman/podman.sock"),
                                         QStringLiteral("/run/podman/podman.sock"),
                                     }));
    // A remote engine is not spoken to; nor are places the environment does not give.
    EXPECT_EQ(engineSockets({.dockerHost = QStringLiteral("tcp://10.0.0.2:2375")}),
              (QStringList{QStringLiteral("/var/run/docker.sock"), QStringLiteral("/run/podman/podman.sock")}));
    // The engine's name is taken from the path of its socket.
    EXPECT_EQ(engineOf(QStringLiteral("/run/user/1000/podman/podman.sock")), QStringLiteral("podman"));
    EXPECT_EQ(engineOf(QStringLiteral("/var/run/docker.sock")), QStringLiteral("docker"));
}

TEST(ContainerList, TakesNameImageAndCreationOfFullIds)
{
    // The second entry has a short id and is left out without spoiling the rest. The third has
    // neither a name nor a creation time and is still accepted.
    const QByteArray json = R"([
        {"Id":")" + id.toLatin1() + R"(","Names":["/busy-worker"],"Image":"busybox:local","Created":1765000000,"State":"running"},
        {"Id":"short","Names":["/odd"],"Image":"x"},
        {"Id":")" + QByteArray(64, 'b') + R"(","Names":[],"Image":"alpine"}
    ])";
    const auto list = parseContainerList(json, QStringLiteral("docker"));
    // ASSERT rather than EXPECT, because the lines below read through the optional.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    // The engine sends "/busy-worker"; the leading slash is taken off. The engine's name is the
    // one passed in by the caller, as the JSON does not hold it.
    EXPECT_EQ((*list)[0].container, (Container{.id = id, .name = QStringLiteral("busy-worker"),
                                               .image = QStringLiteral("busybox:local"), .engine = QStringLiteral("docker")}));
    EXPECT_EQ((*list)[0].created, 1765000000);
    // No name: the short id, as the engine's own tools show it.
    EXPECT_EQ((*list)[1].container.name, QString(12, u'b'));

    // An empty list is an answer with no containers. The two lines below give no list at all, so a
    // caller can tell an idle engine from one that answered something else.
    EXPECT_EQ(parseContainerList("[]", QStringLiteral("docker"))->size(), 0);
    EXPECT_FALSE(parseContainerList(R"({"message":"page not found"})", QStringLiteral("docker")));
    EXPECT_FALSE(parseContainerList("<html>", QStringLiteral("docker")));
}

TEST(ContainerStats, MemoryWithoutCacheAndTheShareOfOneCore)
{
    // cgroup v1 counts the page cache as "cache", v2 as "inactive_file".
    const auto v1 = parseContainerStats(R"({"memory_stats":{"usage":3000,"stats":{"cache":1000}},
        "cpu_stats":{"cpu_usage":{"total_usage":1500},"system_cpu_usage":20000,"online_cpus":4},
        "precpu_stats":{"cpu_usage":{"total_usage":500},"system_cpu_usage":16000,"online_cpus":4}})");
    ASSERT_TRUE(v1);
    // 3000 bytes in use less 1000 of cache.
    EXPECT_EQ(v1->mem, 2000);
    ASSERT_TRUE(v1->previous);
    // 1000 ns of the container in 4000 ns of four processors: one whole core.
    EXPECT_DOUBLE_EQ(cpuShare(*v1->previous, v1->cpu), 100.0);

    const auto v2 = parseContainerStats(R"({"memory_stats":{"usage":3000,"stats":{"inactive_file":2500}},
        "cpu_stats":{"cpu_usage":{"total_usage":1500},"system_cpu_usage":20000,"online_cpus":4},
        "precpu_stats":{"cpu_usage":{"total_usage":0},"system_cpu_usage":0}})");
    ASSERT_TRUE(v2);
    // 3000 less 2500 of inactive file pages.
    EXPECT_EQ(v2->mem, 500);
    // One-shot: no earlier sample in the answer.
    EXPECT_FALSE(v2->previous);

    // Counts no engine sends, at both ends of the range: no overflow, no negative memory.
    const std::pair<const char *, qint64> extremes[] = {
        {R"("usage":-9000000000000000000,"stats":{"cache":9000000000000000000})", 0},
        {R"("usage":9000000000000000000,"stats":{"cache":-9000000000000000000})", 9000000000000000000},
        {R"("usage":5,"stats":{"inactive_file":5})", 0},
    };
    // In the first row usage less cache would be about -18 * 10^18, below what qint64 holds, and
    // the result is 0. In the second a negative cache must not be added to the usage, so the usage
    // stays as it is.
    for (const auto &[memory, mem] : extremes) {
        const QByteArray json = R"({"memory_stats":{)" + QByteArray(memory)
                                + R"(},"cpu_stats":{"cpu_usage":{"total_usage":1},"system_cpu_usage":2}})";
        const auto stats = parseContainerStats(json);
        ASSERT_TRUE(stats) << memory;
        EXPECT_EQ(stats->mem, mem) << memory;
    }

    // Processor counters that no counter holds make no sample.
    for (const char *cpu : {R"("total_usage":-1},"system_cpu_usage":2)", R"("total_usage":1},"system_cpu_usage":1e300)",
                            R"("total_usage":18446744073709551616},"system_cpu_usage":2)"}) {
        // Each fragment closes "cpu_usage" itself, so the two braces added here close "cpu_stats"
        // and the whole object. The values are a negative count, one far too large and 2^64, one
        // more than an unsigned 64-bit counter holds. The valid memory figure does not save the
        // answer.
        const QByteArray json = R"({"memory_stats":{"usage":1},"cpu_stats":{"cpu_usage":{)" + QByteArray(cpu) + "}}";
        EXPECT_FALSE(parseContainerStats(json)) << cpu;
    }

    EXPECT_FALSE(parseContainerStats(R"({"message":"no such container"})"));
    EXPECT_FALSE(parseContainerStats("garbage"));
    // Counters that went backwards (a restarted container) tell nothing.
    EXPECT_EQ(cpuShare({.container = 900, .system = 100, .cpus = 2}, {.container = 100, .system = 200, .cpus = 2}), 0);
    // The system counter has not moved, so the share would be a division by zero; the result is 0
    // instead.
    EXPECT_EQ(cpuShare({.container = 0, .system = 100, .cpus = 2}, {.container = 10, .system = 100, .cpus = 2}), 0);
}

TEST(ContainerActions, TargetsOfTheEngine)
{
    // The engine gives the container 3 seconds to end by itself before it kills it.
    EXPECT_EQ(actionTarget(id, ContainerAction::stop), "/containers/" + id.toLatin1() + "/stop?t=3");
    EXPECT_EQ(actionTarget(id, ContainerAction::kill), "/containers/" + id.toLatin1() + "/kill");
    EXPECT_EQ(actionTarget(id, ContainerAction::pause), "/containers/" + id.toLatin1() + "/pause");
    EXPECT_EQ(actionTarget(id, ContainerAction::unpause), "/containers/" + id.toLatin1() + "/unpause");
    EXPECT_TRUE(isContainerId(id));
    // The id becomes part of the request target, so slashes or a question mark in it would address
    // something else.
    EXPECT_FALSE(isContainerId(QStringLiteral("../../images/create?fromImage=x")));
    // Upper-case digits are refused too: the check takes ids in the form engines write them, not
    // all hexadecimal text.
    EXPECT_FALSE(isContainerId(id.toUpper()));
}

TEST(HttpAnswerParsing, LengthChunksAndClose)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool closed;
        std::optional<QByteArray> body; // none: incomplete
        // Rows that leave this out expect 200.
        int status = 200;
    };
    // The body's end is found in one of three ways: by the announced length, by the chunk of size
    // 0, or by the end of the connection when neither is given. In the chunk row, 3 bytes "[1,"
    // and 2 bytes "2]" join to "[1,2]". Chunk sizes are hexadecimal, so "a" announces ten bytes,
    // and what follows the semicolon is ignored. Status 204 is complete without a body or a
    // length.
    const Case cases[] = {
        {"length, complete", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, "hello"},
        {"length, two bytes missing", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false, std::nullopt},
        {"headers not all there yet", "HTTP/1.1 200 OK\r\nContent-Len", false, std::nullopt},
        {"header names in any case", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nok", false, "ok"},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n[1,\r\n2\r\n2]\r\n0\r\n\r\n", false, "[1,2]"},
        {"chunk with an extension, hex size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na;x=y\r\n0123456789\r\n0\r\n\r\n", false, "0123456789"},
        {"chunks, last one not there yet", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n[1,\r\n", false,
         std::nullopt},
        {"neither: the body ends with the connection", "HTTP/1.0 200 OK\r\n\r\n[]", true, "[]"},
        {"neither, still open", "HTTP/1.0 200 OK\r\n\r\n[]", false, std::nullopt},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, "", 204},
        {"a refusal", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}", false, "{}", 404},
        // The largest size there is: waited for (the limit then ends it), never added up past it.
        {"a chunk as large as a size can be", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nabc",
         false, std::nullopt},
    };
    for (const Case &c : cases) {
        // The limit of 1024 bytes is far above the bodies here, so no row ends because of it.
        const std::optional<HttpAnswer> answer = parseHttpAnswer(c.bytes, 1024, c.closed);
        // Stops the test at a mismatch, since the body below is read from the row's optional.
        ASSERT_EQ(answer.has_value(), c.body.has_value()) << c.what;
        if (answer) {
            EXPECT_EQ(answer->body, *c.body) << c.what;
            EXPECT_EQ(answer->status, c.status) << c.what;
        }
    }
}

TEST(HttpAnswerParsing, RefusesGarbageOversizeAndCutAnswers)
{
    // These must throw although the connection is still open: more bytes could not make them
    // valid, and waiting would merely use up the timeout. In the last chunked row the size says 2,
    // but "cd" stands where the line end belongs.
    const QByteArray refused[] = {
        "SSH-2.0-OpenSSH_9.2\r\n",
        "HTTP/1.1 abc OK\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n",
        "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n",
        // Announced beyond the limit: refused before it arrives.
        "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n",
        // Received beyond the limit, with no length announced.
        "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(2048, 'x'),
    };
    // Names the failing row by its first 40 bytes, which keeps the body of 2048 bytes out of the
    // report.
    for (const QByteArray &bytes : refused)
        EXPECT_THROW(parseHttpAnswer(bytes, 1024, false), Error) << bytes.left(40).constData();
    // Closed before the announced length or the last chunk arrived.
    EXPECT_THROW(parseHttpAnswer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", 1024, true), Error);
    // The chunk itself is complete, but the closing chunk of size 0 is missing. With an open
    // connection such an answer is waited for; once closed, it is cut off.
    EXPECT_THROW(parseHttpAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", 1024, true), Error);
    EXPECT_THROW(parseHttpAnswer("HTTP/1.1 200 OK\r\nContent-", 1024, true), Error);
    // The size is 2^63 - 1, the largest a signed 64-bit number holds, so adding it to a position
    // would overflow. The same bytes are waited for above while the connection is open, and
    // refused here because it has closed.
    EXPECT_THROW(parseHttpAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nabc", 1024, true),
                 Error);
}

} // namespace
} // namespace zoradoza
