#pragma once

#include <QList>
#include <QString>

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
    Severity disk = Severity::ok;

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

// What the diagnosis makes of one reading. The home state works it out once per reading and
// keeps it beside the reading; the screens, the status item and the notification all read it.
struct Diagnosis
{
    Verdict verdict{};
    AreaSeverities areas{};
    QList<Finding> findings{};
};

} // namespace zoradoza
