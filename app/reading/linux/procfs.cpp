#include "app/reading/linux/procfs.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace zoradoza {

namespace procfs {

namespace {

// The state column of a listening TCP socket in /proc/net/tcp{,6}.
constexpr std::string_view listenState = "0A";

template<typename Number>
std::optional<Number> number(std::string_view text, int base = 10)
{
    Number value{};
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> decimal(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Splits off the next blank-separated word of `rest`.
std::string_view nextWord(std::string_view &rest)
{
    std::size_t begin = 0;
    while (begin < rest.size() && isBlank(rest[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
}

// Splits off the next line of `rest`, without its line break.
std::string_view nextLine(std::string_view &rest)
{
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

// "Key:   1234 kB" -> 1234 * 1024 when the line starts with `key` and a colon.
std::optional<qint64> kilobytesField(std::string_view line, std::string_view key)
{
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
        return std::nullopt;
    std::string_view rest = line.substr(key.size() + 1);
    const auto value = number<qint64>(nextWord(rest));
    if (!value || *value < 0 || *value > LLONG_MAX / 1024)
        return std::nullopt;
    return *value * 1024;
}

} // namespace

std::optional<ProcStat> parseProcStat(std::string_view text)
{
    // comm may hold spaces and parentheses of its own: it runs to the last ')' of the line.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    // Fields 3 to 22 of proc(5), counted from 0 after the ')'.
    enum : int { state = 0, ppid = 1, flags = 6, majflt = 9, utime = 11, stime = 12, starttime = 19 };
    std::string_view rest = text.substr(close + 1);
    std::string_view words[starttime + 1];
    for (auto &word : words) {
        word = nextWord(rest);
        if (word.empty())
            return std::nullopt;
    }
    // Tick counts far beyond any uptime would overflow when turned into milliseconds.
    constexpr qint64 maxTicks = LLONG_MAX / 4000;
    const auto ticks = [&words](int field) -> std::optional<qint64> {
        const auto value = number<qint64>(words[field]);
        return value && *value >= 0 && *value <= maxTicks ? value : std::nullopt;
    };
    const auto parent = number<qint64>(words[ppid]);
    const auto bits = number<quint64>(words[flags]);
    const auto user = ticks(utime);
    const auto system = ticks(stime);
    const auto start = ticks(starttime);
    const auto faults = number<qint64>(words[majflt]);
    if (words[state].size() != 1 || !parent || *parent < 0 || !bits || !user || !system || !start || !faults
        || *faults < 0)
        return std::nullopt;
    return ProcStat{
        .comm = text.substr(open + 1, close - open - 1),
        .state = words[state].front(),
        .ppid = *parent,
        .flags = *bits,
        .cpuTicks = *user + *system,
        .startTime = *start,
        .majorFaults = *faults,
    };
}

namespace {

std::string_view withoutTrailingNuls(std::string_view cmdline)
{
    // setproctitle-style rewrites can leave several NULs at the end.
    while (!cmdline.empty() && cmdline.back() == '\0')
        cmdline.remove_suffix(1);
    return cmdline;
}

} // namespace

bool isKernelThread(std::string_view cmdline, qint64 pid, const ProcStat &stat)
{
    return (stat.flags & kernelThreadFlag) != 0
        || (withoutTrailingNuls(cmdline).empty() && (stat.ppid == 2 || pid == 2));
}

QString commandLine(std::string_view cmdline, qint64 pid, const ProcStat &stat)
{
    cmdline = withoutTrailingNuls(cmdline);
    if (cmdline.empty() || isKernelThread(cmdline, pid, stat)) {
        QString shown = u'[' + QString::fromUtf8(stat.comm.data(), qsizetype(stat.comm.size())) + u']';
        if (stat.state == 'Z')
            shown += QStringLiteral(" <defunct>");
        return shown;
    }
    QString args = QString::fromUtf8(cmdline.data(), qsizetype(cmdline.size()));
    args.replace(QChar(0), QChar(u' '));
    return args;
}

std::optional<qint64> parseStatusMem(std::string_view text)
{
    std::optional<qint64> anon;
    qint64 swap = 0;
    while (!text.empty()) {
        const std::string_view line = nextLine(text);
        if (const auto bytes = kilobytesField(line, "RssAnon"))
            anon = bytes;
        else if (const auto bytes = kilobytesField(line, "VmSwap"))
            swap = *bytes;
    }
    // Two figures that add up beyond any memory are not readable either.
    qint64 total = 0;
    if (!anon || __builtin_add_overflow(*anon, swap, &total))
        return std::nullopt;
    return total;
}

std::optional<qint64> parseStatmMem(std::string_view text, qint64 pageSize)
{
    nextWord(text); // total program size
    const auto resident = number<qint64>(nextWord(text));
    const auto shared = number<qint64>(nextWord(text));
    // The kernel prints page counts without a sign: a negative one is not a count.
    if (!resident || !shared || *resident < 0 || *shared < 0 || pageSize <= 0 || *resident > LLONG_MAX / pageSize)
        return std::nullopt;
    return std::max<qint64>(0, *resident - *shared) * pageSize;
}

QList<ListeningSocket> parseListeningSockets(std::string_view text)
{
    // "  sl  local_address rem_address   st tx_queue:rx_queue tr:tm->when retrnsmt   uid  timeout inode"
    QList<ListeningSocket> sockets;
    while (!text.empty()) {
        std::string_view rest = nextLine(text);
        std::string_view words[10];
        for (auto &word : words)
            word = nextWord(rest);
        if (words[3] != listenState)
            continue;
        const std::size_t colon = words[1].rfind(':');
        if (colon == std::string_view::npos)
            continue;
        const auto port = number<int>(words[1].substr(colon + 1), 16);
        const auto inode = number<quint64>(words[9]);
        // An inode of 0 belongs to no file: nothing can be matched to it.
        if (port && inode && *inode != 0 && *port > 0 && *port <= 65535)
            sockets.append({.port = *port, .inode = *inode});
    }
    return sockets;
}

std::optional<quint64> socketInode(std::string_view linkTarget)
{
    constexpr std::string_view prefix = "socket:[";
    if (linkTarget.size() <= prefix.size() + 1 || linkTarget.substr(0, prefix.size()) != prefix
        || linkTarget.back() != ']')
        return std::nullopt;
    return number<quint64>(linkTarget.substr(prefix.size(), linkTarget.size() - prefix.size() - 1));
}

std::optional<MemInfo> parseMemInfo(std::string_view text)
{
    std::optional<qint64> total, swapTotal, swapFree;
    while (!text.empty()) {
        const std::string_view line = nextLine(text);
        if (const auto bytes = kilobytesField(line, "MemTotal"))
            total = bytes;
        else if (const auto bytes = kilobytesField(line, "SwapTotal"))
            swapTotal = bytes;
        else if (const auto bytes = kilobytesField(line, "SwapFree"))
            swapFree = bytes;
    }
    if (!total || !swapTotal || !swapFree)
        return std::nullopt;
    return MemInfo{.memTotal = *total, .swapTotal = *swapTotal, .swapFree = *swapFree};
}

namespace {

// The fields after "cpuN": user nice system idle iowait irq softirq steal guest guest_nice. A
// field that is missing or unreadable counts as nothing.
CpuTicks cpuTicks(int cpu, std::string_view rest)
{
    enum : int { idle = 3, iowait = 4, counted = 8 };
    CpuTicks ticks{.cpu = cpu};
    for (int field = 0; field < counted; ++field) {
        const auto value = number<qint64>(nextWord(rest));
        if (!value || *value < 0 || *value > LLONG_MAX / 16)
            continue;
        ticks.total += *value;
        if (field != idle && field != iowait)
            ticks.busy += *value;
    }
    return ticks;
}

// "avg10=1.50" of a pressure line as a share.
std::optional<double> avg10(std::string_view line)
{
    std::string_view rest = line;
    nextWord(rest); // "some" or "full"
    const std::string_view word = nextWord(rest);
    constexpr std::string_view key = "avg10=";
    if (word.substr(0, key.size()) != key)
        return std::nullopt;
    const auto value = decimal(word.substr(key.size()));
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return std::min(*value, 100.0) / 100.0;
}

} // namespace

std::optional<KernelStat> parseKernelStat(std::string_view text)
{
    KernelStat stat;
    bool haveBoot = false;
    while (!text.empty()) {
        std::string_view rest = nextLine(text);
        const std::string_view key = nextWord(rest);
        const auto cpu = key.size() > 3 && key.substr(0, 3) == "cpu" ? number<int>(key.substr(3)) : std::nullopt;
        if (cpu) {
            ++stat.cpus;
            stat.ticks.append(cpuTicks(*cpu, rest));
        } else if (key == "btime") {
            const auto boot = number<qint64>(nextWord(rest));
            if (!boot)
                return std::nullopt;
            stat.bootTime = *boot;
            haveBoot = true;
        }
    }
    if (!haveBoot)
        return std::nullopt;
    return stat;
}

std::optional<double> parseFirstNumber(std::string_view text)
{
    const auto value = decimal(nextWord(text));
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<Stall> parsePressure(std::string_view text)
{
    std::optional<double> some;
    double full = 0;
    while (!text.empty()) {
        const std::string_view line = nextLine(text);
        if (line.substr(0, 5) == "some ")
            some = avg10(line);
        else if (line.substr(0, 5) == "full ")
            full = avg10(line).value_or(0);
    }
    if (!some)
        return std::nullopt;
    return Stall{.some = *some, .full = full};
}

std::optional<PagingCounters> parseVmstat(std::string_view text)
{
    std::optional<qint64> in, out, faults;
    while (!text.empty()) {
        std::string_view rest = nextLine(text);
        const std::string_view key = nextWord(rest);
        std::optional<qint64> *target = key == "pswpin" ? &in : key == "pswpout" ? &out : key == "pgmajfault" ? &faults : nullptr;
        if (target)
            *target = number<qint64>(nextWord(rest));
    }
    if (!in || !out || !faults || *in < 0 || *out < 0 || *faults < 0)
        return std::nullopt;
    return PagingCounters{.swapIn = *in, .swapOut = *out, .majorFaults = *faults};
}

std::optional<DiskBytes> parseProcIo(std::string_view text)
{
    std::optional<qint64> read, write;
    while (!text.empty()) {
        std::string_view rest = nextLine(text);
        const std::string_view key = nextWord(rest);
        if (key == "read_bytes:")
            read = number<qint64>(nextWord(rest));
        else if (key == "write_bytes:")
            write = number<qint64>(nextWord(rest));
    }
    if (!read || !write || *read < 0 || *write < 0)
        return std::nullopt;
    return DiskBytes{.read = *read, .write = *write};
}

std::optional<qint64> parseInteger(std::string_view text)
{
    return number<qint64>(nextWord(text));
}

double processorShare(const Span &span, qint64 ticks, std::optional<qint64> before, qint64 startTime)
{
    const double interval = span.now - span.previous;
    if (span.previous < 0 || !(interval > 0) || span.ticksPerSecond <= 0)
        return 0;
    const double hz = double(span.ticksPerSecond);
    double worked = 0;
    if (before) {
        worked = double(ticks - *before);
    } else {
        // New since the previous reading: only its ticks after that reading's time count. One
        // that started before it (a reused pid not seen then, or one that could not be read)
        // is taken at its lifetime average for that share.
        const double start = double(startTime) / hz;
        const double life = span.now - start;
        if (start >= span.previous)
            worked = double(ticks);
        else if (life > 0)
            worked = double(ticks) * interval / life;
    }
    // The kernel splits sampled run time into utime and stime by scaling, and the sum has been
    // seen to step back slightly; a negative share means no work, not less.
    return std::max(0.0, worked / hz / interval * 100.0);
}

} // namespace procfs

} // namespace zoradoza
