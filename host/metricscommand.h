#pragma once

#include "app/history/foldermonitor.h"
#include "app/history/history.h"
#include "app/platform/platform.h"
#include "host/command.h"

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

// `Zoradoza metrics [--json] [--platform macos|linux] [--tool-root DIR]`: one reading in the
// Prometheus text format (or, with --json, the same series as JSON), with the folders' sizes and
// the disk forecast of the stored history, which is only read: the running app owns that file.
QCoro::Task<CommandOutput> metricsCommand(MetricsCommandOptions options);

} // namespace zoradoza
