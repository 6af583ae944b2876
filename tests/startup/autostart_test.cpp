/*
 * Exercises switching autostart entries off and on, listing them, and working out configuration
 * folders and search paths from environment variables. The AutostartTest cases run on real files
 * in a temporary directory: a shipped entry sits in the system folder, a switch writes to the
 * user's folder, and the tests compare the resulting bytes and a fresh listing. A listed item is a
 * snapshot, so a test has to list again after a switch to see its effect. The last test puts
 * packaged entries through the same switch and has an external validator judge the copies.
 */
#include "app/startup/autostart.h"
#include "app/startup/inventory.h"
#include "tests/startup/printers.h"
#include "tests/support/async.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// A file that cannot be opened reads as empty, just like an empty file, so a test that needs a
// file to be absent checks its existence instead.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using test::writeFile;

// A temporary desktop setup: the user's folder and one system folder.
struct AutostartTest : ::testing::Test
{
    QTemporaryDir home;
    // Empty until SetUp fills it. systemFile() takes the first system folder, so it must not be
    // called before that.
    XdgConfig xdg;
    QString userFile(const QString &name) const { return xdg.configHome + QStringLiteral("/autostart/") + name; }
    QString systemFile(const QString &name) const { return xdg.configDirs[0] + QStringLiteral("/autostart/") + name; }

    // The entry is switched off by its GNOME key alone, and its action group has a Hidden key of
    // its own. An edit or a parser that ignored group boundaries would take that last line for the
    // entry's own state.
    const QByteArray dropbox = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Dropbox\n"
                               "Exec=dropbox start -i\n"
                               "X-GNOME-Autostart-enabled=false\n"
                               "\n"
                               "[Desktop Action quit]\n"
                               "Name=Quit\n"
                               "Hidden=true\n";

    void SetUp() override
    {
        // The user's autostart folder is not created here, so a test can tell whether a switch
        // made it.
        xdg = {.configHome = home.path() + QStringLiteral("/config"), .configDirs = {home.path() + QStringLiteral("/etc/xdg")}};
        writeFile(systemFile(QStringLiteral("dropbox.desktop")), dropbox);
    }

    // Reads the folders anew and returns the first item with this label, which is the file name
    // without its suffix ("dropbox", not the Name "Dropbox"). If there is none, the failure is
    // recorded but the test carries on with a default item.
    StartupItem item(const QString &label)
    {
        for (const StartupItem &listed : readAutostart(xdg, {})) {
            if (listed.label == label)
                return listed;
        }
        ADD_FAILURE() << "not listed: " << label.toStdString();
        return {};
    }
};

TEST_F(AutostartTest, OffWritesAHiddenUserCopyAndOnShowsItAgain)
{
    const StartupItem listed = item(QStringLiteral("dropbox"));
    EXPECT_TRUE(listed.allUsers);
    EXPECT_TRUE(listed.disabled); // the GNOME switch is off

    // Switching on has to undo both ways of being off: the GNOME key is changed in place, and
    // Hidden=false is added at the end of the main group, before the blank line. The action group
    // stays as it was.
    EXPECT_EQ(setAutostartEnabled(xdg, listed, true), std::nullopt);
    EXPECT_EQ(read(userFile(QStringLiteral("dropbox.desktop"))),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Dropbox\n"
              "Exec=dropbox start -i\n"
              "X-GNOME-Autostart-enabled=true\n"
              "Hidden=false\n"
              "\n"
              "[Desktop Action quit]\n"
              "Name=Quit\n"
              "Hidden=true\n");
    // The user's copy now stands in for the system file of the same name, so the item is no longer
    // one for all users and its path has moved.
    const StartupItem on = item(QStringLiteral("dropbox"));
    EXPECT_FALSE(on.disabled);
    EXPECT_FALSE(on.allUsers);
    EXPECT_EQ(on.path, userFile(QStringLiteral("dropbox.desktop")));

    EXPECT_EQ(setAutostartEnabled(xdg, on, false), std::nullopt);
    // The next group's header is part of the search because the action group has a Hidden=true
    // line too; this ties the match to the main group.
    EXPECT_TRUE(read(userFile(QStringLiteral("dropbox.desktop"))).contains("\nHidden=true\n\n[Desktop Action quit]"));
    EXPECT_TRUE(item(QStringLiteral("dropbox")).disabled);

    // The system's file is never touched, and nothing is deleted.
    EXPECT_EQ(read(systemFile(QStringLiteral("dropbox.desktop"))), dropbox);
    EXPECT_EQ(QDir(xdg.configHome + QStringLiteral("/autostart")).entryList(QDir::Files), QStringList{QStringLiteral("dropbox.desktop")});
}

TEST_F(AutostartTest, TheSwitchGoesThroughSetStartupEnabled)
{
    const StartupEnv env{.home = home.path(), .platform = Platform::Linux, .xdg = xdg};
    // The entry already counts as off through its GNOME key, yet asking for off still has to write
    // the user's copy.
    const StartupItem listed = item(QStringLiteral("dropbox"));
    EXPECT_EQ(test::await(setStartupEnabled(env, listed, false)), std::nullopt);
    EXPECT_TRUE(read(userFile(QStringLiteral("dropbox.desktop"))).contains("Hidden=true"));
}

TEST_F(AutostartTest, AUserLinkIsReplacedByACopyNotWrittenThrough)
{
    // The folder must exist first, since making a link does not create its parent. Writing through
    // the link would change the system file for all users.
    ASSERT_TRUE(QDir().mkpath(xdg.configHome + QStringLiteral("/autostart")));
    ASSERT_TRUE(QFile::link(systemFile(QStringLiteral("dropbox.desktop")), userFile(QStringLiteral("dropbox.desktop"))));
    EXPECT_EQ(setAutostartEnabled(xdg, item(QStringLiteral("dropbox")), false), std::nullopt);
    EXPECT_FALSE(QFileInfo(userFile(QStringLiteral("dropbox.desktop"))).isSymLink());
    EXPECT_TRUE(read(userFile(QStringLiteral("dropbox.desktop"))).contains("Hidden=true"));
    EXPECT_EQ(read(systemFile(QStringLiteral("dropbox.desktop"))), dropbox);
}

TEST_F(AutostartTest, AnEntryThatCannotBeReadIsNotWritten)
{
    // No file backs this label, so there is no text to copy.
    const StartupItem gone{.label = QStringLiteral("gone"), .source = StartupSource::autostart};
    EXPECT_EQ(setAutostartEnabled(xdg, gone, false), QStringLiteral("Voce di avvio non leggibile: gone"));
    // The bytes FF and FE cannot occur in UTF-8, so the text cannot be decoded and written back
    // unchanged.
    writeFile(systemFile(QStringLiteral("binary.desktop")), "[Desktop Entry]\nName=\xff\xfe\n");
    const StartupItem binary{.label = QStringLiteral("binary"), .source = StartupSource::autostart};
    EXPECT_EQ(setAutostartEnabled(xdg, binary, false), QStringLiteral("Voce di avvio non leggibile: binary"));
    // The refusal must come before anything is created, the folder included.
    EXPECT_FALSE(QFileInfo::exists(xdg.configHome + QStringLiteral("/autostart")));
}

TEST_F(AutostartTest, EntriesThatAreNotTextFilesAreSkipped)
{
    writeFile(systemFile(QStringLiteral("huge.desktop")), "[Desktop Entry]\nName=Huge\n" + QByteArray(100 * 1024, '#'));
    // E8 opens a three-byte sequence in UTF-8, and the newline after it cannot continue one.
    writeFile(systemFile(QStringLiteral("latin1.desktop")), "[Desktop Entry]\nName=Caff\xe8\n");
    writeFile(systemFile(QStringLiteral("nogroup.desktop")), "Name=Loose\n");
    writeFile(systemFile(QStringLiteral("readme.txt")), "[Desktop Entry]\nName=Text\n");
    QDir().mkpath(systemFile(QStringLiteral("folder.desktop")));
    QStringList labels;
    for (const StartupItem &listed : readAutostart(xdg, {}))
        labels.append(listed.label);
    // The one entry left is itself switched off: a disabled entry is still listed.
    EXPECT_EQ(labels, QStringList{QStringLiteral("dropbox")});
}

TEST(XdgConfigTest, DefaultsAndVariables)
{
    QHash<QString, QString> environment{{QStringLiteral("HOME"), QStringLiteral("/home/ada")},
                                        {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative/ignored")},
                                        {QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg/xdg-ubuntu:relative:/etc/xdg")}};
    // Looks the map up by reference, so the changes made further down are seen by the second call.
    // A variable that is not there gives an empty string.
    const auto variable = [&environment](const char *name) { return environment.value(QString::fromLatin1(name)); };
    XdgConfig xdg = XdgConfig::of(placesFrom(Platform::Linux, variable));
    // A relative path counts as unset, so the home folder's .config is used. In the list below,
    // just the relative part is dropped and the order of the others is kept.
    EXPECT_EQ(xdg.configHome, QStringLiteral("/home/ada/.config"));
    EXPECT_EQ(xdg.configDirs, (QStringList{QStringLiteral("/etc/xdg/xdg-ubuntu"), QStringLiteral("/etc/xdg")}));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/tmp/cfg"));
    environment.remove(QStringLiteral("XDG_CONFIG_DIRS"));
    xdg = XdgConfig::of(placesFrom(Platform::Linux, variable));
    EXPECT_EQ(xdg.configHome, QStringLiteral("/tmp/cfg"));
    EXPECT_EQ(xdg.configDirs, QStringList{QStringLiteral("/etc/xdg")});
}

TEST(DesktopSessionTest, DesktopsAndSearchPathFromTheEnvironment)
{
    test::Environment environment;
    environment.set("XDG_CURRENT_DESKTOP", QStringLiteral("ubuntu:GNOME"));
    // Of the four parts, the relative one and the empty one are dropped. A shell would take an
    // empty part for the current folder.
    environment.set("PATH", QStringLiteral("/usr/local/bin:relative::/usr/bin"));
    DesktopSession session = DesktopSession::fromEnvironment();
    EXPECT_EQ(session.desktops, (QStringList{QStringLiteral("ubuntu"), QStringLiteral("GNOME")}));
    EXPECT_EQ(session.searchPath, (QStringList{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin")}));
    environment.unset("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(DesktopSession::fromEnvironment().desktops.isEmpty());
}

// The freedesktop validator's verdict on a file: its messages, or none when it finds no error.
std::optional<QString> validatorErrors(const QString &file)
{
    // A validator that cannot start also ends up as "did not finish". After a crash the result
    // holds a value even if nothing was printed, so callers must test for a value, not for text.
    QProcess validate;
    validate.start(QStringLiteral("/usr/bin/desktop-file-validate"), {file});
    if (!validate.waitForFinished(30000))
        return QStringLiteral("did not finish");
    if (validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0)
        return std::nullopt;
    return QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
}

// Switching the real entries of Debian's packages off and on again leaves user copies that the
// freedesktop validator accepts and that keep the entry's own rules.
TEST(AutostartSwitch, UserCopiesOfRealEntriesStayValidDesktopFiles)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/desktop-file-validate")).isExecutable())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const QDir fixtures(QStringLiteral(ZORADOZA_FIXTURES "/autostart"));
    int checked = 0;
    for (const QString &file : fixtures.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        // An entry the validator already rejects as shipped (im-launch's single quotes) proves nothing.
        if (validatorErrors(fixtures.filePath(file)))
            continue;
        // A new home for each entry, so no copy from the previous one is found.
        QTemporaryDir home;
        const XdgConfig xdg{.configHome = home.path() + QStringLiteral("/config"), .configDirs = {home.path() + QStringLiteral("/xdg")}};
        QFile original(fixtures.filePath(file));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray text = original.readAll();
        writeFile(xdg.configDirs[0] + QStringLiteral("/autostart/") + file, text);
        const std::optional<DesktopEntry> shipped = parseDesktopEntry(QString::fromUtf8(text));
        ASSERT_TRUE(shipped);
        // Drops the eight characters of ".desktop", which leaves the label the switch finds the
        // file by.
        const StartupItem item{.label = file.chopped(8), .source = StartupSource::autostart};
        const QString copy = xdg.configHome + QStringLiteral("/autostart/") + file;
        // Off comes first and creates the user's copy; on then meets a copy that already exists.
        // Both paths are validated this way.
        for (const bool enable : {false, true}) {
            ASSERT_EQ(setAutostartEnabled(xdg, item, enable), std::nullopt);
            EXPECT_EQ(validatorErrors(copy), std::nullopt);
            const std::optional<DesktopEntry> written = parseDesktopEntry(QString::fromUtf8(read(copy)));
            ASSERT_TRUE(written);
            EXPECT_EQ(written->hidden, !enable);
            // Compared with the shipped entry, not the previous round's copy, so a loss in either
            // round shows.
            EXPECT_EQ(written->exec, shipped->exec);
            EXPECT_EQ(written->onlyShowIn, shipped->onlyShowIn);
            EXPECT_EQ(written->notShowIn, shipped->notShowIn);
            EXPECT_EQ(written->tryExec, shipped->tryExec);
        }
        ++checked;
    }
    // Entries rejected as shipped are not counted. Without this minimum, an empty fixture folder
    // or a validator that rejects everything would pass with nothing checked.
    EXPECT_GE(checked, 10);
}

} // namespace
