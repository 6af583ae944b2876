/*
 * Checks how a verdict, a machine's figures and its app groups become a MachineSummary, and how
 * that summary becomes JSON text. The tests of MachineSummary::of share a fixed verdict and vary
 * the group list; the JSON tests fill a summary by hand, so the expected text depends on those
 * values alone. The last suite pins isoUtc, the format in which the summary's time is written.
 */
#include "app/reading/verdict.h"
#include "app/remote/remote.h"
#include "tests/support/printers.h"
#include "tests/support/units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace std::chrono;

namespace {

using test::GiB;

// Memory falls by 1 GiB per group from 10 GiB, so the list comes sorted with the largest first:
// groups(7) ends with "App 6" at 4 GiB. A count of 0 gives an empty list.
QList<Group> groups(int count)
{
    QList<Group> list;
    for (int i = 0; i < count; ++i)
        list.append(Group{.name = QStringLiteral("App %1").arg(i), .mem = (10 - i) * GiB, .path = QStringLiteral("/Applications/App.app")});
    return list;
}

const Verdict memoryFull{
    .area = QStringLiteral("memoria"),
    .severity = Severity::bad,
    .title = QStringLiteral("Memoria quasi esaurita"),
    .detail = QStringLiteral("Chiudi \"Docker\" o Chrome: è lì che va la RAM."),
};

// The byte figures all differ, so a summary that mixes up two of them fails the test.
const Stats stats{.memTotal = 16 * GiB, .swapUsed = 3 * GiB, .swapTotal = 4 * GiB, .diskFree = 50 * GiB, .diskTotal = 460 * GiB, .cpus = 8, .load = 2.5};

TEST(MachineSummaryOf, CopiesTheVerdictTheFiguresAndAtMostFiveCulprits)
{
    // Both bounds are cut to whole microseconds: an uncut bound of 123456.7 µs would lie after a
    // summary time of 123456 µs taken within the same microsecond.
    const auto before = floor<microseconds>(system_clock::now());
    const MachineSummary summary = MachineSummary::of(memoryFull, stats, groups(7));
    const auto after = floor<microseconds>(system_clock::now());
    EXPECT_EQ(summary.area, memoryFull.area);
    EXPECT_EQ(summary.severity, Severity::bad);
    EXPECT_EQ(summary.title, memoryFull.title);
    EXPECT_EQ(summary.detail, memoryFull.detail);
    // Seven groups go in and five come out: "App 5" and "App 6", with 5 and 4 GiB, are dropped.
    EXPECT_EQ(summary.culprits, (QList<Culprit>{{.name = QStringLiteral("App 0"), .mem = 10 * GiB},
                                                {.name = QStringLiteral("App 1"), .mem = 9 * GiB},
                                                {.name = QStringLiteral("App 2"), .mem = 8 * GiB},
                                                {.name = QStringLiteral("App 3"), .mem = 7 * GiB},
                                                {.name = QStringLiteral("App 4"), .mem = 6 * GiB}}));
    EXPECT_EQ(summary.swapUsed, 3 * GiB);
    EXPECT_EQ(summary.swapTotal, 4 * GiB);
    EXPECT_EQ(summary.diskFree, 50 * GiB);
    EXPECT_EQ(summary.diskTotal, 460 * GiB);
    EXPECT_GE(summary.at, before);
    EXPECT_LE(summary.at, after);
}

TEST(MachineSummaryOf, FewerGroupsGiveAsManyCulprits)
{
    const MachineSummary summary = MachineSummary::of(memoryFull, stats, groups(3));
    EXPECT_EQ(summary.culprits.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(summary.toJsonText()).object().value(u"culprits").toArray().size(), 3);
    EXPECT_TRUE(MachineSummary::of(allWell(macWords), stats, {}).culprits.isEmpty());
}

TEST(MachineSummaryJson, MembersInTheDocumentedOrderWithoutPaths)
{
    // The second memory figure is 2^53 + 1, which a double cannot hold: a writer that goes through
    // double would print 9007199254740992.
    const MachineSummary summary{
        .area = QStringLiteral("memoria"),
        .severity = Severity::bad,
        .title = QStringLiteral("Memoria quasi esaurita"),
        .detail = QStringLiteral("Chiudi \"Docker\" o Chrome: è lì che va la RAM."),
        .culprits = {{.name = QStringLiteral("Google Chrome"), .mem = 4 * GiB}, {.name = QStringLiteral("Docker"), .mem = 9007199254740993}},
        .swapUsed = 3 * GiB,
        .swapTotal = 4 * GiB,
        .diskFree = 50 * GiB,
        .diskTotal = 460 * GiB,
        .at = sys_days{2024y / March / 5} + 14h + 7min + 9s + 123456us,
    };
    // The bytes are compared and not the parsed values, because QJsonObject sorts its keys and
    // would hide a change of order. Quotes inside the text are escaped, while "è" and "ì" stay raw
    // UTF-8, two bytes each.
    EXPECT_EQ(summary.toJsonText(),
              QByteArray("{\"area\":\"memoria\",\"severity\":\"bad\",\"title\":\"Memoria quasi esaurita\","
                         "\"detail\":\"Chiudi \\\"Docker\\\" o Chrome: \xc3\xa8 l\xc3\xac che va la RAM.\","
                         "\"culprits\":[{\"name\":\"Google Chrome\",\"mem\":4294967296},{\"name\":\"Docker\",\"mem\":9007199254740993}],"
                         "\"swapUsed\":3221225472,\"swapTotal\":4294967296,\"diskFree\":53687091200,\"diskTotal\":493921239040,"
                         "\"at\":\"2024-03-05T14:07:09.123456Z\"}"));
    QJsonParseError error;
    QJsonDocument::fromJson(summary.toJsonText(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}

struct SeverityCase
{
    Severity severity;
    const char *name;
};

TEST(MachineSummaryJson, SeverityIsWrittenByName)
{
    for (const SeverityCase &row : {SeverityCase{Severity::ok, "ok"}, SeverityCase{Severity::warn, "warn"}, SeverityCase{Severity::bad, "bad"}}) {
        const MachineSummary summary{.severity = row.severity};
        EXPECT_EQ(QJsonDocument::fromJson(summary.toJsonText()).object().value(u"severity").toString(),
                  QString::fromUtf8(row.name));
        // The raw text is searched too, which also fixes that no space follows the colon.
        EXPECT_TRUE(summary.toJsonText().contains(QByteArray("\"severity\":\"" + QByteArray(row.name) + '"')));
    }
}

struct IsoCase
{
    SummaryTime at;
    const char *text;
};

class IsoUtc : public testing::TestWithParam<IsoCase>
{
};

TEST_P(IsoUtc, MillisecondsAndMicrosecondsOnlyWhenNotZero)
{
    EXPECT_EQ(isoUtc(GetParam().at), QString::fromUtf8(GetParam().text));
}

// The fraction has three digits, and six once the microseconds are not zero: 123000 µs gives .123,
// while 7010 µs is 7 ms and 10 µs and gives .007010, with its zeros kept at both ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsoUtc,
    testing::Values(IsoCase{SummaryTime{}, "1970-01-01T00:00:00.000Z"},
                    IsoCase{sys_days{2024y / March / 5} + 14h + 7min + 9s + 123000us, "2024-03-05T14:07:09.123Z"},
                    IsoCase{sys_days{2024y / March / 5} + 14h + 7min + 9s + 123456us, "2024-03-05T14:07:09.123456Z"},
                    IsoCase{sys_days{1999y / December / 31} + 23h + 59min + 59s + 1us, "1999-12-31T23:59:59.000001Z"},
                    IsoCase{sys_days{2025y / February / 28} + 9h + 5min + 3s + 7010us, "2025-02-28T09:05:03.007010Z"}));

} // namespace
