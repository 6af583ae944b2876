#include "app/platform/runner.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace zoradoza {

namespace {

// Settles once a child process has either started or failed to start. QProcess reports a failed
// start only through errorOccurred, never through `started`, and its stateChanged is a private
// signal that cannot be awaited safely; this joins the two public ones.
class StartWatch final : public QObject
{
    Q_OBJECT
public:
    explicit StartWatch(QProcess *process)
    {
        connect(process, &QProcess::started, this, &StartWatch::settled);
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Q_EMIT settled();
        });
    }
Q_SIGNALS:
    void settled();
};

// The caller's environment with every locale category set to C.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

void prepare(QProcess &process, const QString &program, const QStringList &args)
{
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessEnvironment(toolEnvironment());
}

// `program` is where the tool is started from, `tool` the name errors give.
QCoro::Task<ToolResult> runProgram(QString program, QString tool, QStringList args,
                                   std::optional<std::chrono::milliseconds> timeout)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, args);
    StartWatch watch(process.get());
    process->start(QIODevice::ReadOnly);
    if (process->state() == QProcess::Starting)
        co_await qCoro(&watch, &StartWatch::settled);
    if (process->error() == QProcess::FailedToStart)
        throw Error(QCoreApplication::translate("Runner", "%1: non si avvia (%2)").arg(tool, process->errorString()));
    if (process->state() != QProcess::NotRunning) {
        if (!timeout) {
            co_await qCoro(process.get(), &QProcess::finished);
        } else if (!co_await qCoro(process.get(), &QProcess::finished, *timeout)) {
            process->kill();
            process->waitForFinished();
            throw Error(QCoreApplication::translate("Runner", "%1: non ha finito entro %2 s")
                            .arg(tool).arg(std::chrono::duration_cast<std::chrono::seconds>(*timeout).count()));
        }
    }
    co_return ToolResult{
        .exitCode = process->exitCode(),
        .out = QString::fromUtf8(process->readAllStandardOutput()),
        .err = QString::fromUtf8(process->readAllStandardError()),
    };
}

QCoro::Task<bool> exitsWell(QCoro::Task<ToolResult> running)
{
    try {
        const ToolResult result = co_await std::move(running);
        co_return result.exitCode == 0;
    } catch (const Error &) {
        co_return false;
    }
}

} // namespace

QCoro::Task<ToolResult> Runner::run(const QString &tool, const QStringList &args,
                                    std::optional<std::chrono::milliseconds> timeout) const
{
    return runProgram(path(tool), tool, args, timeout);
}

QCoro::Task<bool> Runner::succeeds(const QString &tool, const QStringList &args) const
{
    return exitsWell(run(tool, args));
}

void Runner::runDetached(const QString &tool, const QStringList &args) const
{
    QProcess process;
    prepare(process, path(tool), args);
    process.startDetached();
}

ToolStream::ToolStream(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        while (m_process->canReadLine())
            Q_EMIT line(QString::fromUtf8(m_process->readLine()).chopped(1));
    });
    connect(m_process, &QProcess::finished, this, &ToolStream::ended);
    // A failed start may be told while the process is being started, before its caller has had
    // the stream to listen to: it is passed on from the event loop.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            QMetaObject::invokeMethod(this, &ToolStream::ended, Qt::QueuedConnection);
    });
}

ToolStream::~ToolStream()
{
    stop();
}

void ToolStream::stop()
{
    m_process->disconnect(this);
    disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

ToolStream *Runner::stream(const QString &tool, const QStringList &args, QObject *parent) const
{
    auto *stream = new ToolStream(parent);
    prepare(*stream->m_process, path(tool), args);
    stream->m_process->start(QIODevice::ReadOnly);
    return stream;
}

} // namespace zoradoza

#include "runner.moc"
