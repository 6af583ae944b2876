// The ps and top rows are read without their regular expressions; these tests hold the readers to
// exactly what the expressions accept and capture, on awkward lines and on many generated ones.

#include "app/platform/error.h"
#include "app/reading/parsers/parsers.h"
#include "tests/reading/records.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

// The columns the ps row expression captures from a line, or none when it does not match.
std::optional<QStringList> psExpression(const QString &line)
{
    static const QRegularExpression row(uR"(^\s*(\d+)\s+(\d+)\s+([\d.,]+)\s+(\S+)\s+(.*)$)"_s);
    const QRegularExpressionMatch m = row.match(line);
    return m.hasMatch() ? std::optional(m.capturedTexts().mid(1)) : std::nullopt;
}

// The columns the top row expression captures from a line, or none.
std::optional<QStringList> topExpression(const QString &line)
{
    static const QRegularExpression row(uR"(^\s*(\d+)\*?\s+([\d.,]+)([BKMGT])[+-]?\s*$)"_s);
    const QRegularExpressionMatch m = row.match(line);
    return m.hasMatch() ? std::optional(m.capturedTexts().mid(1)) : std::nullopt;
}

// The row made of the captured columns, or none when a number in them cannot be read, in which case
// parsePs must fail. The decimal sign of %cpu may be a comma, as ps prints it in such a locale.
std::optional<test::ProcRow> psRow(const QStringList &columns)
{
    bool pidRead = false, ppidRead = false, cpuRead = false;
    const qint64 pid = columns[0].toLongLong(&pidRead);
    const qint64 ppid = columns[1].toLongLong(&ppidRead);
    const double cpu = QString(columns[2]).replace(u',', u'.').toDouble(&cpuRead);
    qint64 elapsed = 0;
    try {
        elapsed = parseEtime(columns[3]);
    } catch (const Error &) {
        return std::nullopt;
    }
    if (!pidRead || !ppidRead || !cpuRead)
        return std::nullopt;
    return test::ProcRow{.pid = pid, .ppid = ppid, .cpu = cpu, .elapsed = elapsed > 315360000 ? 0 : elapsed,
                         .args = columns[4]};
}

std::string printable(const QString &line)
{
    std::string out;
    for (const QChar c : line) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += char(c.unicode());
        else
            out += "\\u" + QString::number(c.unicode(), 16).rightJustified(4, u'0').toStdString();
    }
    return out;
}

// parsePs of the line alone gives what the expression and the column conversions give.
void expectPsAsExpression(const QString &line)
{
    SCOPED_TRACE(printable(line));
    const auto columns = psExpression(line);
    if (!columns) {
        EXPECT_TRUE(parsePs(line).isEmpty());
        return;
    }
    const auto expected = psRow(*columns);
    if (!expected) {
        EXPECT_THROW(parsePs(line), Error);
        return;
    }
    const QList<Proc> procs = parsePs(line);
    ASSERT_EQ(procs.size(), 1);
    EXPECT_EQ(test::row(procs[0]), *expected);
}

void expectTopAsExpression(const QString &line)
{
    SCOPED_TRACE(printable(line));
    MemMap expected;
    if (const auto columns = topExpression(line)) {
        bool pidRead = false;
        const qint64 pid = (*columns)[0].toLongLong(&pidRead);
        try {
            const qint64 bytes = needSize((*columns)[1], (*columns)[2].front());
            if (pidRead)
                expected.insert(pid, bytes);
        } catch (const Error &) {
            // an unreadable figure: the row is skipped
        }
    }
    EXPECT_EQ(parseTopMem(line), expected);
}

const QString nbsp = QString(QChar(0x00a0));
const QString lineSeparator = QString(QChar(0x2028));
const QString loneSurrogate = QString(QChar(0xd800));
const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");

TEST(PsRows, ReadAsTheExpression)
{
    const QString cases[] = {
        u"  412     1   0.0  1-02:03:04 /usr/libexec/x --flag"_s,
        u"412 1 0.0 00:01 x"_s,
        u"\t412\t1\t0.0\t00:01\t/bin/sh  -c   'a  b'"_s,
        // every character the expression counts as white space separates columns
        u"\v412\f1\r0.0 \t 00:01\v\fx"_s,
        // a no-break space or a line separator is not white space there
        u"412"_s + nbsp + u"1 0.0 00:01 x"_s,
        u"412 1 0.0 00:01"_s + lineSeparator + u"x"_s,
        u"412 1 0.0 00:01 x"_s + lineSeparator,
        // trailing blanks after the elapsed time: a row with an empty command
        u"412 1 0.0 00:01 "_s,
        u"412 1 0.0 00:01 \t "_s,
        // only four columns
        u"412 1 0.0 00:01"_s,
        u"  412 1 0.0"_s,
        // numbers the expression lets through
        u"412 1 12. 00:01 x"_s,
        u"412 1 .5 00:01 x"_s,
        u"412 1 1.2.3 00:01 x"_s,
        u"412 1 . 00:01 x"_s,
        u"412 1 ... 00:01 x"_s,
        u"412 1 123456789012345.6 00:01 x"_s,
        // a decimal comma, as ps prints it in such a locale, and what is not one number
        u"412 1 0,5 00:01 x"_s,
        u"412 1 4,2 00:01 x"_s,
        u"412 1 1,2.3 00:01 x"_s,
        u"412 1 , 00:01 x"_s,
        u"999999999999999999 1 0.0 00:01 x"_s,
        u"9223372036854775807 1 0.0 00:01 x"_s,
        u"9223372036854775808 1 0.0 00:01 x"_s,
        u"412 99999999999999999999 0.0 00:01 x"_s,
        u"0000000000000000000000000412 1 0.0 00:01 x"_s,
        // what the expression does not let through
        u"-412 1 0.0 00:01 x"_s,
        u"412 1 -0.5 00:01 x"_s,
        u"412 1 1e3 00:01 x"_s,
        u"412a 1 0.0 00:01 x"_s,
        u"\u0664\u0661\u0662 1 0.0 00:01 x"_s,
        u"PID PPID %CPU ELAPSED ARGS"_s,
        u""_s,
        u" "_s,
        // the elapsed column is anything but white space
        u"412 1 0.0 ab:01 x"_s,
        u"412 1 0.0 "_s + emoji + u" x"_s,
        u"412 1 0.0 00:01 "_s + emoji + u" x "_s + emoji,
        // text that is not well-formed UTF-16 is matched by no expression
        u"412 1 0.0 00:01 x"_s + loneSurrogate,
        u"412 1 0.0 0"_s + loneSurrogate + u" x"_s,
    };
    for (const QString &line : cases)
        expectPsAsExpression(line);
}

TEST(PsRows, MessagesOfUnreadableColumns)
{
    const struct
    {
        QString line;
        QString message;
    } cases[] = {
        {u"412 1 1.2.3 00:01 x"_s, u"Invalid double"_s},
        {u"412 1 . 00:01 x"_s, u"Invalid double"_s},
        {u"412 1 12.5 1.5 x"_s, u"ps:"_s},
        {u"9223372036854775808 1 0.0 00:01 x"_s, u"pid"_s},
        {u"412 9223372036854775808 0.0 00:01 x"_s, u"ppid"_s},
        // the cpu column is read first
        {u"9223372036854775808 1 1.2.3 00:01 x"_s, u"Invalid double"_s},
    };
    for (const auto &c : cases) {
        try {
            parsePs(c.line);
            ADD_FAILURE() << "no error for " << c.line.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(c.message)) << error.message().toStdString();
        }
    }
}

TEST(TopRows, ReadAsTheExpression)
{
    const QString cases[] = {
        u"412  1024K+"_s, u"88 1.5G"_s, u"  9 12B-  \r"_s, u"\t7\t3T"_s, u"7 3M\v"_s, u"7 3M\f\t"_s,
        u"7 .5G"_s, u"7 12.M"_s, u"7 0.0B"_s, u"7 00012M"_s,
        // every unit letter, and what is not one
        u"1 1B"_s, u"1 1K"_s, u"1 1M"_s, u"1 1G"_s, u"1 1T"_s, u"1 1k"_s, u"1 1P"_s, u"1 1"_s,
        // one sign at most, then only white space
        u"1 1M+-"_s, u"1 1M++"_s, u"1 1M +"_s, u"1 1M 7"_s, u"1 1M+ "_s,
        // figures the expression lets through but no reader takes: the row is skipped
        u"5 1.2.3M"_s, u"5 .M"_s, u"6 99999999T"_s, u"99999999999999999999 1M"_s,
        // no-break space, line separator, other digits
        u"5"_s + nbsp + u"1M"_s, u"5 1M"_s + lineSeparator, u"\u0665 1M"_s,
        u"PID    MEM"_s, u"Load Avg: 1.00, 2.00, 3.00"_s, u""_s, u"5"_s, u"5 "_s, u" 5 M"_s,
        // the mark of a process run through Rosetta, once, right after the pid; a decimal comma
        u"54499* 4004M"_s, u"0*     512K+ "_s, u"5** 1M"_s, u"5 *1M"_s, u"* 1M"_s, u"5*1M"_s, u"5 2,5G"_s, u"5 1,2.3G"_s,
    };
    for (const QString &line : cases)
        expectTopAsExpression(line);
}

// Lines put together from pieces that sit on either side of what the expressions accept.
TEST(Rows, GeneratedLinesReadAsTheExpressions)
{
    const QString pieces[] = {
        u" "_s, u" "_s, u"  "_s, u"\t"_s, u"\v"_s, u"\r"_s, nbsp, lineSeparator, u"7"_s, u"412"_s, u"0"_s,
        u"99999999999999999999"_s, u"0.0"_s, u"12.5"_s, u"."_s, u"1.2.3"_s, u"00:01"_s, u"1-02:03:04"_s,
        u"-"_s, u":"_s, u"+"_s, u"M"_s, u"K+"_s, u"G-"_s, u"x"_s, u"/bin/sh"_s, emoji, loneSurrogate, u","_s,
        u"4,2"_s, u"*"_s,
    };
    std::mt19937 random(20240514);
    for (int round = 0; round < 20000; ++round) {
        QString line;
        for (int count = int(random() % 10); count > 0; --count)
            line += pieces[random() % std::size(pieces)];
        expectPsAsExpression(line);
        expectTopAsExpression(line);
        if (HasFailure())
            return;
    }
}

// The %cpu column read exactly as the full conversion reads it, whether short enough for the quick
// way or not.
TEST(PsRows, CpuIsTheNearestDouble)
{
    const auto fullConversion = [](const std::string &text) -> std::optional<double> {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    };
    const auto check = [&](const std::string &cpu) {
        const QString line = u"1 1 "_s + QString::fromStdString(cpu) + u" 00:01 x"_s;
        const auto expected = fullConversion(cpu);
        if (!expected) {
            EXPECT_THROW(parsePs(line), Error) << cpu;
            return;
        }
        const QList<Proc> procs = parsePs(line);
        ASSERT_EQ(procs.size(), 1) << cpu;
        EXPECT_EQ(procs[0].cpu, *expected) << cpu;
    };
    for (const char *cpu : {"0.1", "0.3", "2.675", "99.9", "100.0", "12.", ".5", "0.000000000000001",
                            "999999999999999", "9999999999999999", "0.1000000000000000055511151231257827",
                            "123456789012345.6", "00000000000000000001.5"})
        check(cpu);
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string digits;
        for (int count = 1 + int(random() % 18); count > 0; --count)
            digits += char('0' + random() % 10);
        digits.insert(random() % (digits.size() + 1), ".");
        check(digits);
    }
}

// The usual elapsed times are read in one pass; a leading blank, which ps never prints, sends the
// same text the general way, and both must agree, errors included.
TEST(ParseEtime, QuickAndGeneralReadingsAgree)
{
    const auto reading = [](const QString &text) -> std::optional<qint64> {
        try {
            return parseEtime(text);
        } catch (const Error &) {
            return std::nullopt;
        }
    };
    const auto check = [&](const QString &text) {
        EXPECT_EQ(reading(text), reading(u' ' + text)) << text.toStdString();
    };
    for (const QString &text : {u"05:03"_s, u"2-01:02:03"_s, u"999999999-23:59:59"_s, u"1000000000-00:00:00"_s,
                                u"123456789:00"_s, u"1234567890:00"_s, u"1-"_s, u"1-2-3"_s, u"1:2-3"_s, u"01::03"_s,
                                u":"_s, u"-"_s, u"0-0"_s, u"9:01:02:03"_s, u"106751991167301-00:00:00"_s})
        check(text);
    const char16_t alphabet[] = u"0123456789:-";
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int count = 1 + int(random() % 14); count > 0; --count)
            text += QChar(alphabet[random() % (std::size(alphabet) - 1)]);
        check(text);
    }
}

} // namespace
