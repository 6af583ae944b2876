#include "app/reading/parsers/parsers.h"

#include "app/platform/error.h"
#include "app/reading/parsers/tooltext.h"
#include "app/reading/commandlinecache.h"

namespace zoradoza {

using namespace tooltext;

namespace {

// ps reports elapsed times above ten years for processes whose start time it cannot read.
constexpr qint64 maxElapsed = 315360000;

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

// A line of `ps -o pid=,ppid=,%cpu=,etime=,args=`, as ^\s*(\d+)\s+(\d+)\s+([\d.,]+)\s+(\S+)\s+(.*)$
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

} // namespace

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
    CommandLineCache memory;
    return parsePs(text, memory);
}

QList<Proc> parsePs(QStringView text, CommandLineCache &memory)
{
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

} // namespace zoradoza
