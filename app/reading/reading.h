#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <set>

// A reading of the machine (its processes, figures and app groups) and what a diagnosis makes of
// it (the verdict, each area's severity, the findings): plain records every module shares.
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
    // Waiting for the disk right now (Linux state D).
    bool waitingForDisk = false;
    // Since the previous reading, per second: major page faults (each one a wait for a page to
    // come from disk or swap) and the bytes it had read from and written to the disk. 0 where
    // the system does not tell.
    double majorFaults = 0;
    double diskRead = 0;
    double diskWrite = 0;
};

// How long work waited for one resource, as shares of the last ten seconds (0 to 1): `some`
// while at least one task waited, `full` while every task that had work waited at once.
struct Stall
{
    double some = 0;
    double full = 0;

    friend bool operator==(const Stall &, const Stall &) = default;
};

// What the system itself says of work waiting. Each figure is none where the system does not
// give it: the Linux kernel's pressure figures need /proc/pressure, the paging rates /proc/vmstat,
// the memory pressure level is macOS's own.
struct Pressure
{
    std::optional<Stall> cpu{};
    std::optional<Stall> io{};
    std::optional<Stall> memory{};
    // Bytes read back from swap and written out to it, and major page faults, each per second
    // over about the last ten seconds.
    std::optional<double> swapIn{};
    std::optional<double> swapOut{};
    std::optional<double> majorFaults{};
    // Processes waiting for the disk in this reading.
    qint64 waitingForDisk = 0;
    // macOS's memory pressure: 1 normal, 2 warning, 4 critical.
    std::optional<int> memoryLevel{};

    friend bool operator==(const Pressure &, const Pressure &) = default;
};

// What the system says of the processor's heat. Each figure is none where the system does not
// give it.
struct Heat
{
    // The hottest thermal zone that has a trip point at which the system slows the processor,
    // and that trip point, in degrees Celsius.
    std::optional<double> temperature{};
    std::optional<double> limit{};
    // Times the processor slowed itself down for heat since the previous reading.
    qint64 throttled = 0;
    // The current over the maximum frequency of the processors that were busy (Linux), none
    // while none was busy.
    std::optional<double> busySpeed{};
    // The share of its speed the system allows the processor (macOS's CPU speed limit).
    std::optional<double> speedLimit{};

    friend bool operator==(const Heat &, const Heat &) = default;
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
    Pressure pressure{};
    Heat heat{};
};

// Free and total bytes of a disk.
struct DiskSpace
{
    qint64 free = 0;
    qint64 total = 0;
};

// A running container of a container engine, as its engine lists it.
struct Container
{
    QString id{};    // the engine's 64-hex id
    QString name{};  // without the leading "/" the engine puts in front
    QString image{};
    QString engine{}; // "docker" or "podman"

    friend bool operator==(const Container &, const Container &) = default;
};

// How long an app waited for each resource over the last ten seconds (shares, 0 to 1), from the
// pressure figures of the control group the desktop started it in.
struct AppWaiting
{
    double cpu = 0;
    double memory = 0;
    double io = 0;

    friend bool operator==(const AppWaiting &, const AppWaiting &) = default;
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
    // The container this group stands for; its actions go through the container's engine.
    std::optional<Container> container{};
    // The sums of its processes' figures of the same names.
    double majorFaults = 0;
    double diskRead = 0;
    double diskWrite = 0;
    qint64 waitingForDisk = 0;
    // How long the app waited, where it runs in a control group of its own.
    std::optional<AppWaiting> waited{};

    // Never closed or paused: the system's own processes and this app.
    bool isProtected() const;
    // A developer tool at full processor for more than half an hour.
    bool stuck() const;
};

// One whole reading of the machine; never changed once built.
struct Reading
{
    Stats stats{};
    QList<Proc> procs{};
    QList<Group> groups{};
};
using ReadingPtr = std::shared_ptr<const Reading>;

enum class Severity { ok = 0, warn = 1, bad = 2 };
// "ok", "warn" or "bad".
QString severityName(Severity severity);

struct Verdict
{
    QString area{};
    Severity severity = Severity::ok;
    QString title{};
    QString detail{};

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

// How each area the verdict rates stands, by the verdict's own thresholds.
struct AreaSeverities
{
    Severity memory = Severity::ok;
    Severity processor = Severity::ok;
    // Free space.
    Severity disk = Severity::ok;
    // Work waiting for the disk to read or write.
    Severity io = Severity::ok;
    Severity heat = Severity::ok;

    friend bool operator==(const AreaSeverities &, const AreaSeverities &) = default;
};

enum class FindingKind {
    stuck,
    idleDaemon,
    runawayAgent,
    waitLoop,
    swap,
    forgottenServer,
    busyContainer,
    memoryGrowth,
    heat,
};
// Every kind, in the order above: whatever lists all kinds lists them from here.
inline constexpr FindingKind allFindingKinds[] = {
    FindingKind::stuck,         FindingKind::idleDaemon, FindingKind::runawayAgent, FindingKind::waitLoop,
    FindingKind::swap,          FindingKind::forgottenServer, FindingKind::busyContainer, FindingKind::memoryGrowth,
    FindingKind::heat,
};
// The kind's name as the report's JSON writes it: "stuck", "idleDaemon", ...
QString findingKindName(FindingKind kind);

struct Finding
{
    FindingKind kind = FindingKind::stuck;
    std::optional<Group> group{};
    QString text{};
    Severity severity = Severity::warn;
    QString action{};
    QList<qint64> pids{};
    // What the remedy closes, as its question names it: "Gradle e Kotlin daemon", "3 simulatori
    // e 1 build"; empty when there is no remedy.
    QString target{};
};

// What the diagnosis makes of one reading. The monitor loop works it out once per reading and
// keeps it beside the reading; the screens, the status item and the notification all read it.
struct Diagnosis
{
    Verdict verdict{};
    AreaSeverities areas{};
    QList<Finding> findings{};
};

} // namespace zoradoza
