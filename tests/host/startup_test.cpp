#include "tests/host/program.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zoradoza::test::Outcome;
using zoradoza::test::runProgram;
using zoradoza::test::writeFile;

// `Zoradoza startup` run as a user runs it, replaying a machine through a tool root without
// systemctl, as in a container. The replayed machine's desktop setup lies under the root at its
// HOME and XDG folders: a running entry of the user's, a switched-off one, one for all users and
// the desktop's own keyring, which is left out.
struct StartupCommand : ::testing::Test
{
    QTemporaryDir home;
    QTemporaryDir tools;
    QProcess running;
    QString sleeperPath;

    // Where a file of the replayed home is.
    QString replayed(const QString &name) const { return tools.path() + home.filePath(name); }

    void SetUp() override
    {
        // A program of its own path, so that no other sleep running on the machine is taken for it.
        sleeperPath = home.filePath(QStringLiteral("bin/sleeper"));
        QDir().mkpath(home.filePath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/sleep"), sleeperPath));
        writeFile(replayed(QStringLiteral(".config/autostart/sleeper.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Sleeper\nName[it]=Dormiglione\nExec=" + sleeperPath.toUtf8() + " 120\n");
        writeFile(replayed(QStringLiteral(".config/autostart/vendor-updater.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Updater\nExec=/opt/vendor/updater --quiet\nHidden=true\n");
        writeFile(replayed(QStringLiteral("xdg/autostart/syncthing.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Sync\nExec=syncthing serve\n");
        writeFile(replayed(QStringLiteral("xdg/autostart/gnome-keyring-ssh.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Keyring\nExec=/usr/bin/gnome-keyring-daemon\n");
        // This machine's own entry at the same HOME is not the replayed machine's.
        writeFile(home.filePath(QStringLiteral(".config/autostart/this-machine.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Here\nExec=/usr/bin/true\n");
        // The entry's program, running: the list shows its pid and usage.
        running.start(sleeperPath, {QStringLiteral("120")});
        ASSERT_TRUE(running.waitForStarted());
    }

    void TearDown() override
    {
        running.kill();
        running.waitForFinished();
    }

    // Runs `startup` with `args` under the locale `lang`.
    Outcome startup(const QStringList &args, const QString &lang = QStringLiteral("C.UTF-8"))
    {
        QProcessEnvironment environment = zoradoza::test::programEnvironment();
        environment.insert(QStringLiteral("LANG"), lang);
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("xdg")));
        return runProgram(QStringList{QStringLiteral("startup")} + args, environment);
    }
};

// The names are the entries' own for the user's locale; a file name ("sleeper.desktop") names no
// vendor.
TEST_F(StartupCommand, TextListsTheDesktopSetupOneLinePerItem)
{
    const Outcome run = startup({QStringLiteral("--platform"), QStringLiteral("linux"), QStringLiteral("--tool-root"), tools.path()},
                                QStringLiteral("it_IT.UTF-8"));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    // The usage of a running process varies; its form does not.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("● Dormiglione  agente (solo tu)  "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u'%')) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("○ Updater  agente (solo tu)  disattivato"),
                                         QStringLiteral("○ Sync  agente (tutti gli utenti)"), QString()}));

    const Outcome english = startup({QStringLiteral("--platform"), QStringLiteral("linux"), QStringLiteral("--tool-root"), tools.path()},
                                    QStringLiteral("en_US.UTF-8"));
    EXPECT_TRUE(english.out.startsWith("● Sleeper  agent (only you)  ")) << english.out.toStdString();
}

// Scripts read the same names whatever the user's locale: the entries' own Name.
TEST_F(StartupCommand, JsonNamesAreTheSameInEveryLocale)
{
    const QStringList args{QStringLiteral("--json"), QStringLiteral("--platform"), QStringLiteral("linux"),
                           QStringLiteral("--tool-root"), tools.path()};
    const Outcome italian = startup(args, QStringLiteral("it_IT.UTF-8"));
    const QJsonArray items = QJsonDocument::fromJson(italian.out).object().value(QStringLiteral("items")).toArray();
    ASSERT_FALSE(items.isEmpty()) << italian.out.toStdString();
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Sleeper"));
    const Outcome english = startup(args, QStringLiteral("en_US.UTF-8"));
    EXPECT_EQ(QJsonDocument::fromJson(english.out).object().value(QStringLiteral("items")).toArray().size(), items.size());
    EXPECT_EQ(QJsonDocument::fromJson(english.out).object().value(QStringLiteral("items")).toArray()[0].toObject().value(
                  QStringLiteral("name")),
              QStringLiteral("Sleeper"));
}

TEST_F(StartupCommand, JsonGivesEveryFieldInOrder)
{
    const Outcome run = startup({QStringLiteral("--json"), QStringLiteral("--tool-root"), tools.path()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray items = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 3) << run.out.toStdString();
    const QJsonObject sleeper = items[0].toObject();
    EXPECT_EQ(sleeper.keys().size(), 10);
    EXPECT_EQ(sleeper.value(QStringLiteral("label")).toString(), QStringLiteral("sleeper"));
    EXPECT_EQ(sleeper.value(QStringLiteral("path")).toString(), replayed(QStringLiteral(".config/autostart/sleeper.desktop")));
    EXPECT_EQ(sleeper.value(QStringLiteral("program")).toString(), sleeperPath);
    EXPECT_EQ(sleeper.value(QStringLiteral("kind")).toString(), QStringLiteral("agent"));
    EXPECT_EQ(sleeper.value(QStringLiteral("pid")).toInteger(), running.processId());
    EXPECT_GT(sleeper.value(QStringLiteral("mem")).toInteger(), 0);
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("disabled")).toBool(), true);
    EXPECT_EQ(items[2].toObject().value(QStringLiteral("label")).toString(), QStringLiteral("syncthing"));
    // The order of the fields is the documented one.
    const QByteArray first = run.out.mid(run.out.indexOf("{", 1), run.out.indexOf("}") - run.out.indexOf("{", 1));
    QStringList order;
    for (const QByteArray &line : first.split('\n')) {
        const int quote = line.indexOf('"');
        if (quote >= 0)
            order.append(QString::fromUtf8(line.mid(quote + 1, line.indexOf('"', quote + 1) - quote - 1)));
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("label"), QStringLiteral("name"), QStringLiteral("vendor"), QStringLiteral("path"),
                                  QStringLiteral("program"), QStringLiteral("kind"), QStringLiteral("disabled"), QStringLiteral("pid"),
                                  QStringLiteral("mem"), QStringLiteral("cpu")}));
}

TEST_F(StartupCommand, AMacWhoseUserIdIsNoNumberFailsWithOneLine)
{
    zoradoza::test::ToolRoot root;
    root.add(QStringLiteral("/usr/bin/top"), QStringLiteral("PID    MEM\n"));
    root.add(QStringLiteral("/usr/bin/id"), QStringLiteral("nobody\n"));
    const Outcome run = startup({QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), root.path()});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("Zoradoza: elenco di avvio non riuscito: ")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
}

} // namespace
