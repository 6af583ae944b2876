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
    if (!co_await qCoro(process.get()).waitForStarted(-1))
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
