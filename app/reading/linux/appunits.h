#pragma once

#include "app/reading/reading.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zoradoza {

// The app's own control group in the text of /proc/<pid>/cgroup: the path of the cgroup2 line
// ("0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-1234.scope")
// when it ends in a scope or service that the user's service manager started for one app. None
// for anything else: a login session, the manager's own init.scope, the root of a container, a
// machine with cgroup v1 only.
std::optional<std::string_view> appUnitOf(std::string_view procCgroup);

// Where the cgroup2 hierarchy lies under `sysRoot`: fs/cgroup on a unified system,
// fs/cgroup/unified on a hybrid one; none where there is only cgroup v1.
std::optional<std::string> cgroup2Root(const std::string &sysRoot);

// How long the heaviest apps waited, where the desktop started each app in a control group of
// its own (systemd user scopes and services, cgroup v2): the kernel keeps pressure figures for
// every such group. Elsewhere it finds nothing and the groups stay without.
class AppUnits final
{
public:
    // `procRoot` holds the processes' cgroup files, `sysRoot` the cgroup2 hierarchy.
    AppUnits(QString procRoot, QString sysRoot);

    // Fills `waited` of the apps heaviest in memory, processor or disk. A control group that
    // holds several of them (a terminal's, with the commands run in it) says nothing about any
    // one of them and is left out.
    void attach(QList<Group> &groups);

private:
    std::optional<std::string> unitOf(const Group &group);

    std::string m_procRoot;
    std::optional<std::string> m_cgroupRoot;
    std::string m_buffer;
};

} // namespace zoradoza
