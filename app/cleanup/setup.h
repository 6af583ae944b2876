#pragma once

#include "app/cleanup/clean.h"
#include "app/cleanup/scan.h"
#include "app/platform/places.h"
#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zoradoza {

// What the "Pulizia" tab and the `cleanup` command work on.
struct CleanupSetup
{
    cleanup::CleanOptions clean; // the user's places, how to read them again, and the runner
    // Reads the catalog and scans with it, away from the interface thread. Throws Error.
    std::function<QCoro::Task<cleanup::ScanResult>()> scan;
    // Shows one item selected in the file manager; true when the file manager took it.
    std::function<QCoro::Task<bool>(const QString &path)> reveal;
    // Why cleaning is switched off, shown to the user; none: the ticked items can be cleaned.
    std::optional<QString> cleaningOff;
    // Told the paths of the candidates a cleaning took away, so that the folders measured
    // elsewhere that hold them are measured again.
    std::function<void(const QStringList &paths)> cleaned;
};

// The setup for the user's `places`: the platform's packaged catalog, or the one in
// `catalogFile`, its tools run by `runner`; `reread` gives the places again when a cleaning
// starts.
CleanupSetup userCleanupSetup(const Places &places, PlacesReader reread, Runner runner, const QString &catalogFile = {});
// Why the window does not clean with `runner`: a tool root replays another machine, whose
// listing it shows while this machine's home is the one cleaning would act on. None: it cleans.
std::optional<QString> cleaningOff(const Runner &runner);

} // namespace zoradoza
