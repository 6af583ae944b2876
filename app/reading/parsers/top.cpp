#include "app/reading/parsers/parsers.h"

#include "app/platform/error.h"
#include "app/reading/parsers/tooltext.h"

namespace zoradoza {

using namespace tooltext;

namespace {

// A line of `top -stats pid,mem`, as ^\s*(\d+)\*?\s+([\d.,]+)([BKMGT])[+-]?\s*$ cuts it: pid,
// number and unit letter. On Apple Silicon top marks a process built for the other architecture
// (run through Rosetta) with "*" after its pid: "54499*". Such a line is all ASCII, so it needs no
// UTF-16 check.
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
    const qsizetype markEnd = pidEnd < line.size() && line[pidEnd] == u'*' ? pidEnd + 1 : pidEnd;
    const qsizetype numberStart = runEnd(line, markEnd, isBlank);
    const qsizetype numberEnd = runEnd(line, numberStart, isDecimal);
    if (pidEnd == pidStart || numberStart == markEnd || numberEnd == numberStart || numberEnd == line.size())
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

qint64 needSize(QStringView number, QChar unit)
{
    if (const auto bytes = readSize(number, unit))
        return *bytes;
    throw Error(u"dimensione non valida: \"" % number % unit % u'"');
}

} // namespace zoradoza
