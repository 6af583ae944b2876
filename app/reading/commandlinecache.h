#pragma once

#include "app/reading/reading.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zoradoza {

using PidMap = QHash<qint64, const Proc *>;
// pid -> process of `procs`.
PidMap pidMap(const QList<Proc> &procs);

// What the pattern tables make of one command line. Each field is filled in, the first time it is
// needed, by the module that owns the table; none means not looked at yet.
struct CommandFacts
{
    // Grouping: appName, and the label of the launcher table (none inside when no row matches).
    std::optional<QString> name;
    std::optional<std::optional<QString>> launcher;
    // Problem detectors: which of the patterns they try on every process match, and whether the
    // one tried on processes at full processor does.
    struct Kinds
    {
        bool simulatorOrBuild = false;
        bool simulator = false;
        bool waitLoop = false;
    };
    std::optional<Kinds> kinds;
    std::optional<bool> shortLived;
};

// Hash and equality of text, for tables keyed by a QString and looked up by view: the standard
// library's string hash, where Qt's, which uses vector instructions, measured slower in the
// diagnosis; equality of views, which Qt compares more cheaply than two QStrings.
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(QStringView text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(text.utf16(), std::size_t(text.size())));
    }
};

struct TextEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// What is remembered from one reading to the next: each command line with its facts, and which
// command line each process runs. Readings two seconds apart list mostly the same processes with
// the same command lines, and matching the tables is most of the work of diagnosing a reading;
// within a reading, many processes run the same command line. The facts are kept per command line
// and depend on it alone. A process is found by its pid and keeps its facts while its command line
// is the same; a new one, or one whose command line changed, shares those of any other process
// with its command line. Processes are kept in the order they were first seen, which is the order
// of the process table, and the readers walk the table in that order: the place after the last one
// found is looked at first, which spares most look-ups in the index. Up to a bound; past it the
// memory starts afresh. Whoever reads the machine again and again owns one (a probe, a screen
// that runs the detectors) and hands it to the parsers, grouping and detectors it calls; one
// that is made for a single call remembers nothing for later, with the same results.
class CommandLineCache
{
public:
    // `args`, read for `pid`, as a string: a remembered one when it reads the same. The readings
    // then share one copy, and comparing it with what is remembered is by address.
    QString sharedArgs(qint64 pid, QStringView args);

    // The facts of `proc`'s command line. The reference is valid until the next call.
    CommandFacts &factsOf(const Proc &proc);

    // pid -> process of `procs`. Grouping and the detectors each map the same reading's table:
    // the last map is kept and handed out again for a table at the same place with the same
    // pids in the same order, which is the map this would build. A copy shares the kept one.
    PidMap pidMap(const QList<Proc> &procs);

private:
    struct CommandLine
    {
        QString args;
        CommandFacts facts;
    };

    struct Process
    {
        qint64 pid = 0;
        std::size_t line = 0; // in m_lines
    };

    Process *find(qint64 pid);
    std::size_t lineOf(const QString &args);

    std::vector<CommandLine> m_lines;
    std::unordered_map<QString, std::size_t, TextHash, TextEqual> m_lineIndex;
    std::vector<Process> m_processes;
    QHash<qint64, std::size_t> m_positions;
    std::size_t m_next = 0;

    const Proc *m_mappedData = nullptr;
    std::vector<qint64> m_mappedPids;
    PidMap m_pidMap;
};

} // namespace zoradoza
