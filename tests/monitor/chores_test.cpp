#include "app/monitor/chores.h"
#include "tests/monitor/scripted.h"
#include "tests/support/async.h"
#include "tests/support/httpserver.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::test;

namespace {

TEST(Chores, TheUpdateCheckOfTheSiteInTheEnvironmentFillsUpdate)
{
    test::HttpServer site;
    site.on("GET", "/zoradoza/version.json",
            test::HttpResponse::json(200, R"({"version":"99.1.0","url":"https://127.0.0.1/dl","notes":"Più veloce."})"));
    qputenv("ZORADOZA_SITE_URL", site.url().toUtf8());
    // No check given: the real one.
    Chores chores({});
    chores.start({});
    const bool announced = test::waitUntil([&] { return chores.update().has_value(); });
    qunsetenv("ZORADOZA_SITE_URL");
    ASSERT_TRUE(announced);
    EXPECT_EQ(*chores.update(), (Update{.version = QStringLiteral("99.1.0"), .url = QStringLiteral("https://127.0.0.1/dl"),
                                        .notes = QStringLiteral("Più veloce.")}));
}

// The review is asked for once, from the third win on, and only where the platform can ask: a
// platform that cannot leaves it to be asked later.
TEST(Chores, TheReviewIsAskedOnceFromTheThirdWinWhereThePlatformCan)
{
    const struct
    {
        const char *what;
        bool available;
        QList<qint64> wins;
        int requests;
        bool asked;
    } cases[] = {
        {"two wins", true, {1, 2}, 0, false},
        {"the third win", true, {1, 2, 3}, 1, true},
        {"more wins", true, {3, 4, 5}, 1, true},
        {"no prompt here", false, {3, 4}, 0, false},
    };
    for (const auto &c : cases) {
        auto prompt = std::make_shared<CountingPrompt>();
        prompt->isAvailable = c.available;
        auto preferences = std::make_shared<MemoryPreferences>();
        Chores chores({.preferences = preferences, .reviewPrompt = prompt});
        for (const qint64 wins : c.wins)
            chores.offerReview(wins);
        EXPECT_EQ(prompt->requests, c.requests) << c.what;
        EXPECT_EQ(preferences->value(QStringLiteral("reviewAsked")).toBool(), c.asked) << c.what;
    }
}

} // namespace
