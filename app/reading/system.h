#pragma once

#include "app/platform/services.h"
#include "app/reading/snapshot.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zoradoza {

// Where readings come from: the macOS tools, or the Linux /proc layer. The monitor loop and
// the report only see this interface; tests hand it readings of their own.
class Probe
{
public:
    virtual ~Probe() = default;
    virtual QCoro::Task<ReadingPtr> read() = 0;
};

enum class Platform { Mac, Linux };
Platform hostPlatform();

// The macOS reading: the memory sampler, then ps, sysctl, df and lsof in parallel.
QCoro::Task<Reading> probe();
std::unique_ptr<Probe> makeMacProbe();
// The native Linux reading of `procRoot`, disk figures of the file system holding `home`.
std::unique_ptr<Probe> makeLinuxProbe(const QString &procRoot, const QString &home);
std::unique_ptr<Probe> makeProbe(Platform platform);

// Signals a whole app. Only processes that are still the ones the reading listed are signalled:
// a pid whose process has been replaced since is skipped.
QCoro::Task<> closeGroup(Group group, QList<Proc> procs, bool force);
void pauseGroup(const Group &group, const QList<Proc> &procs, bool pause);

// Desktop notification with the app's name as its title; failures are dropped.
void notify(const QString &title, const QString &detail);
// The notification script of the macOS path, title and detail as JSON string literals.
QString notificationScript(const QString &title, const QString &detail);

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

// Shows `path` in the file manager (macOS: `open -R`; Linux: the freedesktop file manager
// interface, else the folder is opened with `opener`).
void reveal(const QString &path, std::shared_ptr<UrlOpener> opener);

} // namespace zoradoza
