#include "app/startup/sources.h"

#include "app/reading/tools.h"

namespace zoradoza {

namespace {

class TopSample final : public MemorySampler
{
public:
    explicit TopSample(Runner runner) : m_runner(std::move(runner)) {}

    QCoro::Task<> start() override
    {
        if (m_latest)
            co_return;
        m_latest = co_await memorySample(m_runner);
    }

    MemMap latest() const override { return m_latest.value_or(MemMap{}); }

private:
    Runner m_runner;
    std::optional<MemMap> m_latest;
};

class SharedLiveMem final : public MemorySampler
{
public:
    explicit SharedLiveMem(std::shared_ptr<LiveMem> liveMem) : m_liveMem(std::move(liveMem)) {}

    QCoro::Task<> start() override
    {
        const std::shared_ptr<LiveMem> liveMem = m_liveMem;
        co_await liveMem->start();
    }

    MemMap latest() const override { return m_liveMem->latest(); }

private:
    std::shared_ptr<LiveMem> m_liveMem;
};

class ProbeTable final : public ProcessTable
{
public:
    explicit ProbeTable(std::shared_ptr<Probe> probe) : m_probe(std::move(probe)) {}

    QCoro::Task<QList<Proc>> read() override
    {
        // The probe stays alive for the whole read even if this table is let go meanwhile.
        const std::shared_ptr<Probe> probe = m_probe;
        const ReadingPtr reading = co_await probe->read();
        co_return reading->procs;
    }

private:
    std::shared_ptr<Probe> m_probe;
};

} // namespace

std::shared_ptr<MemorySampler> topSample(Runner runner)
{
    return std::make_shared<TopSample>(std::move(runner));
}

std::shared_ptr<MemorySampler> liveMemSampler(std::shared_ptr<LiveMem> liveMem)
{
    return std::make_shared<SharedLiveMem>(std::move(liveMem));
}

std::shared_ptr<ProcessTable> probeTable(std::shared_ptr<Probe> probe)
{
    return std::make_shared<ProbeTable>(std::move(probe));
}

StartupPlaces replayedPlaces(StartupPlaces places, const QString &toolRoot)
{
    if (toolRoot.isEmpty())
        return places;
    places.home.prepend(toolRoot);
    places.xdg.configHome.prepend(toolRoot);
    for (QString &dir : places.xdg.configDirs)
        dir.prepend(toolRoot);
    places.session.root = toolRoot;
    return places;
}

StartupEnv startupEnv(Platform platform, Runner runner, std::shared_ptr<LiveMem> liveMem, StartupPlaces places)
{
    // This machine's processes are read with this machine's home, whatever a replay moves.
    const QString home = places.home;
    places = replayedPlaces(std::move(places), runner.toolRoot());
    StartupEnv env{.runner = runner, .home = places.home, .platform = platform, .xdg = places.xdg, .session = places.session};
    if (platform == Platform::Mac) {
        // Without the app's live sampler (the headless command), one `top` sample.
        env.memory = liveMem ? liveMemSampler(std::move(liveMem)) : topSample(std::move(runner));
    } else {
        env.processes = probeTable(makeProbe(Platform::Linux, std::move(runner), home));
    }
    return env;
}

} // namespace zoradoza
