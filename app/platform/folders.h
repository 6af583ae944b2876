#pragma once

#include "app/platform/runner.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zoradoza {

// Asks for a folder with the system's chooser; none when the user cancels.
using FolderChooser = std::function<QCoro::Task<std::optional<QString>>()>;
// Opens a folder in the file manager; true when the file manager took it.
using PathOpener = std::function<QCoro::Task<bool>(const QString &path)>;
// Shows a file or folder selected in the file manager; true when the file manager took it.
using PathRevealer = std::function<QCoro::Task<bool>(const QString &path)>;

// The folder chooser's answer turned into a path: none when the chooser was cancelled (non-zero
// status) or printed nothing; otherwise the trimmed text without one trailing "/".
std::optional<QString> chosenFolder(int exitCode, const QString &output);

// The macOS chooser: `osascript -e 'POSIX path of (choose folder with prompt "...")'`.
QCoro::Task<std::optional<QString>> pickFolderWithOsascript(Runner runner);
// The macOS opener: `/usr/bin/open path`; true when it opened the path.
QCoro::Task<bool> openWithOpen(const Runner &runner, const QString &path);

// The prompt of the folder chooser, on every platform.
QString folderChooserPrompt();

} // namespace zoradoza
