#pragma once

#include "app/reading/records.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>

namespace zoradoza {

// The channel between the app library and the host's status item.
class MethodChannel
{
public:
    using Handler = std::function<QVariant(const QString &method, const QVariant &arguments)>;
    explicit MethodChannel(QString name);
    const QString &name() const { return m_name; }
    // Calls the host's handler; returns false when no handler is installed.
    bool invoke(const QString &method, const QVariant &arguments) const;
    static void setHandler(const QString &name, Handler handler);

private:
    QString m_name;
};

inline constexpr QStringView menuBarChannel = u"zoradoza/menubar";
void updateMenuBar(Severity severity, const QString &title, const QStringList &lines);

} // namespace zoradoza
