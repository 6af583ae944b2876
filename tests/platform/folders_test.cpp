#include "app/platform/folders.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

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

} // namespace
} // namespace zoradoza
