#include "app/history/history.h"
#include "app/platform/error.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zoradoza;

namespace zoradoza {
void PrintTo(const History &history, std::ostream *os)
{
    *os << '{';
    for (const QString &key : history.keys) {
        *os << '"' << key.toStdString() << "\":[";
        for (const Sample &sample : history.series.value(key))
            *os << '[' << sample[0] << ',' << sample[1] << ']';
        *os << "] ";
    }
    *os << "} (" << history.series.size() << " series)";
}
} // namespace zoradoza

namespace {

using test::GiB;
using test::day;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using test::writeFile;

History historyOf(std::initializer_list<std::pair<QString, Series>> entries)
{
    History history;
    for (const auto &[key, series] : entries) {
        history.keys.append(key);
        history.series.insert(key, series);
    }
    return history;
}

// --- addSample -------------------------------------------------------------------------------

TEST(AddSample, SamplingEveryTwoSecondsKeepsOneSampleAnHourPlusTheMovingLast)
{
    History history;
    for (qint64 time = 0; time <= 3 * 3600; time += 2)
        addSample(history, QStringLiteral("__disk_used__"), time, time * 10);
    const Series expected{{0, 0}, {3598, 35980}, {7196, 71960}, {10794, 107940}, {10800, 108000}};
    ASSERT_NE(history.find(QStringLiteral("__disk_used__")), nullptr);
    EXPECT_EQ(*history.find(QStringLiteral("__disk_used__")), expected);
}

TEST(AddSample, SecondSampleIsAlwaysAppendedThenTheLastOneMoves)
{
    History history;
    addSample(history, QStringLiteral("k"), 100, 1);
    addSample(history, QStringLiteral("k"), 101, 2);
    EXPECT_EQ(history.series[QStringLiteral("k")], (Series{{100, 1}, {101, 2}}));
    addSample(history, QStringLiteral("k"), 102, 3);
    EXPECT_EQ(history.series[QStringLiteral("k")], (Series{{100, 1}, {102, 3}}));
}

TEST(AddSample, PrunesOnlyTheSampledSeriesAndOnlyBeyondThirtyDays)
{
    const qint64 now = 40 * day;
    History history = historyOf({
        {QStringLiteral("/a"), {{now - 31 * day, 1}, {now - 30 * day, 2}, {now - 29 * day, 3}, {now - 28 * day, 4}}},
        {QStringLiteral("/b"), {{0, 9}, {day, 9}}},
    });
    addSample(history, QStringLiteral("/a"), now, 5);
    // Exactly 30 days before `now` is not more than 30 days: kept.
    EXPECT_EQ(history.series[QStringLiteral("/a")],
              (Series{{now - 30 * day, 2}, {now - 29 * day, 3}, {now - 28 * day, 4}, {now, 5}}));
    EXPECT_EQ(history.series[QStringLiteral("/b")], (Series{{0, 9}, {day, 9}}));
}

TEST(AddSample, NewKeysAreKeptInTheOrderFirstAdded)
{
    History history;
    for (const QString &key : {QStringLiteral("/z"), QStringLiteral("__disk_used__"), QStringLiteral("/a"), QStringLiteral("/z")})
        addSample(history, key, 10, 1);
    EXPECT_EQ(history.keys, (QStringList{QStringLiteral("/z"), QStringLiteral("__disk_used__"), QStringLiteral("/a")}));
}

// --- perDay ----------------------------------------------------------------------------------

struct RateCase
{
    const char *name;
    Series series;
    std::optional<double> expected;
};

class PerDay : public testing::TestWithParam<RateCase>
{
};

TEST_P(PerDay, GrowthOverTheLastWeek)
{
    const RateCase &row = GetParam();
    EXPECT_EQ(perDay(&row.series), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerDay,
    testing::Values(
        RateCase{.name = "empty", .series = {}, .expected = std::nullopt},
        RateCase{.name = "one_sample", .series = {{1000, 5}}, .expected = std::nullopt},
        RateCase{.name = "span_under_an_hour", .series = {{0, 1}, {3599, 1000}}, .expected = std::nullopt},
        // Older samples exist, but those of the last week span less than an hour.
        RateCase{.name = "last_week_under_an_hour",
                 .series = {{0, 0}, {8 * day, 100}, {8 * day + 3000, 200}},
                 .expected = std::nullopt},
        RateCase{.name = "exactly_an_hour", .series = {{0, 0}, {3600, 100}}, .expected = 2400.0},
        RateCase{.name = "fell_one_gib_in_a_day",
                 .series = {{0, 10 * GiB}, {day / 2, 9 * GiB + GiB / 2}, {day, 9 * GiB}},
                 .expected = -static_cast<double>(GiB)},
        RateCase{.name = "unchanged", .series = {{0, 7}, {2 * day, 7}}, .expected = 0.0},
        // Oldest sample ten days old: the rate starts at the oldest one at most seven days old
        // (the boundary sample exactly seven days before the newest counts).
        RateCase{.name = "ten_days_uses_last_week",
                 .series = {{0, 0}, {3 * day - 1, 1000}, {3 * day, 2000}, {10 * day, 2000 + 7 * 700}},
                 .expected = 700.0},
        // The product of the change and a day's seconds must not be done in floating point
        // first: the exact quotient below needs the integer product.
        RateCase{.name = "large_values_exact",
                 .series = {{0, 0}, {3 * day, 3 * 1000003}},
                 .expected = 1000003.0}),
    [](const testing::TestParamInfo<RateCase> &info) { return std::string(info.param.name); });

TEST(PerDayMissing, NoSeriesHasNoRate)
{
    EXPECT_EQ(perDay(nullptr), std::nullopt);
    EXPECT_EQ(perDay(History().find(QStringLiteral("__disk_used__"))), std::nullopt);
}

// --- file ------------------------------------------------------------------------------------

class HistoryFile : public testing::Test
{
protected:
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    QTemporaryDir m_dir;
};

TEST_F(HistoryFile, SaveWritesCompactJsonWithKeysInInsertionOrder)
{
    const History history = historyOf({
        {QStringLiteral("__disk_used__"), {{1700000000, 250000000000}, {1700003599, 250000001000}}},
        {QStringLiteral("/Users/ana/\"Ç\"\\x"), {{1700000000, 9007199254740993}}},
        {QStringLiteral("/Users/ana/.npm"), {}},
    });
    const QString file = path(QStringLiteral("Library/Application Support/Zoradoza/history.json"));
    saveHistory(history, file);
    EXPECT_EQ(readFile(file),
              QByteArray("{\"__disk_used__\":[[1700000000,250000000000],[1700003599,250000001000]],"
                         "\"/Users/ana/\\\"\xc3\x87\\\"\\\\x\":[[1700000000,9007199254740993]],"
                         "\"/Users/ana/.npm\":[]}"));
    EXPECT_EQ(loadHistory(file), history);
}

TEST_F(HistoryFile, LoadKeepsTheFileOrderOfKeys)
{
    const QString file = path(QStringLiteral("history.json"));
    writeFile(file, " { \"/z\" : [ [1, 2] ] , \"/a\\\"[{\":[],\"__disk_used__\":[[3,4],[5,6]]}\n");
    const History loaded = loadHistory(file);
    EXPECT_EQ(loaded, historyOf({
                          {QStringLiteral("/z"), {{1, 2}}},
                          {QStringLiteral("/a\"[{"), {}},
                          {QStringLiteral("__disk_used__"), {{3, 4}, {5, 6}}},
                      }));
}

TEST_F(HistoryFile, FirstSaveCreatesTheMissingFolders)
{
    const QString file = path(QStringLiteral("Library/Application Support/Zoradoza/history.json"));
    History history;
    addSample(history, QStringLiteral("__disk_used__"), 10, 20);
    saveHistory(history, file);
    EXPECT_EQ(readFile(file), QByteArray("{\"__disk_used__\":[[10,20]]}"));
}

TEST_F(HistoryFile, SaveReplacesThePreviousContentWhole)
{
    const QString file = path(QStringLiteral("history.json"));
    writeFile(file, QByteArray(5000, ' ') + "{\"/old\":[[1,1]]}");
    saveHistory(historyOf({{QStringLiteral("/new"), {{2, 2}}}}), file);
    EXPECT_EQ(readFile(file), QByteArray("{\"/new\":[[2,2]]}"));
}

TEST_F(HistoryFile, SaveFailureNamesTheFile)
{
    // A regular file where a folder should be: the folder cannot be created, even as root.
    writeFile(path(QStringLiteral("blocker")), "x");
    const QString file = path(QStringLiteral("blocker/Zoradoza/history.json"));
    try {
        saveHistory(History(), file);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
    }
}

// Limits the size of any file this process writes, as a full disk would, for one scope.
// Writes past the limit fail with EFBIG (the signal it raises is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(HistoryFile, SaveCutShortMidwayLeavesThePreviousFileIntact)
{
    const QString file = path(QStringLiteral("Zoradoza/history.json"));
    const History previous = historyOf({{QStringLiteral("__disk_used__"), {{1, 100}, {3601, 200}}}});
    saveHistory(previous, file);
    const QByteArray before = readFile(file);

    History large;
    for (qint64 i = 0; i < 20000; ++i)
        large.series[QStringLiteral("__disk_used__")].append({1700000000 + i * 3600, 250000000000 + i});
    large.keys.append(QStringLiteral("__disk_used__"));
    bool failed = false;
    {
        const FileSizeLimit limit(16 * 1024);
        try {
            saveHistory(large, file);
        } catch (const Error &error) {
            failed = error.message().contains(file);
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(loadHistory(file), previous);
    // No half-written temporary file is left beside it.
    EXPECT_EQ(QDir(path(QStringLiteral("Zoradoza"))).entryList(QDir::Files), QStringList{QStringLiteral("history.json")});
}

struct BadFileCase
{
    const char *name;
    QByteArray content;
};

class UnreadableHistory : public HistoryFile, public testing::WithParamInterface<BadFileCase>
{
};

TEST_P(UnreadableHistory, LoadsAsEmpty)
{
    const QString file = path(QStringLiteral("history.json"));
    writeFile(file, GetParam().content);
    EXPECT_EQ(loadHistory(file), History());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableHistory,
    testing::Values(
        BadFileCase{.name = "empty_file", .content = ""},
        BadFileCase{.name = "not_json", .content = "{\"a\":[[1,2]"},
        BadFileCase{.name = "top_level_array", .content = "[[1,2]]"},
        BadFileCase{.name = "series_not_array", .content = "{\"a\":[[1,2]],\"b\":{}}"},
        BadFileCase{.name = "number_with_fraction", .content = "{\"ok\":[[1,2]],\"a\":[[1,12.5]]}"},
        BadFileCase{.name = "fraction_in_time", .content = "{\"a\":[[1.5,2]]}"},
        BadFileCase{.name = "sample_not_array", .content = "{\"a\":[5]}"},
        BadFileCase{.name = "string_value", .content = "{\"a\":[[1,\"2\"]]}"},
        BadFileCase{.name = "null_value", .content = "{\"a\":[[1,null]]}"},
        BadFileCase{.name = "three_numbers", .content = "{\"a\":[[1,2,3]]}"},
        BadFileCase{.name = "one_number", .content = "{\"a\":[[1]]}"},
        BadFileCase{.name = "malformed_utf8", .content = "{\"\xff\":[[1,2]]}"}),
    [](const testing::TestParamInfo<BadFileCase> &info) { return std::string(info.param.name); });

TEST_F(HistoryFile, MissingFileLoadsAsEmpty)
{
    EXPECT_EQ(loadHistory(path(QStringLiteral("nothing/history.json"))), History());
}

TEST_F(HistoryFile, UnreadableFileIsOverwrittenByTheNextSave)
{
    const QString file = path(QStringLiteral("history.json"));
    writeFile(file, "{\"a\":[[1,12.5]]}");
    History history = loadHistory(file);
    addSample(history, QStringLiteral("__disk_used__"), 7, 8);
    saveHistory(history, file);
    EXPECT_EQ(loadHistory(file), historyOf({{QStringLiteral("__disk_used__"), {{7, 8}}}}));
}

} // namespace

// --- the apps' memory --------------------------------------------------------------------------

namespace {

constexpr qint64 hour = 3600;
constexpr qint64 t0 = 1'765'000'000;

TEST(AppSamples, OneSampleAnHourForEachOfTheHeaviestApps)
{
    History history;
    EXPECT_TRUE(appSampleDue(history, t0));
    addAppSamples(history, {{.name = QStringLiteral("Code"), .mem = GiB, .started = t0 - 100}}, t0);
    EXPECT_FALSE(appSampleDue(history, t0 + hour - 1));
    EXPECT_TRUE(appSampleDue(history, t0 + hour));
    addAppSamples(history, {{.name = QStringLiteral("Code"), .mem = 2 * GiB, .started = t0 - 99}}, t0 + hour);
    // The macOS start times move by a second from reading to reading: still the same start.
    EXPECT_EQ(appMemory(history), (AppMemory{{QStringLiteral("Code"), {{t0, GiB}, {t0 + hour, 2 * GiB}}}}));
    // An app without a known start is not followed.
    addAppSamples(history, {{.name = QStringLiteral("kernel"), .mem = GiB, .started = 0}}, t0 + 2 * hour);
    EXPECT_FALSE(appMemory(history).contains(QStringLiteral("kernel")));
}

TEST(AppSamples, ARestartMidwayStartsTheSeriesAgain)
{
    History history;
    // Six hours of steady growth, but the app was restarted after the fourth.
    const double gib[] = {1, 1.5, 2, 2.5, 1, 2};
    for (int h = 0; h < 6; ++h) {
        const qint64 started = h < 4 ? t0 - 60 : t0 + 4 * hour - 60;
        addAppSamples(history, {{.name = QStringLiteral("Code"), .mem = static_cast<qint64>(gib[h] * GiB), .started = started}},
                      t0 + h * hour);
    }
    const MemorySeries series = appMemory(history).value(QStringLiteral("Code"));
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series.first()[0], t0 + 4 * hour);
    // Counted from before the restart it would be 1 to 3 GB in 6 hours; since it, too short to tell.
    EXPECT_FALSE(memoryGrowth(series, t0 + 6 * hour, 3 * GiB));
    EXPECT_TRUE(memoryGrowth(series, t0 + 7 * hour, 3 * GiB));
    // Only one series per app: the old one is gone from the file too.
    EXPECT_EQ(history.keys.size(), 1);
}

TEST(AppSamples, KeepTwoDaysPerAppAndThirtyApps)
{
    History history;
    addSample(history, QStringLiteral("__disk_used__"), t0, 100);
    for (int h = 0; h <= 60; ++h) {
        QList<AppFigure> apps{{.name = QStringLiteral("Code"), .mem = GiB, .started = t0}};
        // Ten apps an hour, a new ten every hour for the first four hours: 41 apps in all.
        for (int i = 0; i < 10 && h < 4; ++i)
            apps.append({.name = QStringLiteral("app %1-%2").arg(h).arg(i), .mem = GiB, .started = t0});
        addAppSamples(history, apps, t0 + h * hour);
    }
    const AppMemory apps = appMemory(history);
    // Code is followed throughout and keeps its last 48 hours; the apps seen only at the start
    // are gone after two days without a sample.
    EXPECT_EQ(apps.value(QStringLiteral("Code")).size(), 49);
    EXPECT_EQ(apps.value(QStringLiteral("Code")).first()[0], t0 + 12 * hour);
    EXPECT_EQ(apps.size(), 1);
    // The other series are never touched.
    EXPECT_EQ(history.keys.first(), QStringLiteral("__disk_used__"));
    EXPECT_EQ(history.series.value(QStringLiteral("__disk_used__")), (Series{{t0, 100}}));

    History crowded;
    for (int i = 0; i < 40; ++i)
        addAppSamples(crowded, {{.name = QStringLiteral("app %1").arg(i), .mem = GiB, .started = t0}}, t0 + i * hour);
    const AppMemory left = appMemory(crowded);
    EXPECT_EQ(left.size(), 30);
    // The ones sampled last stay.
    EXPECT_TRUE(left.contains(QStringLiteral("app 39")));
    EXPECT_FALSE(left.contains(QStringLiteral("app 9")));
}

TEST_F(HistoryFile, AppSeriesRoundTripAndLeaveTheRestOfTheFileAsItWas)
{
    // A file of the reader that knows nothing of apps.
    const QByteArray older = R"({"__disk_used__":[[1765000000,250000000000]],"/home/ana/.npm":[[1765000000,42]]})";
    const QString file = path(QStringLiteral("history.json"));
    writeFile(file, older);
    History history = loadHistory(file);
    EXPECT_EQ(history.keys.size(), 2);
    EXPECT_TRUE(appMemory(history).isEmpty());

    addAppSamples(history, {{.name = QStringLiteral("Docker / macchina virtuale"), .mem = 6 * GiB, .started = t0}}, t0);
    addAppSamples(history, {{.name = QStringLiteral("Docker / macchina virtuale"), .mem = 7 * GiB, .started = t0}},
                  t0 + hour);
    saveHistory(history, file);
    const QByteArray saved = readFile(file);
    // The older members first, in their order and with their content.
    EXPECT_TRUE(saved.startsWith(QByteArray(older.chopped(1) + ','))) << saved.constData();
    EXPECT_EQ(loadHistory(file), history);
    EXPECT_EQ(appMemory(loadHistory(file)).value(QStringLiteral("Docker / macchina virtuale")),
              (MemorySeries{{t0, 6 * GiB}, {t0 + hour, 7 * GiB}}));

    // What the older reader demands of every member, so that it loads the file whole: an array
    // of two-integer arrays.
    const QJsonObject object = QJsonDocument::fromJson(saved).object();
    EXPECT_EQ(object.size(), 3);
    for (auto it = object.begin(); it != object.end(); ++it) {
        ASSERT_TRUE(it.value().isArray()) << it.key().toStdString();
        for (const QJsonValue &sample : it.value().toArray()) {
            const QJsonArray pair = sample.toArray();
            EXPECT_EQ(pair.size(), 2) << it.key().toStdString();
            for (const QJsonValue &number : pair)
                EXPECT_EQ(number.toVariant().typeId(), QMetaType::LongLong) << it.key().toStdString();
        }
    }
}

} // namespace
