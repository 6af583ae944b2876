#include "app/startup/autostart.h"
#include "tests/host/program.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::Outcome;

// `Zoradoza start-at-login` as a user runs it, with the desktop's configuration in a temporary
// folder.
struct StartAtLogin : ::testing::Test
{
    QTemporaryDir root;
    QString config = root.filePath(QStringLiteral("config"));
    QString entry = config + QStringLiteral("/autostart/com.brenvald.Zoradoza.desktop");

    Outcome run(const QStringList &args) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        return test::runProgram(QStringList{QStringLiteral("start-at-login")} + args, environment);
    }
};

TEST_F(StartAtLogin, SwitchesTheAutostartEntryOfTheRunningProgram)
{
    Outcome outcome = run({});
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, "off\n");

    outcome = run({QStringLiteral("on")});
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, "on\n");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<DesktopEntry> written = parseDesktopEntry(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(written);
    // The program that runs now, by its real path, started with its window hidden.
    const QString program = QFileInfo(QStringLiteral(ZORADOZA_BINARY)).canonicalFilePath();
    EXPECT_EQ(written->exec, u'"' + program + QStringLiteral("\" --hidden"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry});
        validate.waitForFinished(30000);
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_TRUE(validate.readAll().isEmpty());
    }

    EXPECT_EQ(run({}).out, "on\n");
    outcome = run({QStringLiteral("--json")});
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(outcome.out).object().value(QStringLiteral("startAtLogin")), QJsonValue(true));

    outcome = run({QStringLiteral("off"), QStringLiteral("--json")});
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(outcome.out).object().value(QStringLiteral("startAtLogin")), QJsonValue(false));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(QDir(config + QStringLiteral("/autostart")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(StartAtLogin, AFolderThatCannotHoldTheEntryExitsThreeWithOneLine)
{
    test::writeFile(config + QStringLiteral("/autostart"), "a file, not a folder");
    const Outcome outcome = run({QStringLiteral("on")});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QByteArray(config.toUtf8() + "/autostart"))) << outcome.err.toStdString();
}

TEST_F(StartAtLogin, OnlyOnOrOff)
{
    const Outcome outcome = run({QStringLiteral("maybe")});
    EXPECT_EQ(outcome.status, 64);
    EXPECT_TRUE(outcome.err.startsWith("Zoradoza: start-at-login vuole on o off, non maybe\n")) << outcome.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(config));
}

} // namespace
} // namespace zoradoza
