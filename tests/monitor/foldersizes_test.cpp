#include "app/monitor/foldersizes.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::ToolRoot;

const QString du = QStringLiteral("/usr/bin/du");
constexpr qint64 KiB = 1024;

// The folder sizes of a temporary Linux home, which a substitute du measures.
struct FolderRuns : ::testing::Test
{
    QTemporaryDir home;
    ToolRoot tools;
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));

    QString path(const QString &relative) const { return home.path() + u'/' + relative; }
    QString historyPath() const { return path(QStringLiteral("data/history.json")); }

    FolderSizes::Options options()
    {
        return {
            .places = Places::under(home.path(), Platform::Linux),
            .runner = Runner(tools.path()),
            .preferences = preferences,
            .history = std::make_shared<HistoryStore>(historyPath()),
            .now = [this] { return now; },
        };
    }
};

TEST_F(FolderRuns, ARunListsEveryFolderUnmeasuredThenFillsItsSizesOneDuAtATime)
{
    for (const char *dir : {".cache", "Downloads", "Progetti \"nuovi\""})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(dir))));
    preferences->setValue(QStringLiteral("watched"), QStringList{path(QStringLiteral("Progetti \"nuovi\"")), path(QStringLiteral("sparita"))});
    // du answers by folder; a folder it cannot read at all prints nothing and measures 0.
    tools.addScript(du, QStringLiteral("case \"$2\" in\n"
                                       "  *.cache) echo \"300\t$2\";;\n"
                                       "  *Downloads) echo \"2048\t$2\";;\n"
                                       "  *) echo \"du: cannot read\" >&2; exit 1;;\n"
                                       "esac\n"));
    FolderSizes sizes(options());
    QList<QList<Folder>> seen;
    QObject::connect(&sizes, &FolderSizes::changed, &sizes, [&] { seen.append(sizes.folders()); });

    test::await(sizes.measure());

    const QString cache = path(QStringLiteral(".cache"));
    const QString downloads = path(QStringLiteral("Downloads"));
    const QString custom = path(QStringLiteral("Progetti \"nuovi\""));
    const QList<QList<Folder>> expected{
        {{u"Cache delle app"_qs, cache, -1}, {u"Download"_qs, downloads, -1}, {u"Progetti \"nuovi\""_qs, custom, -1, true}},
        {{u"Cache delle app"_qs, cache, 300 * KiB}, {u"Download"_qs, downloads, -1}, {u"Progetti \"nuovi\""_qs, custom, -1, true}},
        {{u"Cache delle app"_qs, cache, 300 * KiB}, {u"Download"_qs, downloads, 2048 * KiB}, {u"Progetti \"nuovi\""_qs, custom, -1, true}},
        {{u"Cache delle app"_qs, cache, 300 * KiB}, {u"Download"_qs, downloads, 2048 * KiB}, {u"Progetti \"nuovi\""_qs, custom, 0, true}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tools.calls(du), (QList<QStringList>{{u"-skx"_qs, cache}, {u"-skx"_qs, downloads}, {u"-skx"_qs, custom}}));
    // A missing watched folder is skipped for the run and stays watched.
    EXPECT_EQ(preferences->value(QStringLiteral("watched")).toStringList().size(), 2);

    // Every size is a sample of the run's time, the 0 included, and the file has them all.
    const History saved = loadHistory(historyPath());
    for (const auto &[key, bytes] : {std::pair{cache, 300 * KiB}, {downloads, 2048 * KiB}, {custom, qint64(0)}}) {
        ASSERT_NE(saved.find(key), nullptr) << key.toStdString();
        EXPECT_EQ(*saved.find(key), (Series{{now.toSecsSinceEpoch(), bytes}}));
        EXPECT_EQ(*sizes.history().find(key), *saved.find(key));
    }
}

TEST_F(FolderRuns, AddingAFolderWatchesItOnceAndTheLaterRunReplacesTheFolders)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral(".cache"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Progetti"))));
    // The first du of all waits for a go-ahead; every later one answers at once.
    const QString first = tools.path() + QStringLiteral("/first");
    const QString go = tools.path() + QStringLiteral("/go");
    tools.addScript(du, QStringLiteral("if [ ! -e '%1' ]; then : > '%1'\n"
                                       "  for i in $(seq 400); do [ -e '%2' ] && break; sleep 0.05; done; echo \"1\t$2\"\n"
                                       "else echo \"64\t$2\"; fi\n")
                            .arg(first, go));
    FolderSizes sizes(options());
    QCoro::Task<> earlier = sizes.measure();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(first); }));

    sizes.addFolder(path(QStringLiteral("Progetti")));
    sizes.addFolder(path(QStringLiteral("Progetti")));
    EXPECT_EQ(preferences->value(QStringLiteral("watched")).toStringList(), QStringList{path(QStringLiteral("Progetti"))});
    const QList<Folder> later{{u"Cache delle app"_qs, path(QStringLiteral(".cache")), 64 * KiB},
                              {u"Progetti"_qs, path(QStringLiteral("Progetti")), 64 * KiB, true}};
    ASSERT_TRUE(test::waitUntil([&] { return sizes.folders() == later && tools.calls(du).size() == 5; }));

    // The earlier run ends last: its sample still counts, but the folders shown stay the later run's.
    QFile(go).open(QIODevice::WriteOnly);
    test::await(std::move(earlier));
    EXPECT_EQ(sizes.folders(), later);
    EXPECT_EQ(sizes.history().find(path(QStringLiteral(".cache")))->last()[1], KiB);
}

// The known "Download" folder watched once more under its own name is one series.
TEST_F(FolderRuns, SameFolderUnderTwoNamesGoesToOneSeries)
{
    const QString downloads = path(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    preferences->setValue(QStringLiteral("watched"), QStringList{downloads});
    tools.add(du, QStringLiteral("8\tx\n"));
    FolderSizes sizes(options());
    test::await(sizes.measure());
    EXPECT_EQ(sizes.folders().size(), 2);
    ASSERT_NE(sizes.history().find(downloads), nullptr);
    EXPECT_EQ(*sizes.history().find(downloads), (Series{{now.toSecsSinceEpoch(), 8 * KiB}, {now.toSecsSinceEpoch(), 8 * KiB}}));
    EXPECT_EQ(*loadHistory(historyPath()).find(downloads), *sizes.history().find(downloads));

    // Taking the watched one away leaves the known folder of the same place, and the series.
    sizes.removeFolder(downloads);
    EXPECT_TRUE(preferences->value(QStringLiteral("watched")).toStringList().isEmpty());
    ASSERT_EQ(sizes.folders().size(), 1);
    EXPECT_FALSE(sizes.folders().first().watched);
    EXPECT_EQ(sizes.folders().first().path, downloads);
    EXPECT_NE(sizes.history().find(downloads), nullptr);
}

// After a cleaning, the folders that held what went are measured again, and only those: the
// Disco tab shows their new size.
TEST_F(FolderRuns, ACleaningMeasuresAgainTheFoldersThatHeldWhatWent)
{
    for (const char *dir : {".cache/pip", "Downloads"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(dir))));
    // Sizes as the disk stands: the cleaning below removes the marker file.
    const QString full = tools.path() + QStringLiteral("/full");
    QFile(full).open(QIODevice::WriteOnly);
    tools.addScript(du, QStringLiteral("if [ -e '%1' ]; then echo \"4096\t$2\"; else echo \"1024\t$2\"; fi\n").arg(full));
    FolderSizes sizes(options());
    test::await(sizes.measure());
    const QString cache = path(QStringLiteral(".cache"));
    const QString downloads = path(QStringLiteral("Downloads"));
    ASSERT_EQ(sizes.folders(), (QList<Folder>{{u"Cache delle app"_qs, cache, 4096 * KiB}, {u"Download"_qs, downloads, 4096 * KiB}}));

    QFile::remove(full);
    QList<QList<Folder>> seen;
    QObject::connect(&sizes, &FolderSizes::changed, &sizes, [&] { seen.append(sizes.folders()); });
    test::await(sizes.measureAgain({path(QStringLiteral(".cache/pip")), path(QStringLiteral("Progetti/gone"))}));

    EXPECT_EQ(seen, (QList<QList<Folder>>{
                        {{u"Cache delle app"_qs, cache, -1}, {u"Download"_qs, downloads, 4096 * KiB}},
                        {{u"Cache delle app"_qs, cache, 1024 * KiB}, {u"Download"_qs, downloads, 4096 * KiB}},
                    }));
    EXPECT_EQ(tools.calls(du).size(), 3);
    EXPECT_EQ(tools.calls(du).last(), (QStringList{u"-skx"_qs, cache}));
    EXPECT_EQ(sizes.history().find(cache)->last()[1], 1024 * KiB);

    // Nothing measured holds the path: no du at all.
    test::await(sizes.measureAgain({QStringLiteral("/elsewhere/x")}));
    EXPECT_EQ(tools.calls(du).size(), 3);
}

TEST_F(FolderRuns, ARunWhoseFolderSizesWentAwayStopsAfterItsDu)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral(".cache"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Downloads"))));
    const QString go = tools.path() + QStringLiteral("/go");
    tools.addScript(du, QStringLiteral("for i in $(seq 400); do [ -e '%1' ] && break; sleep 0.05; done; echo \"8\t$2\"\n").arg(go));
    auto sizes = std::make_unique<FolderSizes>(options());
    QCoro::Task<> run = sizes->measure();
    ASSERT_TRUE(test::waitUntil([&] { return tools.calls(du).size() == 1; }));
    sizes.reset();
    QFile::remove(historyPath()); // the one saved as the sizes went away
    QFile(go).open(QIODevice::WriteOnly);
    test::await(std::move(run));
    EXPECT_EQ(tools.calls(du).size(), 1);
    EXPECT_FALSE(QFile::exists(historyPath()));
}

} // namespace
} // namespace zoradoza
