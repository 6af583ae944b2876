/*
 * Turns the output of one `sysctl -n` call into memory, CPU, load and swap figures. The values
 * carry no names, so the caller must ask for hw.memsize, hw.ncpu, vm.loadavg and vm.swapusage in
 * that order. Too few lines, or an unreadable load or swap value, throw an Error.
 */
#include "app/reading/macos/parsers.h"

#include "app/platform/error.h"
#include "app/reading/macos/tooltext.h"

#include <QRegularExpression>

namespace zoradoza {

using namespace tooltext;

Stats parseSysctl(QStringView text)
{
    // `sysctl -n` prints one value per line in the order asked.
    const auto values = text.trimmed().split(u'\n');
    // Checked before any indexing; lines beyond the fourth are ignored.
    if (values.size() < 4)
        throw Error(u"sysctl: attese 4 righe, lette " % QString::number(values.size()));

    // "{ 1.93 2.10 2.27 }": the first number is the one-minute average.
    static const QRegularExpression number(QStringLiteral(R"([\d.]+)"));
    const auto load = number.match(values[2]);
    const auto loadValue = load.hasMatch() ? readDouble(load.capturedView()) : std::nullopt;
    if (!loadValue)
        throw Error(u"sysctl: vm.loadavg senza un numero leggibile: \"" % values[2] % u'"');

    static const QRegularExpression total(QStringLiteral(R"(total = ([\d.]+)([BKMGT]))"));
    static const QRegularExpression used(QStringLiteral(R"(used = ([\d.]+)([BKMGT]))"));
    // Finds a figure by its key, not its place in the line: from "total = 2048.00M used = 512.25M"
    // the second pattern captures 512.25 and M, which readSize() converts.
    const auto swap = [&](const QRegularExpression &pattern, QStringView key) {
        const auto m = pattern.match(values[3]);
        if (!m.hasMatch())
            throw Error(u"sysctl: vm.swapusage senza \"" % key % u" = \": \"" % values[3] % u'"');
        if (const auto bytes = readSize(m.capturedView(1), m.capturedView(2).front()))
            return *bytes;
        throw Error(u"sysctl: vm.swapusage " % key % u" fuori scala: \"" % m.capturedView(0) % u'"');
    };

    return Stats{
        .memTotal = needCount(values[0], u"sysctl", u"hw.memsize"),
        .swapUsed = swap(used, u"used"),
        .swapTotal = swap(total, u"total"),
        .cpus = needCount(values[1], u"sysctl", u"hw.ncpu"),
        .load = *loadValue,
    };
}

} // namespace zoradoza
