#include "app/startup/listing.h"
#include "app/startup/startup.h"
#include "tests/startup/printers.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

const QList<StartupItem> items{
    {.label = QStringLiteral("com.docker.vmnetd"), .name = QStringLiteral("Vmnetd"), .vendor = QStringLiteral("Docker"),
     .path = QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist"),
     .program = QStringLiteral("/Library/PrivilegedHelperTools/com.docker.vmnetd"), .kind = StartupKind::daemon, .pid = 152,
     .mem = 1503238553, .cpu = 12.6, .allUsers = true},
    {.label = QStringLiteral("homebrew.mxcl.redis"), .name = QStringLiteral("Mxcl \"redis\""), .vendor = QStringLiteral("Homebrew"),
     .path = QStringLiteral("/Users/ada/Library/LaunchAgents/homebrew.mxcl.redis.plist"), .pid = 310, .mem = 367001600, .cpu = 0.25},
    {.label = QStringLiteral("com.docker.helper"), .name = QStringLiteral("Helper"), .vendor = QStringLiteral("Docker"),
     .path = QStringLiteral("/Library/LaunchAgents/com.docker.helper.plist"), .disabled = true, .allUsers = true},
};

TEST(StartupListing, TextOneLinePerItem)
{
    EXPECT_EQ(startupText(items), QStringLiteral("● Vmnetd  Docker · servizio di sistema  1,4 GB  13%\n"
                                                 "● Mxcl \"redis\"  Homebrew · agente (solo tu)  350 MB  0%\n"
                                                 "○ Helper  Docker · agente (tutti gli utenti)  disattivato\n"));
    // An empty list says why, rather than printing nothing.
    EXPECT_EQ(startupText({}),
              QStringLiteral("Niente parte da solo: nessuna app o servizio si avvia all'accensione o quando accedi.\n"));
}

// launchd says the job runs, but its process was not in the table: nothing was measured, which
// the text says with a dash and the JSON with null, never as a measured zero.
TEST(StartupListing, UnmeasuredUsageIsADashAndNull)
{
    const QList<StartupItem> unmeasured{{.label = QStringLiteral("com.example.sync"), .name = QStringLiteral("Sync"),
                                         .vendor = QStringLiteral("Example"), .pid = 4242, .mem = std::nullopt,
                                         .cpu = std::nullopt}};
    EXPECT_EQ(startupText(unmeasured), QStringLiteral("● Sync  Example · agente (solo tu)  —\n"));
    EXPECT_TRUE(startupJson(unmeasured).toJson().contains(R"("pid":4242,"mem":null,"cpu":null)"));
}

// A list read again after a switch keeps the rows where they were shown; new items go last.
TEST(StartupListing, InShownOrderKeepsTheShownPlaces)
{
    const auto labels = [](const QList<StartupItem> &list) {
        QStringList out;
        for (const StartupItem &item : list)
            out.append(item.label);
        return out;
    };
    const auto of = [](const QStringList &names) {
        QList<StartupItem> list;
        for (const QString &name : names)
            list.append({.label = name});
        return list;
    };
    const struct
    {
        const char *what;
        QStringList fresh;
        QStringList shown;
        QStringList expected;
    } rows[] = {
        {"reordered", {u"b"_qs, u"a"_qs, u"c"_qs}, {u"a"_qs, u"b"_qs, u"c"_qs}, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"a new item goes last", {u"n"_qs, u"b"_qs, u"a"_qs}, {u"a"_qs, u"b"_qs}, {u"a"_qs, u"b"_qs, u"n"_qs}},
        {"new items keep their order", {u"y"_qs, u"a"_qs, u"x"_qs}, {u"a"_qs}, {u"a"_qs, u"y"_qs, u"x"_qs}},
        {"a gone item leaves no hole", {u"c"_qs, u"a"_qs}, {u"a"_qs, u"b"_qs, u"c"_qs}, {u"a"_qs, u"c"_qs}},
        {"nothing shown", {u"b"_qs, u"a"_qs}, {}, {u"b"_qs, u"a"_qs}},
        {"nothing read", {}, {u"a"_qs}, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(labels(inShownOrder(of(row.fresh), of(row.shown))), row.expected) << row.what;
}

TEST(StartupListing, JsonInTheFixedOrder)
{
    EXPECT_EQ(startupJson(items).toJson(),
              QByteArray(R"({"items":[)"
                         R"({"label":"com.docker.vmnetd","name":"Vmnetd","vendor":"Docker","path":"/Library/LaunchDaemons/com.docker.vmnetd.plist",)"
                         R"("program":"/Library/PrivilegedHelperTools/com.docker.vmnetd","kind":"daemon","disabled":false,"pid":152,"mem":1503238553,"cpu":12.6},)"
                         R"({"label":"homebrew.mxcl.redis","name":"Mxcl \"redis\"","vendor":"Homebrew","path":"/Users/ada/Library/LaunchAgents/homebrew.mxcl.redis.plist",)"
                         R"("program":"","kind":"agent","disabled":false,"pid":310,"mem":367001600,"cpu":0.25},)"
                         R"({"label":"com.docker.helper","name":"Helper","vendor":"Docker","path":"/Library/LaunchAgents/com.docker.helper.plist",)"
                         R"("program":"","kind":"agent","disabled":true,"pid":0,"mem":0,"cpu":0}]})"));
    EXPECT_EQ(startupJson({}).toJson(), QByteArray(R"({"items":[]})"));
}

} // namespace
