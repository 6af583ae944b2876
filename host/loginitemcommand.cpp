#include "host/loginitemcommand.h"

#include "app/platform/json.h"

namespace zoradoza {

namespace {

QCoro::Task<CommandOutput> switchAndTell(std::shared_ptr<LoginItem> item, QString argument, bool json)
{
    if (!argument.isEmpty())
        item->setEnabled(argument == u"on");
    const bool on = item->enabled();
    if (json)
        co_return CommandOutput{.out = Json::object({{QStringLiteral("startAtLogin"), on}}).toJson(Json::Format::Indented)};
    co_return CommandOutput{.out = on ? QByteArrayLiteral("on\n") : QByteArrayLiteral("off\n")};
}

} // namespace

QCoro::Task<CommandOutput> startAtLoginCommand(std::shared_ptr<LoginItem> item, QString argument, bool json)
{
    return commandOutput(switchAndTell(std::move(item), std::move(argument), json),
                         QT_TRANSLATE_NOOP("Main", "avvio all'accesso non riuscito: %1"));
}

} // namespace zoradoza
