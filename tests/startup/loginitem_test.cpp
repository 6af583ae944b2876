#include "app/platform/error.h"
#include "app/startup/autostart.h"
#include "app/startup/loginitem.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

const QString id = QStringLiteral("com.brenvald.Zoradoza");

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// desktop-file-validate's verdict on a file: its output, empty when the file is valid; none when
// the validator is not installed.
std::optional<QString> validate(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {path});
    process.waitForFinished(30000);
    const QString output = QString::fromUtf8(process.readAll());
    return process.exitCode() == 0 ? output : QStringLiteral("exit %1: ").arg(process.exitCode()) + output;
}

TEST(DesktopExecArgument, QuotedAndEscapedAsTheFileStoresIt)
{
    const struct
    {
        QString program;
        QString value;
    } rows[] = {
        {QStringLiteral("/usr/bin/zoradoza"), QStringLiteral("\"/usr/bin/zoradoza\"")},
        {QStringLiteral("/opt/My Apps/zoradoza"), QStringLiteral("\"/opt/My Apps/zoradoza\"")},
        // Inside the quotes '"', '`', '$' and '\' take a backslash; the file then doubles every
        // backslash, so a literal backslash is four.
        {QStringLiteral("/a\"b"), QStringLiteral("\"/a\\\\\"b\"")},
        {QStringLiteral("/a$HOME`x`"), QStringLiteral("\"/a\\\\$HOME\\\\`x\\\\`\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        // A lone % would start a field code.
        {QStringLiteral("/100%/z"), QStringLiteral("\"/100%%/z\"")},
        {QStringLiteral("/a\tb"), QStringLiteral("\"/a\\tb\"")},
        {QStringLiteral("/perché/zoradoza"), QStringLiteral("\"/perché/zoradoza\"")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(desktopExecArgument(row.program), row.value) << row.program.toStdString();
}

// The entry written for programs in awkward places passes the desktop's own validator.
TEST(LoginEntry, ValidForTheDesktopWhereverTheProgramIs)
{
    QTemporaryDir dir;
    for (const QString &program : {QStringLiteral("/usr/bin/zoradoza"), QStringLiteral("/home/u/My Apps/zoradoza"),
                                   QStringLiteral("/home/u/\"quoted\"/$x/`y`/100%/zoradoza"), QStringLiteral("/home/u/back\\slash/zoradoza"),
                                   QStringLiteral("/home/u/perché/zoradoza")}) {
        const QString path = dir.path() + u'/' + id + QStringLiteral(".desktop");
        test::writeFile(path, loginEntryText(program, id).toUtf8());
        const std::optional<QString> problems = validate(path);
        if (!problems)
            GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils, installed by scripts/setup.sh)";
        EXPECT_TRUE(problems->isEmpty()) << program.toStdString() << ": " << problems->toStdString();
    }
}

TEST(LoginEntry, StartsTheProgramHidden)
{
    const std::optional<DesktopEntry> entry = parseDesktopEntry(loginEntryText(QStringLiteral("/opt/My Apps/zoradoza"), id));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, u"\"/opt/My Apps/zoradoza\" --hidden");
    EXPECT_EQ(execProgram(entry->exec), u"/opt/My Apps/zoradoza");
    EXPECT_FALSE(entry->hidden);
    EXPECT_TRUE(entry->gnomeEnabled);
}

class XdgLoginItemTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QString configHome = home.path() + QStringLiteral("/config");
    XdgLoginItem item{configHome, id, QStringLiteral("/usr/bin/zoradoza")};
    QString entry = configHome + QStringLiteral("/autostart/com.brenvald.Zoradoza.desktop");
};

TEST_F(XdgLoginItemTest, OnWritesTheEntryOffRemovesIt)
{
    EXPECT_EQ(item.path(), entry);
    EXPECT_FALSE(item.enabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(readAll(entry), loginEntryText(QStringLiteral("/usr/bin/zoradoza"), id));
    // The app's own startup list shows it like any other entry.
    const QList<StartupItem> listed = readAutostart({.configHome = configHome}, {});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].program, u"/usr/bin/zoradoza");
    EXPECT_FALSE(listed[0].disabled);

    item.setEnabled(true); // twice on is still one entry
    EXPECT_EQ(QDir(configHome + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden), QStringList{id + QStringLiteral(".desktop")});
    item.setEnabled(false);
    EXPECT_FALSE(item.enabled());
    EXPECT_FALSE(QFileInfo::exists(entry));
    item.setEnabled(false); // off when already off is not an error
}

TEST_F(XdgLoginItemTest, OffLeavesOtherEntriesAlone)
{
    const QString other = configHome + QStringLiteral("/autostart/other.desktop");
    test::writeFile(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    item.setEnabled(true);
    item.setEnabled(false);
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(XdgLoginItemTest, AnEntrySwitchedOffInTheStartupListCountsAsOff)
{
    item.setEnabled(true);
    const QList<StartupItem> listed = readAutostart({.configHome = configHome}, {});
    ASSERT_EQ(listed.size(), 1);
    ASSERT_EQ(setAutostartEnabled({.configHome = configHome}, listed[0], false), std::nullopt);
    EXPECT_FALSE(item.enabled());
    // Switching on again from the menu writes the entry afresh.
    item.setEnabled(true);
    EXPECT_TRUE(item.enabled());
}

TEST_F(XdgLoginItemTest, AFileWhereTheFolderShouldBeFailsNamingIt)
{
    test::writeFile(configHome + QStringLiteral("/autostart"), "not a folder");
    try {
        item.setEnabled(true);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(configHome + QStringLiteral("/autostart"))) << error.message().toStdString();
    }
    EXPECT_FALSE(item.enabled());
}

} // namespace
