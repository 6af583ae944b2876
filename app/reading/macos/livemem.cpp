#include "app/reading/macos/livemem.h"

#include "app/platform/error.h"
#include "app/platform/toolpaths.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace zoradoza {

namespace {

// A streaming run lasts twelve samples five seconds apart; one that ends well before that
// ended early.
constexpr qint64 fullRunMs = 12 * 5 * 1000;

} // namespace

// The sampler's state, shared with the coroutines and the process callbacks that may outlive
// their LiveMem: it goes when the last of them lets go.
class LiveMemSampler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveMemSampler)

public:
    enum class Phase { idle, starting, running, failed };

    LiveMemSampler(Runner runner, std::chrono::milliseconds restartPause)
        : m_runner(std::move(runner))
        , m_restartPause(restartPause)
    {
        // No child is left behind when the app quits, whoever still holds the sampler.
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &LiveMemSampler::stop);
    }
    ~LiveMemSampler() override { stop(); }

    Phase phase = Phase::idle;
    QString failure;
    MemMap latest;

    const Runner &runner() const { return m_runner; }

    void beginStream()
    {
        if (m_stopped)
            return;
        auto *process = new QProcess(this);
        m_stream = process;
        auto buffer = std::make_shared<QString>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        connect(process, &QProcess::readyReadStandardOutput, this, [this, process, buffer] {
            while (process->canReadLine()) {
                const QString line = QString::fromUtf8(process->readLine()).chopped(1);
                // Every sample starts with this line: the one collected before it is complete.
                if (line.startsWith(u"Processes:") && !buffer->isEmpty()) {
                    latest = parseTopMem(*buffer);
                    buffer->clear();
                }
                *buffer += line + u'\n';
            }
        });
        connect(process, &QProcess::finished, this, [this, process, clock] {
            process->deleteLater();
            scheduleRestart(clock->elapsed());
        });
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(QProcess::nullDevice());
        m_runner.start(*process, tool::top,
                       {QStringLiteral("-l"), QStringLiteral("12"), QStringLiteral("-s"), QStringLiteral("5"),
                        QStringLiteral("-stats"), QStringLiteral("pid,mem")});
    }

    // Ends the streaming for good: no restart, no child left running.
    void stop()
    {
        m_stopped = true;
        if (m_stream) {
            m_stream->disconnect(this);
            m_stream->kill();
            m_stream->waitForFinished(1000);
            delete m_stream.data();
        }
        delete m_restartTimer.data();
    }

Q_SIGNALS:
    // The one-shot sample has ended, well or not.
    void settled();

private:
    void scheduleRestart(qint64 ranForMs)
    {
        if (ranForMs >= fullRunMs - 5000) {
            beginStream();
            return;
        }
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            timer->deleteLater();
            beginStream();
        });
        m_restartTimer = timer;
        timer->start(m_restartPause);
    }

    Runner m_runner;
    std::chrono::milliseconds m_restartPause;
    QPointer<QProcess> m_stream;
    QPointer<QTimer> m_restartTimer;
    bool m_stopped = false;
};

LiveMem::LiveMem(Runner runner, std::chrono::milliseconds restartPause)
    // Deleted through the event loop: the last holder may let go inside one of its signals.
    : m_sampler(new LiveMemSampler(std::move(runner), restartPause), [](LiveMemSampler *sampler) {
        sampler->stop();
        sampler->deleteLater();
    })
{
}

LiveMem::~LiveMem()
{
    m_sampler->stop();
}

QCoro::Task<> LiveMem::start()
{
    const std::shared_ptr<LiveMemSampler> sampler = m_sampler;
    if (sampler->phase == LiveMemSampler::Phase::idle) {
        sampler->phase = LiveMemSampler::Phase::starting;
        QString failure;
        try {
            // GCC 12 cannot take a braced list inside a co_await expression: the arguments are named.
            const QStringList args{QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-stats"),
                                   QStringLiteral("pid,mem")};
            const ToolResult result = co_await sampler->runner().run(tool::top, args);
            sampler->latest = parseTopMem(result.out);
        } catch (const Error &error) {
            failure = error.message();
        }
        sampler->failure = failure;
        sampler->phase = failure.isEmpty() ? LiveMemSampler::Phase::running : LiveMemSampler::Phase::failed;
        if (failure.isEmpty())
            sampler->beginStream();
        Q_EMIT sampler->settled();
    } else if (sampler->phase == LiveMemSampler::Phase::starting) {
        co_await qCoro(sampler.get(), &LiveMemSampler::settled);
    }
    if (sampler->phase == LiveMemSampler::Phase::failed)
        throw Error(sampler->failure);
}

const MemMap &LiveMem::latest() const
{
    return m_sampler->latest;
}

} // namespace zoradoza

#include "livemem.moc"
