/*
 * Keeps the newest per-process memory figures from `top` in one process-wide state. The first
 * start() awaits a one-shot sample, then leaves a longer `top` run streaming, while callers that
 * arrive meanwhile wait on a signal. Each streaming run that finishes schedules the next, at once
 * or after a pause. A generation counter, raised when streaming is stopped, tells callbacks left
 * over from before the stop that they are stale.
 */
#include "app/reading/livemem.h"

#include "app/platform/error.h"
#include "app/platform/runner.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace zoradoza {

namespace {

const QString topTool = QStringLiteral("/usr/bin/top");

// Announces the end of the one-shot sample to the probes waiting for it.
class StartNotifier final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void settled();
};

struct SamplerState
{
    enum class Phase { idle, starting, running, failed };
    Phase phase = Phase::idle;
    QString failure;
    MemMap latest;
    QPointer<StartNotifier> notifier;
    QPointer<QProcess> stream;
    QPointer<QTimer> restartTimer;
    // A run shorter than a full minute of samples ended early; waiting before the next keeps a
    // `top` that fails at once from being restarted over and over.
    int restartPauseMs = 10000;
    int generation = 0;
};

SamplerState &sampler()
{
    // Built on first use. The QPointers in it turn null by themselves when the application object
    // deletes its children.
    static SamplerState state;
    return state;
}

void beginStream();

void scheduleRestart(qint64 ranForMs)
{
    auto &s = sampler();
    constexpr qint64 fullRunMs = 12 * 5 * 1000;
    // Twelve samples five seconds apart have eleven gaps, so a normal run can end near 55 s: one
    // of 56000 ms restarts at once, one of 3000 ms waits out the pause.
    if (ranForMs >= fullRunMs - 5000) {
        beginStream();
        return;
    }
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    const int generation = s.generation;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, generation] {
        timer->deleteLater();
        if (sampler().generation == generation)
            beginStream();
    });
    s.restartTimer = timer;
    timer->start(s.restartPauseMs);
}

void beginStream()
{
    auto &s = sampler();
    auto *process = new QProcess(QCoreApplication::instance());
    s.stream = process;
    // Shared pointers keep the partial sample and the clock alive in the handlers that capture
    // them, after this function has returned.
    auto buffer = std::make_shared<QString>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const int generation = s.generation;
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, buffer] {
        // Output arrives in arbitrary chunks: a line without its newline stays in the process
        // until the rest comes.
        while (process->canReadLine()) {
            const QString line = QString::fromUtf8(process->readLine()).chopped(1);
            // Every sample starts with this line: the one collected before it is complete.
            if (line.startsWith(u"Processes:") && !buffer->isEmpty()) {
                // The whole map is replaced, so processes that have exited drop out and latest()
                // does not expose a half-read sample.
                sampler().latest = parseTopMem(*buffer);
                buffer->clear();
            }
            *buffer += line + u'\n';
        }
    });
    QObject::connect(process, &QProcess::finished, process, [process, clock, generation] {
        process->deleteLater();
        if (sampler().generation == generation)
            scheduleRestart(clock->elapsed());
    });
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing here reads stderr, so it is discarded instead of piling up in QProcess during the
    // run.
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(toolPath(topTool),
                   {QStringLiteral("-l"), QStringLiteral("12"), QStringLiteral("-s"), QStringLiteral("5"),
                    QStringLiteral("-stats"), QStringLiteral("pid,mem")},
                   QIODevice::ReadOnly);
}

// Ends the streaming run for good: no restart, no child left behind when the app quits.
void stopStreaming()
{
    auto &s = sampler();
    ++s.generation;
    if (s.stream) {
        // Disconnecting first keeps the finished handler from running inside waitForFinished(), so
        // the object is deleted here and nowhere else.
        s.stream->disconnect();
        s.stream->kill();
        s.stream->waitForFinished(1000);
        delete s.stream.data();
    }
    delete s.restartTimer.data();
}

QCoro::Task<> oneShot()
{
    // GCC 12 cannot take a braced list inside a co_await expression: the arguments are named.
    const QStringList args{QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-stats"), QStringLiteral("pid,mem")};
    const ToolResult result = co_await run(topTool, args);
    sampler().latest = parseTopMem(result.out);
    // Reached only when neither the tool nor the parsing threw: a failed first sample starts no
    // stream.
    beginStream();
}

} // namespace

QCoro::Task<> LiveMem::start()
{
    auto &s = sampler();
    if (s.phase == SamplerState::Phase::idle) {
        // Set before the first suspension, so a second caller arriving during the sample waits for
        // it instead of launching its own.
        s.phase = SamplerState::Phase::starting;
        s.notifier = new StartNotifier(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, s.notifier.data(),
                         &stopStreaming);
        const int generation = s.generation;
        QString failure;
        try {
            co_await oneShot();
        } catch (const Error &error) {
            failure = error.message();
        }
        if (sampler().generation == generation) {
            s.phase = failure.isEmpty() ? SamplerState::Phase::running : SamplerState::Phase::failed;
            s.failure = failure;
            if (s.notifier)
                Q_EMIT s.notifier->settled();
        }
    } else if (s.phase == SamplerState::Phase::starting) {
        co_await qCoro(s.notifier.data(), &StartNotifier::settled);
    }
    // A caller that finds the phase already failed skips both branches and lands here: the first
    // sample is not retried until a reset.
    if (sampler().phase == SamplerState::Phase::failed)
        throw Error(sampler().failure);
}

const MemMap &LiveMem::latest()
{
    // The reference is to the live state, whose contents change with the next complete sample.
    return sampler().latest;
}

void LiveMem::resetForTests()
{
    auto &s = sampler();
    stopStreaming();
    // Deleting the notifier also drops the aboutToQuit connection bound to it, so the next start()
    // does not add a second one.
    delete s.notifier.data();
    s.phase = SamplerState::Phase::idle;
    s.failure.clear();
    s.latest.clear();
}

void LiveMem::setRestartPauseForTests(int milliseconds)
{
    sampler().restartPauseMs = milliseconds;
}

} // namespace zoradoza

#include "livemem.moc"
