#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace zoradoza {

struct ToolResult
{
    int exitCode = 0;
    QString out;
    QString err;
};

// The tool root is prefixed to every tool path (`/bin/ps` becomes `ROOT/bin/ps`), so tests and
// demonstrations can drive the macOS reading path with substitute tools. Empty by default.
void setToolRoot(const QString &root);
QString toolRoot();
QString toolPath(const QString &tool);

// Runs `tool` (an absolute path) with `args`, never through a shell, and waits for it to exit.
// Throws Error naming the tool when it cannot be started. Output is decoded as UTF-8.
QCoro::Task<ToolResult> run(QString tool, QStringList args);

// Starts `tool` without waiting and forgets it: for tools whose answer nobody reads
// (a notification, revealing a file). A start failure is dropped.
void runDetached(const QString &tool, const QStringList &args);

} // namespace zoradoza
