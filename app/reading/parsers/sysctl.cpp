#include "app/reading/parsers/parsers.h"

#include "app/platform/error.h"
#include "app/reading/parsers/tooltext.h"

#include <QRegularExpression>

namespace zoradoza {

using namespace tooltext;

double parseLoadAverage(QStringView value)
{
    // The first number is the one-minute average. A tool run in a locale with a decimal comma
    // prints "{ 1,93 2,10 2,27 }".
    static const QRegularExpression number(QStringLiteral(R"([\d.,]+)"));
    const auto load = number.match(value);
    if (const auto figure = load.hasMatch() ? readDouble(load.capturedView()) : std::nullopt)
        return *figure;
    throw Error(u"sysctl: vm.loadavg senza un numero leggibile: \"" % value % u'"');
}

SwapUsage parseSwapUsage(QStringView value)
{
    static const QRegularExpression total(QStringLiteral(R"(total = ([\d.,]+)([BKMGT]))"));
    static const QRegularExpression used(QStringLiteral(R"(used = ([\d.,]+)([BKMGT]))"));
    const auto figure = [&](const QRegularExpression &pattern, QStringView key) {
        const auto m = pattern.match(value);
        if (!m.hasMatch())
            throw Error(u"sysctl: vm.swapusage senza \"" % key % u" = \": \"" % value % u'"');
        if (const auto bytes = readSize(m.capturedView(1), m.capturedView(2).front()))
            return *bytes;
        throw Error(u"sysctl: vm.swapusage " % key % u" fuori scala: \"" % m.capturedView(0) % u'"');
    };
    return SwapUsage{.total = figure(total, u"total"), .used = figure(used, u"used")};
}

Stats parseSysctl(QStringView text)
{
    // `sysctl -n` prints one value per line in the order asked.
    const auto values = text.trimmed().split(u'\n');
    if (values.size() < 4)
        throw Error(u"sysctl: attese 4 righe, lette " % QString::number(values.size()));
    const SwapUsage swap = parseSwapUsage(values[3]);
    return Stats{
        .memTotal = needCount(values[0], u"sysctl", u"hw.memsize"),
        .swapUsed = swap.used,
        .swapTotal = swap.total,
        .cpus = needCount(values[1], u"sysctl", u"hw.ncpu"),
        .load = parseLoadAverage(values[2]),
    };
}

} // namespace zoradoza
