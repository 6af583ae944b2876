#include "host/startupcommand.h"

#include "app/platform/error.h"
#include "app/startup/listing.h"
#include "app/startup/sources.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace zoradoza {

StartupPlaces startupPlaces(const Places &places)
{
    return {.home = places.home, .xdg = XdgConfig::of(places), .session = DesktopSession::fromEnvironment()};
}

QCoro::Task<CommandOutput> startupCommand(StartupCommandOptions options)
{
    const Runner runner(options.toolRoot);
    StartupEnv env = startupEnv(options.platform, runner, nullptr, options.places);
    // Without the app's live sampler, one `top` sample gives the memory on the macOS path.
    if (options.platform == Platform::Mac)
        env.memory = topSample(runner);
    try {
        const QList<StartupItem> items = co_await loadStartup(env);
        co_return CommandOutput{.out = options.json ? startupJson(items).toJson(Json::Format::Indented) : startupText(items).toUtf8()};
    } catch (const Error &error) {
        co_return CommandOutput{.status = 3,
                                .err = (u"Zoradoza: "
                                         + QCoreApplication::translate("Main", "elenco di avvio non riuscito: %1")
                                               .arg(error.message().simplified())
                                         + u'\n')
                                            .toUtf8()};
    }
}

namespace {

QCoro::Task<> printAndQuit(StartupCommandOptions options)
{
    const CommandOutput output = co_await startupCommand(std::move(options));
    std::fwrite(output.out.constData(), 1, static_cast<std::size_t>(output.out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(output.err.constData(), 1, static_cast<std::size_t>(output.err.size()), stderr);
    QCoreApplication::exit(output.status);
}

} // namespace

int runStartupCommand(const CommandLine &commandLine)
{
    const StartupCommandOptions options{.json = commandLine.json,
                                        .platform = commandLine.platform,
                                        .toolRoot = commandLine.toolRoot,
                                        .places = startupPlaces(commandLine.places)};
    QTimer::singleShot(0, QCoreApplication::instance(), [options] { printAndQuit(options); });
    return QCoreApplication::exec();
}

} // namespace zoradoza
