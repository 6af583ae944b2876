#include "app/reading/macos/livemem.h"

#include "app/platform/error.h"
#include "app/reading/tools.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace zoradoza {

namespace {

// A streaming run lasts twelve samples five seconds apart; one that ends well before that
// ended early.
constexpr int streamSamples = 12;
constexpr int streamSeconds = 5;
constexpr qint64 fullRunMs = streamSamples * streamSeconds * 1000;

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
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        ToolStream *stream = memorySamples(m_runner, streamSamples, streamSeconds, this,
                                           [this](MemMap sample) { latest = std::move(sample); });
        m_stream = stream;
        connect(stream, &ToolStream::ended, this, [this, stream, clock] {
            stream->deleteLater();
            scheduleRestart(clock->elapsed());
        });
    }

    // Ends the streaming for good: no restart, no child left running.
    void stop()
    {
        m_stopped = true;
        if (m_stream) {
            m_stream->stop();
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
    QPointer<ToolStream> m_stream;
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
            sampler->latest = co_await memorySample(sampler->runner());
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
