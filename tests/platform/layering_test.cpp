#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString root = QStringLiteral(ZORADOZA_SOURCE_DIR);

// The code lines (comments left out) of the sources below the folders `under` that match
// `pattern`, as "path:line: text", but those of the files `allowed` accepts by their path
// relative to the source root.
QStringList linesMatching(const QRegularExpression &pattern, const QStringList &under,
                          const std::function<bool(const QString &)> &allowed)
{
    QStringList found;
    for (const QString &folder : under) {
        QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            if (allowed(relative))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            for (const QByteArray &bytes : file.readAll().split('\n')) {
                ++number;
                const QString line = QString::fromUtf8(bytes).trimmed();
                if (!line.startsWith(u"//") && pattern.match(line).hasMatch())
                    found.append(relative + u':' + QString::number(number) + u": " + line);
            }
        }
    }
    return found;
}

bool inPlatformLayer(const QString &path)
{
    return path.startsWith(u"app/platform/");
}

// The host reads the environment and picks the platform once and hands both down: below it only
// the platform layer may look them up.
TEST(Layering, OnlyThePlatformLayerReadsTheEnvironmentOrPicksThePlatform)
{
    static const QRegularExpression environment(QStringLiteral(R"(qgetenv|qEnvironmentVariable|getenv|QDir::homePath|QStandardPaths)"));
    EXPECT_EQ(linesMatching(environment, {QStringLiteral("app")}, inPlatformLayer), QStringList());
    static const QRegularExpression platform(QStringLiteral(R"(\bhostPlatform\s*\()"));
    EXPECT_EQ(linesMatching(platform, {QStringLiteral("app")}, inPlatformLayer), QStringList());
}

// The home and the user's folders are read from the environment once, into the places: a second
// read could see another home than the one the rest of the program works in.
TEST(Layering, TheHomeAndTheUsersFoldersAreReadOnlyIntoThePlaces)
{
    static const QRegularExpression folderVariable(QStringLiteral(R"re("(HOME|XDG_[A-Z]+_(HOME|DIRS?))")re"));
    EXPECT_EQ(linesMatching(folderVariable, {QStringLiteral("app"), QStringLiteral("host")},
                            [](const QString &path) { return path == u"app/platform/places.cpp"; }),
              QStringList());
}

// A tool's path is written once, in the table every caller takes it from: a second copy could
// point a caller, or a replay's substitute, somewhere else.
TEST(Layering, ToolPathsAreWrittenOnlyInTheirTable)
{
    static const QRegularExpression toolPath(QStringLiteral(R"("(/usr/local|/usr|/opt/homebrew)?/s?bin/)"));
    EXPECT_EQ(linesMatching(toolPath, {QStringLiteral("app"), QStringLiteral("host")},
                            [](const QString &path) { return path == u"app/platform/toolpaths.h"; }),
              QStringList());
}

// The Mac's folders are named in the user's places, once: a second copy could drift from the
// first, as a Mac's cache folder once did.
TEST(Layering, MacFoldersAreNamedOnlyInThePlaces)
{
    static const QRegularExpression macFolder(QStringLiteral(R"("[^"]*/Library\b)"));
    EXPECT_EQ(linesMatching(macFolder, {QStringLiteral("app"), QStringLiteral("host")},
                            [](const QString &path) { return path.startsWith(u"app/platform/places."); }),
              QStringList());
}

// Every child process starts through the one runner, which gives it the tool root and the C
// locale; a process started anywhere else would get neither.
TEST(Layering, OnlyTheRunnerStartsProcesses)
{
    static const QRegularExpression process(QStringLiteral(R"(\bQProcess\b)"));
    EXPECT_EQ(linesMatching(process, {QStringLiteral("app"), QStringLiteral("host")},
                            [](const QString &path) { return path.startsWith(u"app/platform/runner."); }),
              QStringList());
}

} // namespace
