#pragma once

#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza {

// One category of system data, measured with one du over all of its paths.
struct SysCategory
{
    QString title;
    QString subtitle;
    QStringList paths;
    qint64 bytes = -1;    // -1 until measured
    bool partial = false; // du could not read everything: `bytes` is a lower bound
    // None of its paths exists on this machine (or in the replayed one): there was nothing to
    // measure, which is not a measured zero.
    bool missing = false;

    // Its size as the user reads it: still being measured, nothing there, or the bytes (a lower
    // bound when partial).
    QString sizeText() const;

    friend bool operator==(const SysCategory &, const SysCategory &) = default;
};

// One local Time Machine snapshot of the start-up volume, as tmutil names it.
struct LocalSnapshot
{
    QString name;

    // The date part of a Time Machine snapshot's name (2025-03-14-030405), the only thing ever
    // handed to tmutil for a deletion; none for the snapshots macOS makes for its own updates.
    std::optional<QString> dateArg() const;
    std::optional<QDateTime> date() const;
    QString label() const;

    friend bool operator==(const LocalSnapshot &, const LocalSnapshot &) = default;
};

// Where the system categories are looked for; tests point them into a temporary folder.
struct SystemPlaces
{
    Places user;                           // the user's home, cache and data folders
    // The folders the "Disco" tab already lists with their sizes: on Linux a category leaves out
    // whatever lies at or below one of them, so no space is counted twice.
    QStringList shown;
    QString root;                          // prefixed to the system's own folders; empty: "/"
    QString applications = QStringLiteral("/Applications");
    QString swaps = QStringLiteral("/proc/swaps");
};

// The four macOS categories of a Mac's `places`, unmeasured: caches, logs, virtual memory,
// downloaded updates with `installers` at the end.
QList<SysCategory> macSysCategories(const Places &places, const QStringList &installers);
// The four Linux categories, unmeasured. They never overlap each other nor the `shown` folders:
// the package archives below /var/cache belong to "Pacchetti scaricati" only, and the user's
// cache folder, which the tab lists as "Cache delle app", is not counted again. `swapFiles` come from `parseSwapFiles`.
QList<SysCategory> linuxSysCategories(const SystemPlaces &places, const QStringList &swapFiles);
// The categories of `platform`, reading the installers or the swap list as needed.
QList<SysCategory> systemCategories(Platform platform, const SystemPlaces &places);

// The macOS installers directly inside `applications` ("Install macOS…"), in listing order;
// empty when the folder cannot be listed.
QStringList findInstallers(const QString &applications = QStringLiteral("/Applications"));
// The swap files (not partitions) of the text of /proc/swaps.
QStringList parseSwapFiles(QStringView procSwaps);

// Measures `category` with `/usr/bin/du -skx` over its existing paths and returns it measured;
// 0 bytes and `missing` without running du when none exists. Throws Error when du cannot start.
QCoro::Task<SysCategory> measureCategory(Runner runner, SysCategory category);

// The snapshots `tmutil listlocalsnapshots /` lists, one a line after its heading. A note tmutil
// adds after a name ("com.apple.TimeMachine.2023-09-12-174710.local (dataless)") is not part of
// it: a name ends at ".local", or at the first blank in the older names without it.
QList<LocalSnapshot> parseSnapshots(QStringView tmutilOutput);
// `tmutil listlocalsnapshots /`; empty when tmutil cannot start.
QCoro::Task<QList<LocalSnapshot>> listSnapshots(Runner runner);
// Deletes `snapshot` by its date alone; none on success, else the text to show. A snapshot
// without a date is refused without running anything. Throws Error when tmutil cannot start.
QCoro::Task<std::optional<QString>> deleteSnapshot(Runner runner, LocalSnapshot snapshot);

// Whether `platform` keeps local snapshots at all (Linux has none of this kind).
bool hasLocalSnapshots(Platform platform);

} // namespace zoradoza
