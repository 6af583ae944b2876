#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoradoza::test {

// Sets environment variables for one test and restores them afterwards.
class Environment final
{
public:
    void set(const char *name, const QString &value)
    {
        remember(name);
        qputenv(name, value.toUtf8());
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void remember(const char *name)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace zoradoza::test
