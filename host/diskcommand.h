#pragma once

#include "app/history/history.h"
#include "app/platform/platform.h"
#include "app/sysdata/sysdata.h"
#include "host/command.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zoradoza {

struct DiskCommandOptions
{
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot;
    // Where the user's folders, the system's folders and the stored history are.
    SystemPlaces places;
    QString historyFile;
    // The folders the user added ("watched" in the preferences store).
    std::function<QStringList()> watched;
};

// `Zoradoza disk [--json] [--platform macos|linux] [--tool-root DIR]`: measures the known and
// watched folders now (one du at a time) and the system categories, lists the local snapshots
// (macOS) and prints them with the stored history's rates; the history is only read, since the
// running app owns that file. Returns 0, or 3 with one line on the error stream when the disk
// itself cannot be read.
QCoro::Task<CommandOutput> diskCommand(DiskCommandOptions options);

} // namespace zoradoza
