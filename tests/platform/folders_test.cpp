#include "app/platform/folders.h"
#include "app/platform/platform.h"
#include "app/platform/reveal.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::await;
using test::ToolRoot;

TEST(FolderChooser, TurnsTheAnswerIntoAPath)
{
    const struct
    {
        int exitCode;
        QString output;
        std::optional<QString> path;
    } rows[] = {
        {0, QStringLiteral("/Users/anna/Projects/\n"), QStringLiteral("/Users/anna/Projects")},
        {0, QStringLiteral("  /Users/anna/Projects  \n"), QStringLiteral("/Users/anna/Projects")},
        {0, QStringLiteral("/Volumes/Dati \"nuovi\"/a b/\n"), QStringLiteral("/Volumes/Dati \"nuovi\"/a b")},
        {0, QStringLiteral("/Users/anna//\n"), QStringLiteral("/Users/anna/")},
        {0, QStringLiteral("/\n"), QStringLiteral("/")},
        {1, QStringLiteral("/Users/anna/Projects/\n"), std::nullopt},
        {0, QStringLiteral(" \n"), std::nullopt},
        {0, QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(chosenFolder(row.exitCode, row.output), row.path) << row.output.toStdString();
}

TEST(FolderChooser, RunsTheOsascriptPromptAndReadsItsAnswer)
{
    ToolRoot tools;
    tools.add(QStringLiteral("/usr/bin/osascript"), QStringLiteral("/Users/anna/Projects/\n"));
    EXPECT_EQ(await(pickFolderWithOsascript(Runner(tools.path()))), QStringLiteral("/Users/anna/Projects"));
    const QList<QStringList> expected{{QStringLiteral("-e"), QStringLiteral("on run argv"), QStringLiteral("-e"),
                                       QStringLiteral("return POSIX path of (choose folder with prompt (item 1 of argv))"),
                                       QStringLiteral("-e"), QStringLiteral("end run"), QStringLiteral("--"),
                                       QStringLiteral("Scegli una cartella da tenere d'occhio")}};
    EXPECT_EQ(tools.calls(QStringLiteral("/usr/bin/osascript")), expected);

    ToolRoot cancelled;
    cancelled.add(QStringLiteral("/usr/bin/osascript"), QStringLiteral("execution error: User canceled. (-128)\n"), 1);
    EXPECT_EQ(await(pickFolderWithOsascript(Runner(cancelled.path()))), std::nullopt);
}

// The Finder's opener tells whether it opened the folder: `open` fails for a folder that is gone,
// and the screen then says so instead of doing nothing.
TEST(FolderOpener, TellsWhetherOpenOpenedTheFolder)
{
    const QString folder = QStringLiteral("/Users/anna/-Projects");
    for (const int exitCode : {0, 1}) {
        ToolRoot tools;
        tools.add(QStringLiteral("/usr/bin/open"), QString(), exitCode);
        EXPECT_EQ(await(openWithOpen(Runner(tools.path()), folder)), exitCode == 0);
        EXPECT_EQ(tools.calls(QStringLiteral("/usr/bin/open")), QList<QStringList>{{folder}});
    }
    ToolRoot none;
    EXPECT_FALSE(await(openWithOpen(Runner(none.path()), folder)));
}

// Without a file manager on the session bus, the folder holding the item goes to xdg-open, and
// the answer says whether anything showed it: xdg-open missing, or finding no handler, is no.
TEST(Reveal, WithoutAFileManagerOnTheBusXdgOpenDecides)
{
    if (hostPlatform() != Platform::Linux)
        GTEST_SKIP() << "the freedesktop file manager is Linux's";
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus runs here: a file manager on it would really open a window";
    const QString item = QStringLiteral("/tmp/some folder/file.txt");
    struct Row
    {
        std::optional<int> exitCode; // none: no xdg-open at all
        bool shown;
    };
    for (const Row row : {Row{0, true}, Row{3, false}, Row{std::nullopt, false}}) {
        ToolRoot tools;
        if (row.exitCode)
            tools.add(QStringLiteral("/usr/bin/xdg-open"), QString(), *row.exitCode);
        EXPECT_EQ(await(reveal(Runner(tools.path()), item)), row.shown) << row.exitCode.value_or(-1);
        if (row.exitCode) {
            EXPECT_EQ(tools.calls(QStringLiteral("/usr/bin/xdg-open")), QList<QStringList>{{QStringLiteral("file:///tmp/some folder")}});
        }
    }
}

} // namespace
} // namespace zoradoza
