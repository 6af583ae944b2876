#include "host/loginitemcommand.h"

#include "app/platform/error.h"
#include "app/platform/json.h"
#include "host/loginitem.h"

#include <QCoreApplication>

#include <cstdio>

namespace zoradoza {

CommandOutput startAtLoginCommand(LoginItem &item, const QString &argument, bool json)
{
    try {
        if (!argument.isEmpty())
            item.setEnabled(argument == u"on");
        const bool on = item.enabled();
        if (json)
            return {.out = Json::object({{QStringLiteral("startAtLogin"), on}}).toJson(Json::Format::Indented)};
        return {.out = on ? QByteArrayLiteral("on\n") : QByteArrayLiteral("off\n")};
    } catch (const Error &error) {
        return {.status = 3,
                .err = (QCoreApplication::translate("LoginItem", "Zoradoza: avvio all'accesso non riuscito: %1")
                            .arg(error.message().simplified())
                        + u'\n')
                           .toUtf8()};
    }
}

int runStartAtLogin(const CommandLine &options)
{
    const std::unique_ptr<LoginItem> item = systemLoginItem();
    const CommandOutput output = startAtLoginCommand(*item, options.argument, options.json);
    std::fwrite(output.out.constData(), 1, static_cast<std::size_t>(output.out.size()), stdout);
    std::fflush(stdout);
    std::fwrite(output.err.constData(), 1, static_cast<std::size_t>(output.err.size()), stderr);
    return output.status;
}

} // namespace zoradoza
