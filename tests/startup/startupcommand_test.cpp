#include "host/startupcommand.h"
#include "tests/startup/fakes.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

using test::writeFile;

// `Zoradoza startup --platform macos --tool-root DIR` on a recorded Mac, whose user's home lies
// under the root like its tools.
struct StartupCommandTest : ::testing::Test
{
    test::ToolRoot root;
    const QString home = QStringLiteral("/Users/ada");
    StartupCommandOptions options;

    void SetUp() override
    {
        options = {.platform = Platform::Mac, .toolRoot = root.path(), .places = {.home = home}};
        root.add(QStringLiteral("/usr/bin/id"), QStringLiteral("501\n"));
        root.addScript(QStringLiteral("/bin/launchctl"), QStringLiteral(
            "case \"$1 $2\" in\n"
            "'print system') printf '\\tservices = {\\n\\t\\t      152      -     com.docker.vmnetd\\n\\t}\\n' ;;\n"
            "'print-disabled gui/501') printf '\\t\"homebrew.mxcl.redis\" => disabled\\n' ;;\n"
            "esac\n"));
        root.add(QStringLiteral("/bin/ps"), QStringLiteral("  152     1  12.6   10:00 /Library/PrivilegedHelperTools/com.docker.vmnetd\n"));
        root.add(QStringLiteral("/usr/bin/top"), QStringLiteral("PID    MEM\n152    1536M\n"));
        root.addScript(QStringLiteral("/usr/bin/plutil"), QStringLiteral("eval last=\\${$#}\ncat \"$last\"\n"));
        writeFile(root.path() + home + QStringLiteral("/Library/LaunchAgents/homebrew.mxcl.redis.plist"),
                  R"({"Label":"homebrew.mxcl.redis","ProgramArguments":["/opt/homebrew/bin/redis-server"]})");
        writeFile(root.path() + QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist"),
                  R"({"Label":"com.docker.vmnetd","Program":"/Library/PrivilegedHelperTools/com.docker.vmnetd"})");
    }

    CommandOutput run() { return test::await(startupCommand(options)); }
};

TEST_F(StartupCommandTest, JsonListsTheItemsInOrder)
{
    options.json = true;
    const CommandOutput output = run();
    EXPECT_EQ(output.status, 0);
    EXPECT_TRUE(output.err.isEmpty());
    const QByteArray plist = (root.path() + home + QStringLiteral("/Library/LaunchAgents/homebrew.mxcl.redis.plist")).toUtf8();
    const QByteArray daemon = (root.path() + QStringLiteral("/Library/LaunchDaemons/com.docker.vmnetd.plist")).toUtf8();
    EXPECT_EQ(output.out, "{\n"
                          "    \"items\": [\n"
                          "        {\n"
                          "            \"label\": \"com.docker.vmnetd\",\n"
                          "            \"name\": \"Vmnetd\",\n"
                          "            \"vendor\": \"Docker\",\n"
                          "            \"path\": \"" + daemon + "\",\n"
                          "            \"program\": \"/Library/PrivilegedHelperTools/com.docker.vmnetd\",\n"
                          "            \"kind\": \"daemon\",\n"
                          "            \"disabled\": false,\n"
                          "            \"pid\": 152,\n"
                          "            \"mem\": 1610612736,\n"
                          "            \"cpu\": 12.6\n"
                          "        },\n"
                          "        {\n"
                          "            \"label\": \"homebrew.mxcl.redis\",\n"
                          "            \"name\": \"Mxcl redis\",\n"
                          "            \"vendor\": \"Homebrew\",\n"
                          "            \"path\": \"" + plist + "\",\n"
                          "            \"program\": \"/opt/homebrew/bin/redis-server\",\n"
                          "            \"kind\": \"agent\",\n"
                          "            \"disabled\": true,\n"
                          "            \"pid\": 0,\n"
                          "            \"mem\": 0,\n"
                          "            \"cpu\": 0\n"
                          "        }\n"
                          "    ]\n"
                          "}\n");
    // Listing only: nothing was switched.
    for (const QStringList &call : root.calls(QStringLiteral("/bin/launchctl")))
        EXPECT_TRUE(call[0] == u"list" || call[0] == u"print" || call[0] == u"print-disabled") << call.join(u' ').toStdString();
    EXPECT_TRUE(root.calls(QStringLiteral("/usr/bin/osascript")).isEmpty());
    EXPECT_EQ(root.calls(QStringLiteral("/usr/bin/top")),
              (QList<QStringList>{{QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-stats"), QStringLiteral("pid,mem")}}));
}

TEST_F(StartupCommandTest, TextOneLinePerItem)
{
    const CommandOutput output = run();
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(QString::fromUtf8(output.out), QStringLiteral("● Vmnetd  Docker · servizio di sistema  1,5 GB  13%\n"
                                                            "○ Mxcl redis  Homebrew · agente (solo tu)  disattivato\n"));
}

TEST_F(StartupCommandTest, FailsWithOneLineWhenTheListCannotBeMade)
{
    root.add(QStringLiteral("/usr/bin/id"), QStringLiteral("nobody\nhere\n"));
    const CommandOutput output = run();
    EXPECT_EQ(output.status, 3);
    EXPECT_TRUE(output.out.isEmpty());
    EXPECT_TRUE(output.err.startsWith("Zoradoza: elenco di avvio non riuscito: "));
    EXPECT_EQ(output.err.count('\n'), 1);
    EXPECT_TRUE(output.err.endsWith('\n'));
}

} // namespace
