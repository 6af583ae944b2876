#include "app/reading/snapshot.h"

#include "app/platform/error.h"
#include "app/reading/memo.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace zoradoza {

namespace {

// ps reports elapsed times above ten years for processes whose start time it cannot read.
constexpr qint64 maxElapsed = 315360000;

// Non-negative decimal integer, digits only (surrounding white space allowed). Anything else,
// including a value beyond the 64-bit range, is none.
[[gnu::noinline]] std::optional<qint64> readAnyCount(QStringView text)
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

// Out of line, so that the readers of every row stay lean.
[[noreturn, gnu::noinline, gnu::cold]] void notACount(QStringView text, QStringView tool, QStringView what)
{
    throw Error(tool % u": " % what % u" non è un numero intero valido: \"" % text % u'"');
}

// readAnyCount, with the case of nearly every column inline (the general reading is kept out of
// line for that): bare digits, at most 18 of them, which always fit in 64 bits.
std::optional<qint64> readCount(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return readAnyCount(text);
    qint64 value = 0;
    for (const QChar c : text) {
        const unsigned digit = c.unicode() - unsigned(u'0');
        if (digit > 9)
            return readAnyCount(text);
        value = value * 10 + digit;
    }
    return value;
}

qint64 needCount(QStringView text, QStringView tool, QStringView what)
{
    if (const auto value = readCount(text))
        return *value;
    notACount(text, tool, what);
}

// Plain decimals of at most 15 digits, such as 12.5, 0.0, 412 or .5, which is what the tools print.
// Read as an integer divided by a power of ten: both are exact in a double, so the one division
// rounds exactly as a full conversion does. Anything else is none.
std::optional<double> plainDecimal(QStringView text)
{
    // Exact powers of ten, up to the most decimals 15 digits can have.
    static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (const QChar c : text) {
        const unsigned digit = c.unicode() - unsigned(u'0');
        if (digit <= 9) {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + digit;
            decimals += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0)
        return std::nullopt;
    return double(digits) / tens[decimals];
}

// A decimal number such as 12.5; none when unreadable or not finite. Read with from_chars:
// Qt's locale-aware conversion costs more than the rest of a ps line together.
std::optional<double> readDouble(QStringView text)
{
    if (const auto plain = plainDecimal(text))
        return plain;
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

// The position of the first `c` in `text` from `from` on, or the size of `text`. A plain loop for
// short texts such as an etime, where Qt's general search costs more than the text is long.
qsizetype shortFind(QStringView text, char16_t c, qsizetype from = 0)
{
    return std::find(text.begin() + from, text.end(), QChar(c)) - text.begin();
}

// parseEtime of the forms ps prints, [dd-][hh:]mm:ss in ASCII digits, read in one pass. Pieces of
// at most nine digits cannot overflow, so the result is the one the general reading gives. Any
// other text, every error included, is none and left to the general reading, which names what is
// wrong.
std::optional<qint64> plainEtime(QStringView text)
{
    qint64 days = 0, hours = 0, minutes = 0, seconds = 0, piece = 0;
    qsizetype digits = 0;
    bool dash = false, colon = false;
    for (const QChar c : text) {
        const unsigned digit = c.unicode() - unsigned(u'0');
        if (digit <= 9) {
            if (++digits > 9)
                return std::nullopt;
            piece = piece * 10 + digit;
            continue;
        }
        if (digits == 0)
            return std::nullopt;
        if (c == u':') {
            colon = true;
            hours = std::exchange(minutes, std::exchange(seconds, piece));
        } else if (c == u'-' && !dash && !colon) {
            dash = true;
            days = piece;
        } else {
            return std::nullopt;
        }
        piece = 0;
        digits = 0;
    }
    if (digits == 0)
        return std::nullopt;
    hours = std::exchange(minutes, std::exchange(seconds, piece));
    return days * 86400 + hours * 3600 + minutes * 60 + seconds;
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

// The pieces of `text` between line feeds, as splitting it on "\n" gives them. A plain search per
// line: the general tokenizer costs more than reading a short line.
class Lines
{
public:
    explicit Lines(QStringView text) : m_text(text) {}

    struct End
    {
    };

    class Iterator
    {
    public:
        explicit Iterator(QStringView text) : m_rest(text) { ++*this; }
        QStringView operator*() const { return m_line; }
        bool operator!=(End) const { return !m_done; }
        Iterator &operator++()
        {
            if (m_last) {
                m_done = true;
                return *this;
            }
            const qsizetype feed = m_rest.indexOf(u'\n');
            m_last = feed < 0;
            m_line = m_last ? m_rest : m_rest.first(feed);
            m_rest = m_last ? QStringView() : m_rest.sliced(feed + 1);
            return *this;
        }

    private:
        QStringView m_rest;
        QStringView m_line;
        bool m_last = false;
        bool m_done = false;
    };

    Iterator begin() const { return Iterator(m_text); }
    End end() const { return {}; }

private:
    QStringView m_text;
};

Lines lines(QStringView text)
{
    return Lines(text);
}

// How many pieces lines() gives, to size a map built from them. A plain loop the compiler does
// several characters at a time: Qt's count goes one by one.
qsizetype lineCount(QStringView text)
{
    qsizetype feeds = 0;
    for (const QChar c : text)
        feeds += c == u'\n' ? 1 : 0;
    return feeds + 1;
}

// The ps and top rows are read by hand rather than with their regular expressions: those
// matches cost more than everything else done with a row. The readers accept exactly the lines
// the expressions would, with the same columns, so the character classes are the expressions'
// own: \s is one of tab, line feed, vertical tab, form feed, carriage return and space, and \d
// an ASCII digit.
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

constexpr bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// [\d.]
constexpr bool isDecimal(char16_t c)
{
    return isDigit(c) || c == u'.';
}

constexpr bool isPrintedChar(char16_t c)
{
    return !isBlank(c);
}

// The end of the run of characters from `at` on that `keep` accepts.
template<typename Keep>
qsizetype runEnd(QStringView line, qsizetype at, Keep keep)
{
    while (at < line.size() && keep(line[at].unicode()))
        ++at;
    return at;
}

// The regular expression engine refuses text that is not well-formed UTF-16 (a lone surrogate),
// so no expression matches such a line; the readers skip it too. Looked at closely only when a
// surrogate is there at all.
bool wellFormed(QStringView line)
{
    // No early exit and no bool, so that the compiler looks at several characters at a time.
    unsigned surrogates = 0;
    for (const QChar c : line)
        surrogates |= unsigned((c.unicode() & 0xf800) == 0xd800);
    return surrogates == 0 || line.isValidUtf16();
}

// A line of `ps -o pid=,ppid=,%cpu=,etime=,args=`, as ^\s*(\d+)\s+(\d+)\s+([\d.]+)\s+(\S+)\s+(.*)$
// cuts it.
struct PsColumns
{
    QStringView pid;
    QStringView ppid;
    QStringView cpu;
    QStringView etime;
    QStringView args;
};

std::optional<PsColumns> psColumns(QStringView line)
{
    qsizetype at = runEnd(line, 0, isBlank);
    // A column of at least one character, followed by at least one blank, which is skipped.
    const auto column = [&](auto keep) -> std::optional<QStringView> {
        const qsizetype end = runEnd(line, at, keep);
        const qsizetype next = runEnd(line, end, isBlank);
        if (end == at || next == end)
            return std::nullopt;
        const QStringView value = line.sliced(at, end - at);
        at = next;
        return value;
    };
    const auto pid = column(isDigit);
    const auto ppid = pid ? column(isDigit) : std::nullopt;
    const auto cpu = ppid ? column(isDecimal) : std::nullopt;
    const auto etime = cpu ? column(isPrintedChar) : std::nullopt;
    if (!etime || !wellFormed(line))
        return std::nullopt;
    return PsColumns{.pid = *pid, .ppid = *ppid, .cpu = *cpu, .etime = *etime, .args = line.sliced(at)};
}

// A line of `top -stats pid,mem`, as ^\s*(\d+)\s+([\d.]+)([BKMGT])[+-]?\s*$ cuts it: pid, number
// and unit letter. Such a line is all ASCII, so it needs no UTF-16 check.
struct TopColumns
{
    QStringView pid;
    QStringView number;
    QChar unit;
};

std::optional<TopColumns> topColumns(QStringView line)
{
    const qsizetype pidStart = runEnd(line, 0, isBlank);
    const qsizetype pidEnd = runEnd(line, pidStart, isDigit);
    const qsizetype numberStart = runEnd(line, pidEnd, isBlank);
    const qsizetype numberEnd = runEnd(line, numberStart, isDecimal);
    if (pidEnd == pidStart || numberStart == pidEnd || numberEnd == numberStart || numberEnd == line.size())
        return std::nullopt;
    const QChar unit = line[numberEnd];
    if (!QStringView(u"BKMGT").contains(unit))
        return std::nullopt;
    qsizetype at = numberEnd + 1;
    if (at < line.size() && (line[at] == u'+' || line[at] == u'-'))
        ++at;
    if (runEnd(line, at, isBlank) != line.size())
        return std::nullopt;
    return TopColumns{.pid = line.sliced(pidStart, pidEnd - pidStart),
                      .number = line.sliced(numberStart, numberEnd - numberStart), .unit = unit};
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
    if (const auto seconds = plainEtime(text))
        return *seconds;
    QStringView rest = text;
    qint64 days = 0;
    if (const qsizetype dash = shortFind(text, u'-'); dash < text.size()) {
        days = needCount(text.first(dash), u"ps", u"giorni di etime");
        rest = text.sliced(dash + 1);
        rest = rest.first(shortFind(rest, u'-'));
    }
    // Every piece must be an integer; from the last one backwards they are seconds, minutes and
    // hours, and earlier pieces are ignored.
    if (rest.isEmpty())
        throw Error(u"ps: etime senza ore, minuti e secondi: \"" % text % u'"');
    qint64 seconds = 0, minutes = 0, hours = 0;
    for (qsizetype start = 0;;) {
        const qsizetype colon = shortFind(rest, u':', start);
        hours = minutes;
        minutes = seconds;
        seconds = needCount(rest.sliced(start, colon - start), u"ps", u"etime");
        if (colon == rest.size())
            break;
        start = colon + 1;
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
    ProcessMemory &memory = processMemory();
    QList<Proc> procs;
    for (const QStringView line : lines(text)) {
        const auto columns = psColumns(line);
        if (!columns)
            continue;
        const auto cpu = readDouble(columns->cpu);
        if (!cpu)
            throw Error(u"ps: Invalid double \"" % columns->cpu % u"\" nella colonna %cpu");
        const qint64 elapsed = parseEtime(columns->etime);
        const qint64 pid = needCount(columns->pid, u"ps", u"pid");
        procs.append(Proc{
            .pid = pid,
            .ppid = needCount(columns->ppid, u"ps", u"ppid"),
            .cpu = *cpu,
            .elapsed = elapsed > maxElapsed ? 0 : elapsed,
            .args = memory.sharedArgs(pid, columns->args),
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
            // The last ":"-separated piece of the address.
            const QStringView address = line.sliced(1);
            const auto port = readCount(address.sliced(address.lastIndexOf(u':') + 1));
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
    MemMap mem;
    // One row per line: sized at once, the map is not rebuilt as it grows.
    mem.reserve(lineCount(text));
    for (const QStringView line : lines(text)) {
        const auto columns = topColumns(line);
        if (!columns)
            continue;
        // A row whose figures cannot be read is skipped like any other unreadable line: the
        // sampler's figures feed every later reading, so one garbled row must not stop them.
        const auto pid = readCount(columns->pid);
        const auto bytes = readSize(columns->number, columns->unit);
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
