/*
 * Hands the menu bar's state to the host through handlers kept under channel names. The handlers
 * sit in one map for the whole process and a MethodChannel holds just its name, looking its
 * handler up at each invoke, so a host may register before or after the channel object exists.
 * updateMenuBar packs its values into a map of variants and sends them down this path.
 */
#include "app/monitor/menubarchannel.h"

#include <QHash>
#include <QVariantList>
#include <QVariantMap>

namespace zoradoza {

namespace {
QHash<QString, MethodChannel::Handler> &channelHandlers()
{
    static QHash<QString, MethodChannel::Handler> handlers;
    return handlers;
}
} // namespace

MethodChannel::MethodChannel(QString name)
    : m_name(std::move(name))
{
}

bool MethodChannel::invoke(const QString &method, const QVariant &arguments) const
{
    const auto it = channelHandlers().constFind(m_name);
    if (it == channelHandlers().constEnd() || !*it)
        return false;
    (*it)(method, arguments);
    // True says a handler ran, not that it succeeded: its returned value is dropped.
    return true;
}

void MethodChannel::setHandler(const QString &name, Handler handler)
{
    // Inserting replaces the name's earlier handler; an empty one unregisters it, so invoke
    // returns false again.
    if (handler)
        channelHandlers().insert(name, std::move(handler));
    else
        channelHandlers().remove(name);
}

void updateMenuBar(Severity severity, const QString &title, const QStringList &lines)
{
    QVariantList lineValues;
    for (const QString &line : lines)
        lineValues.append(line);
    QVariantMap arguments;
    arguments.insert(QStringLiteral("severity"), static_cast<int>(severity));
    arguments.insert(QStringLiteral("title"), title);
    arguments.insert(QStringLiteral("lines"), lineValues);
    // Without a host handler (the app run headless) there is no status item: ignored.
    MethodChannel(menuBarChannel.toString()).invoke(QStringLiteral("update"), arguments);
}

} // namespace zoradoza
