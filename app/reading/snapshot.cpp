#include "app/reading/snapshot.h"

#include "app/platform/error.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace zoradoza {

namespace {

// ps reports elapsed times above ten years for processes whose start time it cannot read.
constexpr qint64 maxElapsed = 315360000;

// Non-negative decimal integer, digits only (surrounding white space allowed). Anything else,
// including a value beyond the 64-bit range, is none.
std::optional<qint64> readCount(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    return value;
}

qint64 needCount(QStringView text, QStringView tool, QStringView what)
{
    if (const auto value = readCount(text))
        return *value;
    throw Error(tool % u": " % what % u" non è un numero intero valido: \"" % text % u'"');
}

// A decimal number such as 12.5; none when unreadable or not finite. Read with from_chars:
// Qt's locale-aware conversion costs more than the rest of a ps line together.
std::optional<double> readDouble(QStringView text)
{
    std::array<char, 64> ascii{};
    if (text.isEmpty() || text.size() > qsizetype(ascii.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return std::nullopt;
        ascii[std::size_t(i)] = char(c);
    }
    double value = 0;
    const char *end = ascii.data() + text.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> unitFactor(QChar unit)
{
    switch (unit.unicode()) {
    case u'B': return Q_INT64_C(1);
    case u'K': return Q_INT64_C(1024);
    case u'M': return Q_INT64_C(1048576);
    case u'G': return Q_INT64_C(1073741824);
    case u'T': return Q_INT64_C(1099511627776);
    default: return std::nullopt;
    }
}

// number × unit, to the nearest byte with halves away from zero; none when unreadable or
// beyond the 64-bit range.
std::optional<qint64> readSize(QStringView number, QChar unit)
{
    const auto factor = unitFactor(unit);
    const auto value = readDouble(number);
    if (!factor || !value || *value < 0)
        return std::nullopt;
    const double bytes = std::round(*value * static_cast<double>(*factor));
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!(bytes < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(bytes);
}

auto lines(QStringView text)
{
    return text.tokenize(u'\n');
}

} // namespace

QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::ok: return QStringLiteral("ok");
    case Severity::warn: return QStringLiteral("warn");
    case Severity::bad: return QStringLiteral("bad");
    }
    return QStringLiteral("ok");
}

qint64 _size(QStringView number, QChar unit)
{
    if (const auto bytes = readSize(number, unit))
        return *bytes;
    throw Error(u"dimensione non valida: \"" % number % unit % u'"');
}

qint64 parseEtime(QStringView text)
{
    QStringView rest = text;
    qint64 days = 0;
    if (const qsizetype dash = text.indexOf(u'-'); dash >= 0) {
        days = needCount(text.first(dash), u"ps", u"giorni di etime");
        rest = text.sliced(dash + 1);
        if (const qsizetype next = rest.indexOf(u'-'); next >= 0)
            rest = rest.first(next);
    }
    // Every piece must be an integer; from the last one backwards they are seconds, minutes and
    // hours, and earlier pieces are ignored.
    if (rest.isEmpty())
        throw Error(u"ps: etime senza ore, minuti e secondi: \"" % text % u'"');
    qint64 seconds = 0, minutes = 0, hours = 0;
    for (const QStringView piece : rest.tokenize(u':')) {
        hours = minutes;
        minutes = seconds;
        seconds = needCount(piece, u"ps", u"etime");
    }
    qint64 dayPart = 0, hourPart = 0, minutePart = 0, total = 0;
    if (__builtin_mul_overflow(days, 86400, &dayPart) || __builtin_mul_overflow(hours, 3600, &hourPart)
        || __builtin_mul_overflow(minutes, 60, &minutePart) || __builtin_add_overflow(dayPart, hourPart, &total)
        || __builtin_add_overflow(total, minutePart, &total) || __builtin_add_overflow(total, seconds, &total))
        throw Error(u"ps: etime fuori scala: \"" % text % u'"');
    return total;
}

QList<Proc> parsePs(QStringView text)
{
    // pid, ppid, %cpu, etime, then the command: the rest of the line after the white space (a
    // line holds no line break, so "(.*)$" would take exactly that, only slower).
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+([\d.]+)\s+(\S+)\s+)"));
    QList<Proc> procs;
    for (const QStringView line : lines(text)) {
        const auto m = row.match(line);
        if (!m.hasMatch())
            continue;
        const auto cpu = readDouble(m.capturedView(3));
        if (!cpu)
            throw Error(u"ps: Invalid double \"" % m.capturedView(3) % u"\" nella colonna %cpu");
        const qint64 elapsed = parseEtime(m.capturedView(4));
        procs.append(Proc{
            .pid = needCount(m.capturedView(1), u"ps", u"pid"),
            .ppid = needCount(m.capturedView(2), u"ps", u"ppid"),
            .cpu = *cpu,
            .elapsed = elapsed > maxElapsed ? 0 : elapsed,
            .args = line.sliced(m.capturedEnd(0)).toString(),
        });
    }
    return procs;
}

Stats parseStats(QStringView sysctl, QStringView df)
{
    const auto values = sysctl.trimmed().split(u'\n');
    if (values.size() < 4)
        throw Error(u"sysctl: attese 4 righe, lette " % QString::number(values.size()));

    static const QRegularExpression number(QStringLiteral(R"([\d.]+)"));
    const auto load = number.match(values[2]);
    const auto loadValue = load.hasMatch() ? readDouble(load.capturedView()) : std::nullopt;
    if (!loadValue)
        throw Error(u"sysctl: vm.loadavg senza un numero leggibile: \"" % values[2] % u'"');

    static const QRegularExpression total(QStringLiteral(R"(total = ([\d.]+)([BKMGT]))"));
    static const QRegularExpression used(QStringLiteral(R"(used = ([\d.]+)([BKMGT]))"));
    const auto swap = [&](const QRegularExpression &pattern, QStringView key) {
        const auto m = pattern.match(values[3]);
        if (!m.hasMatch())
            throw Error(u"sysctl: vm.swapusage senza \"" % key % u" = \": \"" % values[3] % u'"');
        if (const auto bytes = readSize(m.capturedView(1), m.capturedView(2).front()))
            return *bytes;
        throw Error(u"sysctl: vm.swapusage " % key % u" fuori scala: \"" % m.capturedView(0) % u'"');
    };

    const auto dfLines = df.trimmed().split(u'\n');
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const auto columns = dfLines.last().trimmed().toString().split(space);
    if (columns.size() < 4)
        throw Error(u"df: attese almeno 4 colonne, lette " % QString::number(columns.size()));
    const auto blocks = [&](const QString &column, QStringView what) {
        const qint64 count = needCount(column, u"df", what);
        if (count > (std::numeric_limits<qint64>::max() >> 10))
            throw Error(u"df: " % what % u" fuori scala: " % column);
        return count << 10;
    };

    return Stats{
        .memTotal = needCount(values[0], u"sysctl", u"hw.memsize"),
        .swapUsed = swap(used, u"used"),
        .swapTotal = swap(total, u"total"),
        .diskFree = blocks(columns[3], u"blocchi disponibili"),
        .diskTotal = blocks(columns[1], u"blocchi totali"),
        .cpus = needCount(values[1], u"sysctl", u"hw.ncpu"),
        .load = *loadValue,
    };
}

PortMap parseLsof(QStringView text)
{
    PortMap ports;
    // Ports seen before any readable process line belong to no one and are dropped.
    qint64 pid = 0;
    for (const QStringView line : lines(text)) {
        if (line.startsWith(u'p')) {
            pid = readCount(line.mid(1)).value_or(0);
        } else if (line.startsWith(u'n') && pid != 0) {
            const auto port = readCount(line.mid(1).split(u':').last());
            if (!port || *port > 65535)
                continue;
            auto &list = ports[pid];
            if (!list.contains(int(*port)))
                list.append(int(*port));
        }
    }
    return ports;
}

MemMap parseTopMem(QStringView text)
{
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\d+)\s+([\d.]+)([BKMGT])[+-]?\s*$)"));
    MemMap mem;
    for (const QStringView line : lines(text)) {
        const auto m = row.match(line);
        if (!m.hasMatch())
            continue;
        // A row whose figures cannot be read is skipped like any other unreadable line: the
        // sampler's figures feed every later reading, so one garbled row must not stop them.
        const auto pid = readCount(m.capturedView(1));
        const auto bytes = readSize(m.capturedView(2), m.capturedView(3).front());
        if (pid && bytes)
            mem.insert(*pid, *bytes);
    }
    return mem;
}

QString gb(qint64 bytes)
{
    return QString::asprintf("%.1f", static_cast<double>(bytes) / 1073741824.0).replace(u'.', u',')
        + QStringLiteral(" GB");
}

} // namespace zoradoza
