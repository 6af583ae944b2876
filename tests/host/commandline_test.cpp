#include "host/commandline.h"
#include "host/display.h"
#include "host/platformservices.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

struct OptionsCase
{
    const char *name;
    QStringList arguments;
    bool hidden = false;
    QString screenshot;
    int readings = 5;
    int tab = 0;
    bool error = false;
};

void PrintTo(const OptionsCase &row, std::ostream *os)
{
    *os << row.name;
}

class WindowOptionsTest : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(WindowOptionsTest, Parses)
{
    const OptionsCase &row = GetParam();
    const CommandLine options = parseCommandLine(QStringList{QStringLiteral("Zoradoza")} + row.arguments);
    EXPECT_EQ(!options.error.isEmpty(), row.error) << options.error.toStdString();
    if (row.error)
        return;
    EXPECT_EQ(options.subcommand, nullptr);
    EXPECT_EQ(options.hidden, row.hidden);
    EXPECT_EQ(options.screenshot, row.screenshot);
    EXPECT_EQ(options.screenshotReadings, row.readings);
    EXPECT_EQ(options.tab, row.tab);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowOptionsTest,
    ::testing::Values(
        OptionsCase{.name = "none"},
        OptionsCase{.name = "hidden", .arguments = {QStringLiteral("--hidden")}, .hidden = true},
        OptionsCase{.name = "screenshot",
                    .arguments = {QStringLiteral("--screenshot"), QStringLiteral("docs/a.png")},
                    .screenshot = QStringLiteral("docs/a.png")},
        OptionsCase{.name = "screenshotAfterThree",
                    .arguments = {QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--readings"),
                                  QStringLiteral("3")},
                    .screenshot = QStringLiteral("a.png"),
                    .readings = 3},
        OptionsCase{.name = "withThePlatform",
                    .arguments = {QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--hidden")},
                    .hidden = true},
        OptionsCase{.name = "startupTabPicture",
                    .arguments = {QStringLiteral("--tab"), QStringLiteral("5"), QStringLiteral("--screenshot"), QStringLiteral("a.png")},
                    .screenshot = QStringLiteral("a.png"),
                    .tab = 5},
        OptionsCase{.name = "tabOfAReport", .arguments = {QStringLiteral("startup"), QStringLiteral("--tab"), QStringLiteral("1")},
                    .error = true},
        OptionsCase{.name = "screenshotOfTheCleanupTab",
                    .arguments = {QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--tab"),
                                  QStringLiteral("4")},
                    .screenshot = QStringLiteral("a.png"),
                    .tab = 4},
        OptionsCase{.name = "lastTab", .arguments = {QStringLiteral("--tab=5")}, .tab = 5},
        OptionsCase{.name = "tabPastTheLast", .arguments = {QStringLiteral("--tab"), QStringLiteral("6")}, .error = true},
        OptionsCase{.name = "negativeTab", .arguments = {QStringLiteral("--tab=-1")}, .error = true},
        OptionsCase{.name = "tabNotANumber", .arguments = {QStringLiteral("--tab"), QStringLiteral("Pulizia")}, .error = true},
        OptionsCase{.name = "tabOfACommand", .arguments = {QStringLiteral("cleanup"), QStringLiteral("--tab"), QStringLiteral("4")},
                    .error = true},
        OptionsCase{.name = "catalogWithoutACommand", .arguments = {QStringLiteral("--catalog"), QStringLiteral("c.json")},
                    .error = true},
        OptionsCase{.name = "catalogOfTheReport",
                    .arguments = {QStringLiteral("report"), QStringLiteral("--catalog"), QStringLiteral("c.json")},
                    .error = true},
        OptionsCase{.name = "screenshotOfTheDiskTab",
                    .arguments = {QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--tab"), QStringLiteral("3")},
                    .screenshot = QStringLiteral("a.png"),
                    .tab = 3},
        OptionsCase{.name = "diskOnATab", .arguments = {QStringLiteral("disk"), QStringLiteral("--tab"), QStringLiteral("3")},
                    .error = true},
        OptionsCase{.name = "screenshotWithoutFile", .arguments = {QStringLiteral("--screenshot")}, .error = true},
        OptionsCase{.name = "zeroReadings", .arguments = {QStringLiteral("--readings"), QStringLiteral("0")}, .error = true},
        OptionsCase{.name = "readingsNotANumber", .arguments = {QStringLiteral("--readings"), QStringLiteral("tre")},
                    .error = true},
        OptionsCase{.name = "hiddenReport", .arguments = {QStringLiteral("report"), QStringLiteral("--hidden")},
                    .error = true},
        OptionsCase{.name = "jsonWithoutACommand", .arguments = {QStringLiteral("--json")}, .error = true},
        OptionsCase{.name = "unknownCommand", .arguments = {QStringLiteral("repor")}, .error = true},
        OptionsCase{.name = "twoCommands", .arguments = {QStringLiteral("report"), QStringLiteral("report")}, .error = true},
        OptionsCase{.name = "unknownOption", .arguments = {QStringLiteral("--hiden")}, .error = true},
        OptionsCase{.name = "badPlatform", .arguments = {QStringLiteral("--platform"), QStringLiteral("windows")},
                    .error = true},
        OptionsCase{.name = "screenshotReport",
                    .arguments = {QStringLiteral("report"), QStringLiteral("--screenshot"), QStringLiteral("a.png")},
                    .error = true},
        OptionsCase{.name = "hiddenWithMetrics",
                    .arguments = {QStringLiteral("--hidden"), QStringLiteral("--metrics-dir"), QStringLiteral("/var/lib/textfile")},
                    .hidden = true},
        OptionsCase{.name = "metricsDirOfACommand",
                    .arguments = {QStringLiteral("metrics"), QStringLiteral("--metrics-dir"), QStringLiteral("/tmp")},
                    .error = true}),
    [](const auto &info) { return std::string(info.param.name); });

// The options every subcommand shares, wherever they stand on the line.
TEST(CommandLine, ASubcommandTakesTheCommonOptions)
{
    struct Row
    {
        QStringList arguments;
        bool json;
        Platform platform;
        QString toolRoot;
    };
    const Row rows[] = {
        {.arguments = {QStringLiteral("report")}, .json = false, .platform = hostPlatform(), .toolRoot = QString()},
        {.arguments = {QStringLiteral("report"), QStringLiteral("--json"), QStringLiteral("--platform"),
                       QStringLiteral("macos"), QStringLiteral("--tool-root"), QStringLiteral("/tmp/mac")},
         .json = true,
         .platform = Platform::Mac,
         .toolRoot = QStringLiteral("/tmp/mac")},
        {.arguments = {QStringLiteral("--platform=linux"), QStringLiteral("--tool-root=/r"), QStringLiteral("report"),
                       QStringLiteral("--json")},
         .json = true,
         .platform = Platform::Linux,
         .toolRoot = QStringLiteral("/r")},
    };
    for (const Row &row : rows) {
        const CommandLine options = parseCommandLine(QStringList{QStringLiteral("Zoradoza")} + row.arguments);
        ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        ASSERT_NE(options.subcommand, nullptr);
        EXPECT_EQ(options.subcommand->name, QStringLiteral("report"));
        EXPECT_EQ(options.json, row.json);
        EXPECT_EQ(options.platform, row.platform);
        EXPECT_EQ(options.toolRoot, row.toolRoot);
    }
}

TEST(CommandLine, CleanupTakesItsCatalogBesideTheCommonOptions)
{
    const CommandLine options = parseCommandLine({QStringLiteral("Zoradoza"), QStringLiteral("--catalog"),
                                                  QStringLiteral("/tmp/my catalog.json"), QStringLiteral("cleanup"),
                                                  QStringLiteral("--json"), QStringLiteral("--platform=macos"),
                                                  QStringLiteral("--tool-root"), QStringLiteral("/tmp/mac")});
    ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    ASSERT_NE(options.subcommand, nullptr);
    EXPECT_EQ(options.subcommand->name, QStringLiteral("cleanup"));
    EXPECT_EQ(options.catalog, QStringLiteral("/tmp/my catalog.json"));
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.platform, Platform::Mac);
    EXPECT_EQ(options.toolRoot, QStringLiteral("/tmp/mac"));
}

TEST(CommandLine, HelpListsEverySubcommand)
{
    const CommandLine options = parseCommandLine({QStringLiteral("Zoradoza"), QStringLiteral("--help")});
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.error.isEmpty());
    for (const Subcommand &subcommand : subcommands()) {
        EXPECT_TRUE(options.usage.contains(subcommand.name)) << subcommand.name.toStdString();
        EXPECT_TRUE(options.usage.contains(QString::fromUtf8(subcommand.description))) << subcommand.name.toStdString();
    }
    for (const char *option :
         {"--json", "--platform", "--tool-root", "--catalog", "--hidden", "--screenshot", "--readings", "--tab", "--metrics-dir"})
        EXPECT_TRUE(options.usage.contains(QLatin1String(option))) << option;
}

// Only a subcommand with a list of arguments takes one, and only one from its list.
TEST(CommandLine, ASubcommandArgumentMustBeOneOfItsOwn)
{
    struct Row
    {
        QStringList arguments;
        QString argument;
        bool error = false;
    };
    const Row rows[] = {
        {.arguments = {QStringLiteral("start-at-login")}},
        {.arguments = {QStringLiteral("start-at-login"), QStringLiteral("on")}, .argument = QStringLiteral("on")},
        {.arguments = {QStringLiteral("--json"), QStringLiteral("start-at-login"), QStringLiteral("off")}, .argument = QStringLiteral("off")},
        {.arguments = {QStringLiteral("start-at-login"), QStringLiteral("ON")}, .error = true},
        {.arguments = {QStringLiteral("start-at-login"), QStringLiteral("on"), QStringLiteral("off")}, .error = true},
        {.arguments = {QStringLiteral("report"), QStringLiteral("on")}, .error = true},
        {.arguments = {QStringLiteral("metrics"), QStringLiteral("off")}, .error = true},
    };
    for (const Row &row : rows) {
        const CommandLine options = parseCommandLine(QStringList{QStringLiteral("Zoradoza")} + row.arguments);
        EXPECT_EQ(!options.error.isEmpty(), row.error) << row.arguments.join(u' ').toStdString() << ": " << options.error.toStdString();
        if (!row.error) {
            EXPECT_EQ(options.argument, row.argument) << row.arguments.join(u' ').toStdString();
        }
    }
}

TEST(HasDisplay, NeedsAnX11OrWaylandDisplayOrAChosenQtPlatform)
{
    struct Row
    {
        DisplayEnvironment environment;
        bool expected;
    };
    const Row rows[] = {
        {.environment = {}, .expected = false},
        {.environment = {.display = QStringLiteral(":0")}, .expected = true},
        {.environment = {.waylandDisplay = QStringLiteral("wayland-0")}, .expected = true},
        {.environment = {.qpaPlatform = QStringLiteral("offscreen")}, .expected = true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(hasDisplay(row.environment), row.expected)
            << row.environment.display.toStdString() << '|' << row.environment.waylandDisplay.toStdString() << '|'
            << row.environment.qpaPlatform.toStdString();
}

struct OpenCase
{
    QString text;
    std::optional<QUrl> launched;
};

TEST(DesktopUrlOpener, HandsOnlyWebAddressesAndLocalPathsToTheDesktop)
{
    const OpenCase cases[] = {
        {.text = QStringLiteral("https://brenvald.com/zoradoza"), .launched = QUrl(QStringLiteral("https://brenvald.com/zoradoza"))},
        {.text = QStringLiteral("http://example.com/a?b=c"), .launched = QUrl(QStringLiteral("http://example.com/a?b=c"))},
        {.text = QStringLiteral("/home/anna/Progetti con spazi"),
         .launched = QUrl::fromLocalFile(QStringLiteral("/home/anna/Progetti con spazi"))},
        {.text = QStringLiteral("file:///home/anna/Progetti"), .launched = QUrl(QStringLiteral("file:///home/anna/Progetti"))},
        {.text = QStringLiteral("javascript:alert(1)")},
        {.text = QStringLiteral("smb://server/share")},
        {.text = QStringLiteral("ftp://example.com/file")},
        {.text = QStringLiteral("https://")},
        {.text = QStringLiteral("Progetti/relativo")},
        {.text = QString()},
    };
    for (const OpenCase &row : cases) {
        std::optional<QUrl> launched;
        DesktopUrlOpener opener([&launched](const QUrl &url) {
            launched = url;
            return true;
        });
        opener.open(row.text);
        EXPECT_EQ(launched, row.launched) << row.text.toStdString();
    }
}

} // namespace
} // namespace zoradoza
