#include "app/platform/runner.h"

#include "app/platform/error.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>

#include <memory>

namespace zoradoza {

namespace {
QString &rootSetting()
{
    static QString root;
    return root;
}
} // namespace

void setToolRoot(const QString &root)
{
    rootSetting() = root;
}

QString toolRoot()
{
    return rootSetting();
}

QString toolPath(const QString &tool)
{
    return rootSetting() + tool;
}

QCoro::Task<ToolResult> run(QString tool, QStringList args)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(toolPath(tool));
    process->setArguments(args);
    process->start(QIODevice::ReadOnly);
    // A program that cannot be started leaves Starting without ever emitting `started`, which
    // is all QCoro's waitForStarted listens for; so wait for the state to move on instead.
    while (process->state() == QProcess::Starting)
        co_await qCoro(process.get(), &QProcess::stateChanged);
    if (process->error() == QProcess::FailedToStart)
        throw Error(tool + QStringLiteral(": non si avvia (") + process->errorString() + u')');
    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::finished);
    co_return ToolResult{
        .exitCode = process->exitCode(),
        .out = QString::fromUtf8(process->readAllStandardOutput()),
        .err = QString::fromUtf8(process->readAllStandardError()),
    };
}

void runDetached(const QString &tool, const QStringList &args)
{
    QProcess::startDetached(toolPath(tool), args);
}

} // namespace zoradoza
