#include "host/startupcommand.h"

#include "app/startup/listing.h"

namespace zoradoza {

StartupPlaces startupPlaces(const Places &places)
{
    return {.home = places.home, .xdg = XdgConfig::of(places), .session = DesktopSession::fromEnvironment()};
}

namespace {

QCoro::Task<CommandOutput> listStartup(StartupCommandOptions options)
{
    const StartupEnv env = startupEnv(options.platform, Runner(options.toolRoot), nullptr, options.places);
    const QList<StartupItem> items = co_await loadStartup(env);
    co_return CommandOutput{.out = options.json ? startupJson(items).toJson(Json::Format::Indented) : startupText(items).toUtf8()};
}

} // namespace

QCoro::Task<CommandOutput> startupCommand(StartupCommandOptions options)
{
    return commandOutput(listStartup(std::move(options)), QT_TRANSLATE_NOOP("Main", "elenco di avvio non riuscito: %1"));
}

} // namespace zoradoza
