#include "app/reading/format.h"
#include "app/reading/report.h"
#include "tests/support/units.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::MiB;
using test::GiB;

TEST(Gb, WholeMegabytesBelowOneGibibyteThenGb)
{
    struct Row
    {
        qint64 bytes;
        QString expected;
    };
    const Row rows[] = {
        {.bytes = 0, .expected = u"0 MB"_s},
        {.bytes = 1, .expected = u"< 1 MB"_s},
        {.bytes = MiB - 1, .expected = u"< 1 MB"_s},
        {.bytes = MiB, .expected = u"1 MB"_s},
        {.bytes = 350 * MiB, .expected = u"350 MB"_s},
        {.bytes = 350 * MiB + MiB - 1, .expected = u"350 MB"_s},
        {.bytes = GiB - 1, .expected = u"1023 MB"_s},
        {.bytes = GiB, .expected = u"1,0 GB"_s},
        {.bytes = GiB + GiB / 2, .expected = u"1,5 GB"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(gb(row.bytes), row.expected) << row.bytes;
}

// A machine of small processes: the terminal report shows their sizes in MB, not "0,0 GB";
// the JSON keeps bytes.
TEST(ReportText, SizesUnderOneGibibyteReadInMegabytes)
{
    const Stats stats{.memTotal = 8 * GiB, .swapTotal = 2 * GiB, .diskFree = 100 * GiB, .diskTotal = 200 * GiB,
                      .cpus = 4, .load = 0.5};
    const QList<Group> groups = {
        {.name = u"Firefox"_s, .mem = 2 * GiB + GiB / 10, .count = 1, .cpu = 3},
        {.name = u"bash"_s, .mem = 350 * MiB, .count = 1, .cpu = 0},
        {.name = u"sshd"_s, .mem = 12 * MiB, .count = 1, .cpu = 0},
    };
    const Report report = makeReport(std::make_shared<const Reading>(Reading{.stats = stats, .groups = groups}), macWords, {0});
    const QString text = reportText(report);
    EXPECT_TRUE(text.contains(u"  Firefox                        2,1 GB   CPU    3%\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"  bash                           350 MB   CPU    0%\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"  sshd                            12 MB   CPU    0%\n"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"0,0 GB"_s));

    const QJsonArray json = reportJson(report).value(u"groups").toArray();
    ASSERT_EQ(json.size(), 3);
    EXPECT_EQ(json[1].toObject().value(u"mem").toInteger(), 350 * MiB);
}

// The kernel's threads on Linux have no memory figure of their own: the line says so with a dash,
// not "0 MB"; a small figure that was measured still reads in MB.
TEST(ReportText, AnAppWithoutAMemoryFigureReadsADash)
{
    const QList<Group> groups = {
        {.name = u"Firefox"_s, .mem = GiB, .count = 1, .cpu = 3},
        {.name = u"Linux (kernel)"_s, .mem = 0, .count = 64, .cpu = 1},
        {.name = u"sshd"_s, .mem = MiB / 2, .count = 1},
    };
    const Report report = makeReport(std::make_shared<const Reading>(Reading{.stats = {.cpus = 4}, .groups = groups}), macWords, {0});
    const QString text = reportText(report);
    EXPECT_TRUE(text.contains(u"  Linux (kernel)                      —   CPU    1%\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"  sshd                           < 1 MB   CPU    0%\n"_s)) << text.toStdString();
    EXPECT_EQ(reportJson(report).value(u"groups").toArray()[1].toObject().value(u"mem").toInteger(-1), 0);
}

TEST(ReportJson, EachGroupSaysWhichContainerItIs)
{
    const Container busy{.id = QString(64, u'b'), .name = u"busy-worker"_s, .image = u"busybox:local"_s,
                         .engine = u"docker"_s};
    const QList<Group> groups = {
        {.name = u"busy-worker"_s, .mem = GiB, .count = 2, .cpu = 100, .container = busy},
        {.name = u"sh"_s, .mem = MiB, .count = 1},
    };
    const Report report = makeReport(std::make_shared<const Reading>(Reading{.stats = {.cpus = 4}, .groups = groups}), macWords, {0});
    const QJsonArray json = reportJson(report).value(u"groups").toArray();
    ASSERT_EQ(json.size(), 2);
    EXPECT_EQ(json[0].toObject().value(u"container").toObject(),
              (QJsonObject{{u"id"_s, QString(64, u'b')}, {u"name"_s, u"busy-worker"_s}, {u"image"_s, u"busybox:local"_s},
                           {u"engine"_s, u"docker"_s}}));
    EXPECT_TRUE(json[1].toObject().contains(u"container"_s));
    EXPECT_TRUE(json[1].toObject().value(u"container"_s).isNull());
    EXPECT_TRUE(reportText(report).contains(u"   container busybox:local\n"_s)) << reportText(report).toStdString();
}

} // namespace
