#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString root = QStringLiteral(ZORADOZA_SOURCE_DIR);

// The folders the README's "Layout" block lists, one per line, each written with its slash.
QStringList layoutFolders()
{
    QFile readme(root + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("\n## Layout\n"));
    const qsizetype open = text.indexOf(QStringLiteral("\n```\n"), section);
    const qsizetype close = text.indexOf(QStringLiteral("\n```\n"), open + 1);
    if (section < 0 || open < 0 || close < 0)
        return {};
    QStringList folders;
    for (const QString &line : text.mid(open + 5, close - open - 5).split(u'\n'))
        folders.append(line.section(u' ', 0, 0));
    return folders;
}

// The folders that need a line: every folder at the top (but hidden ones and build folders),
// every folder of the app, the host and the benchmarks, and each demonstration.
QSet<QString> treeFolders()
{
    QSet<QString> folders;
    const QDir::Filters dirs = QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString &top : QDir(root).entryList(dirs)) {
        if (!top.startsWith(u"build"))
            folders.insert(top + u'/');
    }
    for (const QString &deep : {QStringLiteral("app"), QStringLiteral("host"), QStringLiteral("bench")}) {
        QDirIterator it(root + u'/' + deep, dirs, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.insert(QDir(root).relativeFilePath(it.next()) + u'/');
    }
    for (const QString &demo : QDir(root + QStringLiteral("/demo")).entryList(dirs))
        folders.insert(QStringLiteral("demo/") + demo + u'/');
    return folders;
}

TEST(ReadmeLayout, OneLinePerFolderOfTheTree)
{
    const QStringList listed = layoutFolders();
    ASSERT_FALSE(listed.isEmpty()) << "no Layout block in README.md";
    for (const QString &folder : listed) {
        EXPECT_TRUE(folder.endsWith(u'/')) << "not a folder: " << folder.toStdString();
        EXPECT_TRUE(QDir(root + u'/' + folder).exists()) << "listed but missing: " << folder.toStdString();
        EXPECT_EQ(listed.count(folder), 1) << "listed twice: " << folder.toStdString();
    }
    const QSet<QString> have(listed.begin(), listed.end());
    for (const QString &folder : treeFolders())
        EXPECT_TRUE(have.contains(folder)) << "folder without a line: " << folder.toStdString();
}

} // namespace
