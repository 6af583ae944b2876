#include "host/singleinstance.h"

#include "app/platform/error.h"
#include "tests/support/async.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace zoradoza {
namespace {

struct NameCase
{
    QString runtimeDir;
    uint userId;
    QString expected;
};

TEST(SingleInstanceName, IsPrivateToTheUser)
{
    const NameCase cases[] = {
        {.runtimeDir = QStringLiteral("/run/user/1000"), .userId = 1000,
         .expected = QStringLiteral("/run/user/1000/zoradoza.socket")},
        {.runtimeDir = QString(), .userId = 1000, .expected = QStringLiteral("/tmp/zoradoza-1000.socket")},
        // A relative runtime folder is invalid and ignored.
        {.runtimeDir = QStringLiteral("run/user/7"), .userId = 7, .expected = QStringLiteral("/tmp/zoradoza-7.socket")},
    };
    for (const NameCase &row : cases)
        EXPECT_EQ(singleInstanceName(row.runtimeDir, QStringLiteral("/tmp"), row.userId), row.expected);
}

struct SingleInstanceTest : ::testing::Test
{
    QTemporaryDir dir;
    QString name = dir.path() + QStringLiteral("/zoradoza.socket");
};

TEST_F(SingleInstanceTest, ASecondLaunchAsksTheFirstForItsWindow)
{
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 1; }));

    SingleInstance third(name);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 2; }));
}

TEST_F(SingleInstanceTest, ASocketLeftByAProcessThatIsGoneIsTakenOver)
{
    // What a killed instance leaves behind: a bound socket file that nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance instance(name);
    EXPECT_TRUE(instance.claim());
    QSignalSpy activated(&instance, &SingleInstance::activationRequested);
    SingleInstance later(name);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(test::waitUntil([&] { return activated.count() == 1; }));
}

TEST_F(SingleInstanceTest, TheNextLaunchAfterTheFirstEndedRunsOnItsOwn)
{
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
}

TEST_F(SingleInstanceTest, AnUnusableNameIsAnError)
{
    SingleInstance instance(dir.path() + QStringLiteral("/missing/folder/zoradoza.socket"));
    EXPECT_THROW(instance.claim(), Error);
}

} // namespace
} // namespace zoradoza
