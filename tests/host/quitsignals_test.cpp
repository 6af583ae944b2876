/*
 * Raises real signals in the test process to check that QuitSignals turns them into a Qt signal,
 * restores the earlier handler when destroyed and refuses a second live instance.
 */
#include "host/quitsignals.h"

#include "app/platform/error.h"
#include "tests/support/async.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace zoradoza {
namespace {

class QuitSignalsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(QuitSignalsTest, ReachesTheEventLoop)
{
    QuitSignals quitSignals;
    QSignalSpy received(&quitSignals, &QuitSignals::received);
    ASSERT_EQ(std::raise(GetParam()), 0);
    ASSERT_TRUE(test::waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(SIGTERM, SIGINT));

// Set from inside a signal handler, which may store to a volatile sig_atomic_t.
volatile std::sig_atomic_t earlierHandlerRan = 0;

TEST(QuitSignals, GivesThePreviousHandlerBack)
{
    struct sigaction earlier = {};
    earlier.sa_handler = [](int) { earlierHandlerRan = 1; };
    sigemptyset(&earlier.sa_mask);
    struct sigaction original = {};
    ASSERT_EQ(::sigaction(SIGTERM, &earlier, &original), 0);
    {
        // The block destroys the object before the raise below, so SIGTERM must reach the earlier
        // handler again.
        QuitSignals quitSignals;
    }
    std::raise(SIGTERM);
    EXPECT_EQ(earlierHandlerRan, 1);
    ::sigaction(SIGTERM, &original, nullptr);
}

TEST(QuitSignals, OnlyOneAtATime)
{
    QuitSignals first;
    EXPECT_THROW(QuitSignals second, Error);
}

} // namespace
} // namespace zoradoza
