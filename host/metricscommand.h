#pragma once

#include "app/history/foldermonitor.h"
#include "app/history/history.h"
#include "app/platform/platform.h"
#include "host/commandline.h"
#include "host/startupcommand.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace zoradoza {

struct MetricsCommandOptions
{
    bool json = false;
    Platform platform = hostPlatform();
    QString toolRoot{};
    // The user's folders, the stored history and the folders the user added; the real ones
    // unless a test points them elsewhere.
    Places places{};
    QString historyFile{};
    std::function<QStringList()> watched{};
};

// One reading in the Prometheus text format (or, with --json, the same series as JSON), with
// the folders' sizes and the disk forecast of the stored history, which is only read: the
// running app owns that file. Status 0, or 3 with one line when the reading fails.
QCoro::Task<CommandOutput> metricsCommand(MetricsCommandOptions options);

// `Zoradoza metrics [--json] [--platform macos|linux] [--tool-root DIR]`: runs metricsCommand
// for this user in the application's event loop, prints its output and returns its status.
int runMetricsCommand(const CommandLine &options);

} // namespace zoradoza
