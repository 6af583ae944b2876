#pragma once

#include <QCoreApplication>
#include <QtGlobal>

// The thresholds and names the diagnosis decides by, in one place: the verdict, the detectors,
// grouping and the screens all read them from here, so a change or a typo shows everywhere at
// once instead of silently switching one of them off.
namespace zoradoza::rules {

inline constexpr qint64 oneGiB = 1073741824;

// Swap in use as a share of the swap space: above `swapFullRatio` memory is critical, above
// `swapBusyRatio` it is worth a look. More swap than half the RAM is critical too.
inline constexpr double swapFullRatio = 0.8;
inline constexpr double swapBusyRatio = 0.4;
// Swap that grew by more than this over the last three samples.
inline constexpr qint64 swapGrowth = oneGiB;

// The one-minute load per core: above `loadOverloaded` the processor is critical, above
// `loadBusy` it is worth a look.
inline constexpr double loadOverloaded = 1.5;
inline constexpr double loadBusy = 1.0;

// Where the kernel measures waiting (Linux's /proc/pressure) the verdict judges by it instead of
// by the load and the swap, each figure the share of the last ten seconds in which at least one
// task waited for the resource ("some avg10"). The kernel averages over ten seconds, so a load
// that just started reads about two thirds of its full figure after twelve seconds. The
// thresholds come from real loads on a two-core machine (bench/slowdowns.sh).
// The processor: a calm machine reads under 1 %; six processor hogs on two cores (stress-ng)
// 60 % and more after twelve seconds; eight compilers on two cores 95 to 99 %. Critical above
// `cpuWaitOverloaded`, worth a look above `cpuWaitBusy`.
inline constexpr double cpuWaitOverloaded = 0.4;
inline constexpr double cpuWaitBusy = 0.2;
// The disk: four jobs writing 4 KiB blocks and syncing each (fio) read 33 to 51 % after twelve
// seconds; writing a 3 GB file and syncing it 8 to 20 %.
inline constexpr double ioWaitOverloaded = 0.3;
inline constexpr double ioWaitBusy = 0.15;
// Memory: time spent reclaiming memory or waiting for pages that were pushed out. A program
// paging in a memory group half its size read only 3 to 18 % while it moved 9 to 290 MB/s to and
// from swap, so paging decides as well (below).
inline constexpr double memoryWaitFull = 0.2;
inline constexpr double memoryWaitBusy = 0.1;
// Paging, over about the last ten seconds: bytes moved between swap and RAM each second. An idle
// machine whose swap holds pages nobody needs moves none. (Major faults alone do not decide:
// reading a program or a file from disk for the first time is one too.)
inline constexpr double swapPagingHeavy = 4.0 * 1048576;
inline constexpr double swapPagingBusy = 1.0 * 1048576;

// An app is named as the one keeping a resource busy only when it really uses it: at least
// `busiestCpu` percent of a core, `culpritDisk` bytes a second of disk, `culpritFaults` major
// faults a second. Below those the verdict says what is waiting instead of naming an app that
// uses almost nothing.
inline constexpr double busiestCpu = 10.0;
inline constexpr double culpritDisk = 1048576.0;
inline constexpr double culpritFaults = 10.0;

// An app's own waiting (its control group's pressure) is shown from this share on; less is the
// ordinary wait of any busy program.
inline constexpr double appWaitShown = 0.1;

// Heat. A processor is busy, and should run near its top frequency, when at work more than
// `busyProcessor` of the time; one held below `heatSlowSpeed` of its maximum while busy is slowed
// down (by heat, or by a power limit that heat usually causes).
inline constexpr double busyProcessor = 0.9;
inline constexpr double heatSlowSpeed = 0.5;
// macOS sets a speed limit below 100 % only when it must cool the processor; below
// `heatSpeedCritical` the machine is markedly slow.
inline constexpr double heatSpeedCritical = 0.6;

// Free disk space as a share of the disk: below `diskFullRatio` critical, below
// `diskLowRatio` worth a look.
inline constexpr double diskFullRatio = 0.05;
inline constexpr double diskLowRatio = 0.15;

// "Stuck": a developer tool or test run above `stuckCpu` percent of a core for more than
// `longRun` seconds.
inline constexpr double stuckCpu = 80.0;
inline constexpr qint64 longRun = 1800;
// "Idle": below `idleCpu` percent of a core for more than `longRun` seconds; the idle apps
// worth closing also hold more than `idleMemory` bytes.
inline constexpr double idleCpu = 1.0;
inline constexpr qint64 idleMemory = oneGiB;

// A shell waiting in a loop for more than this many seconds.
inline constexpr qint64 waitLoopAfter = 3600;
// A development server running for more than this many seconds.
inline constexpr qint64 forgottenServerAfter = 43200;
// Simulators and builds of one agent counted as too many from this count on.
inline constexpr qsizetype runawayCount = 4;

// A container keeping at least one whole core busy (percent of one core) for more than
// `longRun` seconds.
inline constexpr double busyContainerCpu = 100.0;

// An app whose memory keeps growing: over at least `growthSpan` seconds, by at least
// `growthBytes` and at least half again (to >= 1.5 × from), and now at no less than
// `growthStillHigh` of the highest sample, so an app that already gave memory back is left alone.
inline constexpr qint64 growthSpan = 3 * 3600;
inline constexpr qint64 growthBytes = oneGiB;
inline constexpr double growthStillHigh = 0.9;

} // namespace zoradoza::rules

// The group names that grouping gives and the detectors and screens look up. The names that are
// words rather than names are source texts of translation (`displayName`); the records keep them as
// written, so lookups and JSON never depend on the language.
namespace zoradoza::label {

inline constexpr char16_t claudeCode[] = u"Claude Code";
inline constexpr char16_t codex[] = u"Codex";
inline constexpr char16_t cursor[] = u"Cursor";
inline constexpr char16_t devServer[] = u"" QT_TRANSLATE_NOOP("AppName", "Server di sviluppo");
inline constexpr char16_t docker[] = u"" QT_TRANSLATE_NOOP("AppName", "Docker / macchina virtuale");
inline constexpr char16_t gradle[] = u"" QT_TRANSLATE_NOOP("AppName", "Gradle (build Android)");
inline constexpr char16_t kotlin[] = u"Kotlin daemon";
inline constexpr char16_t iosSimulator[] = u"" QT_TRANSLATE_NOOP("AppName", "Simulatore iOS");
inline constexpr char16_t androidEmulator[] = u"" QT_TRANSLATE_NOOP("AppName", "Emulatore Android");
inline constexpr char16_t phpUnit[] = u"PHPUnit (test)";
inline constexpr char16_t dartFlutter[] = u"Dart / Flutter";
inline constexpr char16_t java[] = u"Java";
inline constexpr char16_t node[] = u"Node.js";
inline constexpr char16_t python[] = u"Python";
inline constexpr char16_t php[] = u"PHP";
inline constexpr char16_t ruby[] = u"Ruby";
inline constexpr char16_t macKernel[] = u"macOS (kernel)";
inline constexpr char16_t macGraphics[] = u"" QT_TRANSLATE_NOOP("AppName", "macOS (grafica)");
inline constexpr char16_t linuxKernel[] = u"Linux (kernel)";
inline constexpr char16_t linuxGraphics[] = u"" QT_TRANSLATE_NOOP("AppName", "Linux (grafica)");
// The launcher of processes that no agent started but run while an agent does.
inline constexpr char16_t aiSessions[] = u"" QT_TRANSLATE_NOOP("AppName", "sessioni AI");

} // namespace zoradoza::label
