#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <set>

namespace zoradoza {

// One row of the process table. Sizes are bytes, times seconds, `cpu` percent of one core.
struct Proc
{
    qint64 pid = 0;
    qint64 ppid = 0;
    double cpu = 0;
    qint64 elapsed = 0;
    QString args{};
    qint64 mem = 0;
    // When the process started, in milliseconds since the epoch; 0 when unknown. Together with
    // the pid it tells whether a pid still names the process a reading listed.
    qint64 started = 0;
};

// Machine-wide figures of one reading.
struct Stats
{
    qint64 memTotal = 0;
    qint64 swapUsed = 0;
    qint64 swapTotal = 0;
    qint64 diskFree = 0;
    qint64 diskTotal = 0;
    qint64 cpus = 0;
    double load = 0;
};

// The processes of one app or tool. Build one with `Group{.name = ...}`.
struct Group
{
    QString name{};
    qint64 mem = 0;
    qint64 count = 0;
    qint64 elapsed = 0;
    double cpu = 0;
    std::optional<QString> launcher{};
    QString path{};
    QList<qint64> pids{};
    std::set<int> ports{};
    qint64 topMem = -1;

    // Never closed or paused: the system's own processes and this app.
    bool isProtected() const;
    // A developer tool at full processor for more than half an hour.
    bool stuck() const;
};

struct Reading
{
    Stats stats{};
    QList<Proc> procs{};
    QList<Group> groups{};
};
using ReadingPtr = std::shared_ptr<const Reading>;

using PidMap = QHash<qint64, const Proc *>;
// pid -> listening ports, each pid's ports in order of first appearance, without repeats.
using PortMap = QHash<qint64, QList<int>>;
using MemMap = QHash<qint64, qint64>;

enum class Severity { ok = 0, warn = 1, bad = 2 };
QString severityName(Severity severity);

struct Verdict
{
    QString area{};
    Severity severity = Severity::ok;
    QString title{};
    QString detail{};

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// Parsers of the macOS tools' text. Each throws Error naming the tool and what it expected
// when the text cannot be read.
QList<Proc> parsePs(QStringView text);
qint64 parseEtime(QStringView text);
Stats parseStats(QStringView sysctl, QStringView df);
PortMap parseLsof(QStringView text);
MemMap parseTopMem(QStringView text);
qint64 _size(QStringView number, QChar unit);

// Grouping by app.
QList<Group> groupByApp(const QList<Proc> &procs);
QString appName(QStringView args);
// appName of the process's command line, remembered per process from one reading to the next.
QString appName(const Proc &proc);
std::optional<QString> launcherOf(const Proc &proc, const PidMap &byPid);
PidMap pidMap(const QList<Proc> &procs);
// The group names that count as developer tools which may run idle or stuck.
const QSet<QString> &closableNames();

// Display texts shared by every screen.
QString gb(qint64 bytes);

Verdict verdict(const Stats &stats, const QList<Group> &groups);
const Verdict &allWell();

// The pids to signal for `group`, children before parents; never pid 0, 1 or `ownPid`.
QList<qint64> killList(const Group &group, const QList<Proc> &procs, qint64 ownPid);

} // namespace zoradoza
