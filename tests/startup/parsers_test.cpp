#include "app/platform/runner.h"
#include "app/startup/autostart.h"
#include "app/startup/launchd.h"
#include "app/startup/systemd.h"
#include "tests/startup/printers.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

TEST(LaunchctlList, MapsRunningJobsOnly)
{
    const QString text = QStringLiteral("PID\tStatus\tLabel\n"
                                        "-\t0\tcom.apple.SafariHistoryServiceAgent\n"
                                        "312\t0\tcom.example.agent\n"
                                        "-\t78\tcom.docker.helper\n"
                                        "1234\t-9\tus.zoom.agent\n"
                                        "77\t0\tlabel with spaces\n"
                                        "88 0 com.spaces.not.tabs\n"
                                        "99\t0\tcom.trailing\t\n");
    const LabelPids expected{{QStringLiteral("com.example.agent"), 312}, {QStringLiteral("us.zoom.agent"), 1234}};
    EXPECT_EQ(parseLaunchctlList(text), expected);
    EXPECT_TRUE(parseLaunchctlList(u"").isEmpty());
}

TEST(LaunchctlPrint, ReadsTheServicesBlockOnly)
{
    const QString text = QStringLiteral("system = {\n"
                                        "\ttype = system\n"
                                        "\t      555      -     com.before.block\n"
                                        "\tservices = {\n"
                                        "\t\t        0      -     com.apple.xartstorageremoted\n"
                                        "\t\t      152      -     com.docker.vmnetd\n"
                                        "\t\t      411     -9     com.example.daemon  \n"
                                        "\t\t        0     78     us.zoom.ZoomDaemon\n"
                                        "\t\tgarbage line\n"
                                        "\t}\n"
                                        "\n"
                                        "\tunmanaged processes = {\n"
                                        "\t\t      999      -     com.after.block\n"
                                        "\t}\n"
                                        "}\n");
    const LabelPids expected{{QStringLiteral("com.docker.vmnetd"), 152}, {QStringLiteral("com.example.daemon"), 411}};
    EXPECT_EQ(parseLaunchctlPrint(text), expected);
}

TEST(LaunchctlPrint, WithoutABlockIsEmptyAndAnUnclosedBlockIsReadToTheEnd)
{
    EXPECT_TRUE(parseLaunchctlPrint(u"system = {\n\t\t      152      -     com.docker.vmnetd\n}\n").isEmpty());
    const QString cut = QStringLiteral("\tservices = {\n\t\t      152      -     com.docker.vmnetd\n\t\t      153      -     com.cut");
    const LabelPids expected{{QStringLiteral("com.docker.vmnetd"), 152}, {QStringLiteral("com.cut"), 153}};
    EXPECT_EQ(parseLaunchctlPrint(cut), expected);
}

TEST(PrintDisabled, DisabledOrTrueMarksALabel)
{
    const QString text = QStringLiteral("disabled services = {\n"
                                        "\t\"com.docker.helper\" => disabled\n"
                                        "\t\"com.example.on\" => enabled\n"
                                        "\t\"org.old.style\" => true\n"
                                        "\t\"org.new.style\" => false\n"
                                        "}\n");
    const QSet<QString> expected{QStringLiteral("com.docker.helper"), QStringLiteral("org.old.style")};
    EXPECT_EQ(parseDisabled(text), expected);
}

// launchctl's output as people captured it on real Macs (tests/fixtures/launchctl/real/SOURCES).
TEST(LaunchctlRealCaptures, ListPrintAndPrintDisabled)
{
    const auto capture = [](const char *name) { return test::fixture(QStringLiteral("launchctl/real/") + QString::fromUtf8(name)); };

    const LabelPids running = parseLaunchctlList(capture("list-lunchy-go-7.txt"));
    EXPECT_EQ(running.size(), 9);
    EXPECT_EQ(running.value(QStringLiteral("com.apple.Finder")), 279);
    EXPECT_EQ(running.value(QStringLiteral("com.apple.mdworker.shared.04000000-0000-0000-0000-000000000000")), 399);
    EXPECT_FALSE(running.contains(QStringLiteral("com.apple.quicklook")));
    EXPECT_EQ(parseLaunchctlList(capture("list-launchrocket-58.txt")),
              (LabelPids{{QStringLiteral("homebrew.mxcl.postgresql"), 42215}}));

    const QString block = QStringLiteral("\tservices = {\n") + capture("print-system-debloat-10.txt") + QStringLiteral("\t}\n");
    EXPECT_EQ(parseLaunchctlPrint(block), (LabelPids{{QStringLiteral("com.apple.modelcatalogd"), 9682},
                                                     {QStringLiteral("com.apple.audioanalyticsd"), 10001}}));

    // The older "=> true" form; the login item associations below the list name no disabled job.
    const QSet<QString> disabled = parseDisabled(capture("print-disabled-ninehills-85.txt"));
    EXPECT_EQ(disabled.size(), 11);
    EXPECT_TRUE(disabled.contains(QStringLiteral("5A4RE8SF68.com.tencent.xinWeChat.IPCHelper")));
    EXPECT_TRUE(disabled.contains(QStringLiteral("io.tailscale.ipn.macos.login-item-helper")));
    EXPECT_FALSE(disabled.contains(QStringLiteral("com.docker.helper")));
}

TEST(PlistJson, ADictionaryOrNothing)
{
    const auto content = parsePlistJson(QStringLiteral(R"({"Label":"com.example.agent","ProgramArguments":["/bin/x","-d"],"RunAtLoad":true})"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->value(QStringLiteral("Label")).toString(), QStringLiteral("com.example.agent"));
    EXPECT_EQ(content->value(QStringLiteral("ProgramArguments")).toStringList(), (QStringList{QStringLiteral("/bin/x"), QStringLiteral("-d")}));
    // A property list whose root is an array, plutil's refusal, and nothing at all.
    for (const char *text : {R"(["a"])", "plutil: Property List error: Unexpected character", ""})
        EXPECT_FALSE(parsePlistJson(QString::fromUtf8(text))) << text;
}

TEST(UnitFiles, ServiceRowsWithoutTemplatesOrUnsafeNames)
{
    const QString text = QStringLiteral("UNIT FILE                 STATE    VENDOR PRESET\n"
                                        "docker.service            enabled  enabled\n"
                                        "getty@.service            enabled  enabled\n"
                                        "postgresql@14-main.service disabled enabled\n"
                                        "ssh.socket                enabled  enabled\n"
                                        "bad;name.service          enabled  enabled\n"
                                        "  ollama.service disabled\n"
                                        "\n"
                                        "3 unit files listed.\n");
    const QList<UnitFile> expected{
        {.name = QStringLiteral("docker.service"), .state = QStringLiteral("enabled"), .preset = QStringLiteral("enabled")},
        {.name = QStringLiteral("postgresql@14-main.service"), .state = QStringLiteral("disabled"), .preset = QStringLiteral("enabled")},
        {.name = QStringLiteral("ollama.service"), .state = QStringLiteral("disabled")}};
    EXPECT_EQ(parseUnitFiles(text), expected);
}

// The units of a real machine: a disabled unit is listed only when the distribution enables
// it (someone switched it off), never when it ships off.
TEST(UnitFiles, ARealListingWithItsVendorPresets)
{
    QFile file(QStringLiteral(ZORADOZA_FIXTURES "/systemd/list-unit-files.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, bool> listed;
    for (const UnitFile &unit : parseUnitFiles(QString::fromUtf8(file.readAll())))
        listed.insert(unit.name, startsAtBoot(unit));
    const std::pair<const char16_t *, bool> cases[] = {
        {u"docker.service", true},          // enabled enabled
        {u"postgresql.service", true},      // enabled enabled
        {u"nftables.service", true},        // disabled enabled
        {u"ipmievd.service", true},         // disabled enabled
        {u"debug-shell.service", false},    // disabled disabled
        {u"console-getty.service", false},  // disabled disabled
        {u"systemd-time-wait-sync.service", false},
    };
    for (const auto &[unit, starts] : cases) {
        ASSERT_TRUE(listed.contains(QString::fromUtf16(unit))) << QString::fromUtf16(unit).toStdString();
        EXPECT_EQ(listed.value(QString::fromUtf16(unit)), starts) << QString::fromUtf16(unit).toStdString();
    }
    // Templates cannot run by themselves.
    EXPECT_FALSE(listed.contains(QStringLiteral("postgresql@.service")));
    EXPECT_EQ(listed.size(), 24);
    // Without a preset column (an old systemd), a disabled unit is not known to be wanted.
    EXPECT_FALSE(startsAtBoot({.name = QStringLiteral("x.service"), .state = QStringLiteral("disabled")}));
    EXPECT_TRUE(startsAtBoot({.name = QStringLiteral("x.service"), .state = QStringLiteral("enabled")}));
}

// The listing the code runs, on this machine's own systemctl: its rows carry the preset column
// the choice above reads.
TEST(UnitFiles, ThisMachinesSystemctlGivesThePresetColumn)
{
    const QString systemctl = QStringLiteral("/usr/bin/systemctl");
    if (!QFileInfo(systemctl).isExecutable())
        GTEST_SKIP() << "no systemctl on this machine";
    const ToolResult result = test::await(Runner().run(systemctl, unitListArguments()));
    if (result.exitCode != 0)
        GTEST_SKIP() << "systemctl cannot list unit files here: " << result.err.toStdString();
    const QList<UnitFile> units = parseUnitFiles(result.out);
    ASSERT_FALSE(units.isEmpty()) << result.out.toStdString();
    for (const UnitFile &unit : units) {
        EXPECT_TRUE(unit.state == u"enabled" || unit.state == u"disabled") << unit.name.toStdString();
        EXPECT_FALSE(unit.preset.isEmpty()) << unit.name.toStdString();
    }
}

TEST(UnitDetails, OneRecordPerBlock)
{
    const QString text = QStringLiteral(
        "Id=docker.service\n"
        "Description=Docker Application Container Engine\n"
        "FragmentPath=/lib/systemd/system/docker.service\n"
        "ExecStart={ path=/usr/bin/dockerd ; argv[]=/usr/bin/dockerd -H fd:// ; ignore_errors=no ; start_time=[n/a] }\n"
        "MainPID=1234\n"
        "UnitFileState=enabled\n"
        "MemoryCurrent=73400320\n"
        "\n"
        "Id=ollama.service\n"
        "Description=Ollama Service\n"
        "MainPID=0\n"
        "UnitFileState=disabled\n"
        "MemoryCurrent=[not set]\n"
        "\n"
        "Description=a block without Id\n"
        "\n"
        "Id=nomem.service\n"
        "MemoryCurrent=18446744073709551615\n"
        "MainPID=garbage\n"
        "Id=glued.service\n");
    const QList<UnitDetails> expected{
        {.id = QStringLiteral("docker.service"), .description = QStringLiteral("Docker Application Container Engine"),
         .fragmentPath = QStringLiteral("/lib/systemd/system/docker.service"), .program = QStringLiteral("/usr/bin/dockerd"),
         .mainPid = 1234, .unitFileState = QStringLiteral("enabled"), .memoryCurrent = 73400320},
        {.id = QStringLiteral("ollama.service"), .description = QStringLiteral("Ollama Service"),
         .unitFileState = QStringLiteral("disabled")},
        {.id = QStringLiteral("nomem.service")},
        {.id = QStringLiteral("glued.service")},
    };
    EXPECT_EQ(parseUnitDetails(text), expected);
}

struct DesktopCase
{
    const char16_t *text;
    std::optional<DesktopEntry> expected;
};

TEST(DesktopEntries, KeysOfTheDesktopEntryGroup)
{
    const DesktopCase cases[] = {
        {u"[Desktop Entry]\nType=Application\nName=Dropbox\nExec=dropbox -i\n",
         DesktopEntry{.name = QStringLiteral("Dropbox"), .exec = QStringLiteral("dropbox -i")}},
        // Without a locale, the plain name, whatever translations the entry carries.
        {u"[Desktop Entry]\nName=Slack\nName[it]=Slack italiano\nName[de]=Slack deutsch\nExec=/usr/bin/slack\n",
         DesktopEntry{.name = QStringLiteral("Slack"), .exec = QStringLiteral("/usr/bin/slack")}},
        {u"# comment\n[Desktop Entry]\n Hidden = true \nExec=x\n",
         DesktopEntry{.exec = QStringLiteral("x"), .hidden = true}},
        {u"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\nHidden=false\n", DesktopEntry{.gnomeEnabled = false}},
        // Keys of another group never count.
        {u"[Desktop Entry]\nName=Main\n[Desktop Action quit]\nName=Quit\nExec=quit\nHidden=true\n",
         DesktopEntry{.name = QStringLiteral("Main")}},
        {u"Name=No group\nExec=x\n", std::nullopt},
        {u"", std::nullopt},
    };
    for (const DesktopCase &row : cases) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        const auto entry = parseDesktopEntry(QString::fromUtf16(row.text));
        ASSERT_EQ(entry.has_value(), row.expected.has_value());
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, row.expected->name);
        EXPECT_EQ(entry->exec, row.expected->exec);
        EXPECT_EQ(entry->hidden, row.expected->hidden);
        EXPECT_EQ(entry->gnomeEnabled, row.expected->gnomeEnabled);
    }
}

// The name for the user's locale, as desktops pick it: lang_COUNTRY@MODIFIER, lang_COUNTRY,
// lang@MODIFIER, lang, then the plain Name; the encoding never counts.
TEST(DesktopEntries, NameFollowsTheUsersLocale)
{
    const char16_t entry[] = u"[Desktop Entry]\nName=Notes\nName[it]=Appunti\nName[de]=Notizen\nName[de_AT]=Notizen (AT)\n"
                             u"Name[sr@latin]=Beleske\nName[sr_RS@latin]=Beleske (RS)\nName[pt_BR]=Notas\nName[fr]=\nExec=notes\n";
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"it_IT.UTF-8", u"Appunti"},
        {u"de_DE.UTF-8", u"Notizen"},
        {u"de_AT.UTF-8", u"Notizen (AT)"},
        {u"de_AT", u"Notizen (AT)"},
        {u"de", u"Notizen"},
        {u"sr_RS.UTF-8@latin", u"Beleske (RS)"},
        {u"sr_ME@latin", u"Beleske"},
        {u"pt_PT.UTF-8", u"Notes"},
        {u"pt_BR.UTF-8", u"Notas"},
        {u"en_US.UTF-8", u"Notes"},
        {u"fr_FR.UTF-8", u"Notes"}, // an empty translation is none
        {u"C.UTF-8", u"Notes"},
        {u"POSIX", u"Notes"},
        {u"", u"Notes"},
    };
    for (const auto &[locale, name] : cases) {
        const auto parsed = parseDesktopEntry(QString::fromUtf16(entry), QString::fromUtf16(locale));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->name, QString::fromUtf16(name)) << QString::fromUtf16(locale).toStdString();
    }
}

TEST(DesktopEntries, ProgramIsTheFirstWordOfExec)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"dropbox start -i", u"dropbox"},
        {u"  /opt/app/bin/app --hidden %U", u"/opt/app/bin/app"},
        {u"\"/opt/My App/app\" --tray", u"/opt/My App/app"},
        {u"\"/opt/quote\\\"d/app\"", u"/opt/quote\"d/app"},
        {u"single", u"single"},
        {u"", u""},
    };
    for (const auto &[exec, program] : cases)
        EXPECT_EQ(execProgram(QString::fromUtf16(exec)), QString::fromUtf16(program));
}

} // namespace
