#include "app/reading/parsers/parsers.h"
#include "tests/reading/records.h"
#include "tests/support/captures.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

// The parsers of the macOS tools on output that people captured on real Macs (the sources are
// in each folder's SOURCES file).
namespace {

using test::MiB;
using test::GiB;
using test::row;

QString capture(const QString &path)
{
    return test::fixture(path);
}

// The value `sysctl -n` prints for `name`, from a capture of `sysctl name`.
QString sysctlValue(const QString &file, QStringView name)
{
    for (const QString &line : capture(u"sysctl/real/"_s + file).split(u'\n')) {
        if (line.startsWith(name % u": "))
            return line.mid(name.size() + 2);
    }
    ADD_FAILURE() << file.toStdString() << " holds no " << name.toString().toStdString();
    return {};
}

TEST(RealSysctl, SwapUsageInEitherDecimalSign)
{
    const struct
    {
        QString file;
        qint64 total;
        qint64 used;
    } rows[] = {
        {u"powerlevel9k-1108.txt"_s, 1024 * MiB, 397672448},  // 379,25M
        {u"px-80.txt"_s, 4096 * MiB, 2876768256},              // 2743.50M
        {u"mackerel-agent-84.txt"_s, 1024 * MiB, 2621440},     // 2.50M
        {u"fhem-sysmon.txt"_s, 1024 * MiB, 554958848},         // 529.25M
    };
    for (const auto &row : rows) {
        const SwapUsage swap = parseSwapUsage(sysctlValue(row.file, u"vm.swapusage"));
        EXPECT_EQ(swap.total, row.total) << row.file.toStdString();
        EXPECT_EQ(swap.used, row.used) << row.file.toStdString();
    }
    EXPECT_DOUBLE_EQ(parseLoadAverage(sysctlValue(u"fhem-sysmon.txt"_s, u"vm.loadavg")), 2.45);
}

// The values of three captures in the order the program asks for them, the swap line from the
// Mac with a decimal comma: what `report` failed on ("vm.swapusage senza used =").
TEST(RealSysctl, AWholeReadingWithACommaSwapLine)
{
    const QString text = sysctlValue(u"fhem-sysmon.txt"_s, u"hw.memsize") + u'\n'
        + sysctlValue(u"cpufetch-139.txt"_s, u"hw.ncpu") + u'\n' + sysctlValue(u"fhem-sysmon.txt"_s, u"vm.loadavg")
        + u'\n' + sysctlValue(u"powerlevel9k-1108.txt"_s, u"vm.swapusage") + u'\n';
    EXPECT_EQ(row(test::macStats(text, capture(u"df/real/diskspace-17.txt"_s))),
              (test::StatsRow{.memTotal = 8 * GiB, .swapUsed = 397672448, .swapTotal = GiB,
                              .diskFree = 125707008LL * 1024, .diskTotal = 243924992LL * 1024, .cpus = 10,
                              .load = 2.45}));
}

// The pid and memory cells of a captured `top -stats pid,command,mem`, as `top -stats pid,mem`
// prints them.
QString topPidMem(const QString &file)
{
    QString text;
    for (const QStringList &cells : test::cellsUnderHeadings(capture(u"top/real/"_s + file), {u"PID"_s, u"MEM"_s}))
        text += cells[0] + u"  "_s + cells[1] + u'\n';
    return text;
}

TEST(RealTop, EveryProcessRowIsRead)
{
    const struct
    {
        QString file;
        qsizetype rows;
        qint64 pid;
        qint64 bytes;
    } rows[] = {
        {u"stats-262.txt"_s, 5, 38091, 1946 * MiB},
        {u"stats-262.txt"_s, 5, 0, 517 * MiB},
        {u"stats-499.txt"_s, 7, 174, 1442 * MiB},
        {u"stats-499.txt"_s, 7, 329, 488 * MiB},
    };
    for (const auto &row : rows) {
        const MemMap mem = parseTopMem(topPidMem(row.file));
        EXPECT_EQ(mem.size(), row.rows) << row.file.toStdString();
        EXPECT_EQ(mem.value(row.pid, -1), row.bytes) << row.file.toStdString() << " pid " << row.pid;
    }
}

// The program's `ps -axo pid=,ppid=,%cpu=,etime=,args=` line for each row of a captured table,
// its cells as printed; a column the capture lacks gets a neutral value (the row's number as its
// pid, 1 as its parent, no time).
QString psLines(const QString &file)
{
    QString text;
    qint64 number = 0;
    for (const QStringList &cells :
         test::cellsBetweenBlanks(capture(u"ps/real/"_s + file), {u"PID"_s, u"PPID"_s, u"%CPU"_s, u"ELAPSED"_s, u"ARGS"_s, u"COMMAND"_s})) {
        ++number;
        const auto cell = [&cells](int i, const QString &otherwise) { return cells[i].isEmpty() ? otherwise : cells[i]; };
        text += u"  "_s + cell(0, QString::number(number)) + u' ' + cell(1, u"1"_s) + u' ' + cells[2] + u' '
            + cell(3, u"00:00"_s) + u' ' + cell(4, cells[5]) + u'\n';
    }
    return text;
}

TEST(RealPs, RowsWithADecimalCommaAreRead)
{
    const QList<Proc> german = parsePs(psLines(u"horizon-600.txt"_s));
    ASSERT_EQ(german.size(), 3);
    EXPECT_EQ(german[2].cpu, 0.0);
    EXPECT_EQ(german[2].args, u"/usr/libexec/UserEventAgent (System)"_s);
    EXPECT_EQ(parsePs(u"  412 1 4,2 01:02 /usr/bin/node server.js\n"_s).value(0).cpu, 4.2);

    const QList<Proc> procs = parsePs(psLines(u"processes-3.txt"_s));
    ASSERT_EQ(procs.size(), 3);
    EXPECT_EQ(row(procs[1]), (test::ProcRow{.pid = 472, .ppid = 1, .cpu = 1.3, .elapsed = 0,
                                            .args = u"/System/Applications/Messages.app/Contents/MacOS/Messages"_s}));
}

} // namespace
