#pragma once

#include "app/startup/startup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza {

// One unit of `systemctl list-unit-files`.
struct UnitFile
{
    QString name{}; // "docker.service"
    QString state{}; // "enabled", "disabled"
    QString preset{}; // the distribution's choice: "enabled", "disabled"; empty when not shown

    friend bool operator==(const UnitFile &, const UnitFile &) = default;
};

// True for a unit worth listing: one that is enabled, or one the distribution enables that has
// been switched off (so it can be switched on again). A disabled unit the distribution leaves
// off was never meant to start and is not listed.
bool startsAtBoot(const UnitFile &unit);

// The properties of one unit as `systemctl show` prints them.
struct UnitDetails
{
    QString id{};
    QString description{};
    QString fragmentPath{};
    QString program{}; // the path= of ExecStart
    qint64 mainPid = 0;
    QString unitFileState{};
    std::optional<qint64> memoryCurrent{};

    friend bool operator==(const UnitDetails &, const UnitDetails &) = default;
};

// The rows of `systemctl list-unit-files --no-legend`: service units, not templates, whose
// name is safe to pass on, with the vendor preset when the row has that column. Rows that do
// not look like a unit row are skipped.
QList<UnitFile> parseUnitFiles(QStringView text);
// The blocks of `systemctl show`, one per unit, in output order; a block without Id is skipped.
QList<UnitDetails> parseUnitDetails(QStringView text);

// True for the distribution's own plumbing (login, network, sound, printing, package updates),
// left out so that what a developer or a vendor added stands out.
bool distributionUnit(QStringView unit);

// A unit name that can stand in a command: a safe label, plus "@" for instances.
bool safeUnitName(QStringView unit);

// The arguments of `systemctl [--user]` that list the unit files with their state and preset.
QStringList unitListArguments();

// The properties asked of `systemctl show`.
QString unitProperties();

// The items of the units the user's (`system` false) or the system's manager listed.
QList<StartupItem> unitItems(const QList<UnitDetails> &units, bool system);

// The program and arguments that switch `item` (a systemd unit): `systemctl --user` for the
// user's units, `pkexec systemctl` for the system's.
std::pair<QString, QStringList> systemctlSwitch(const StartupItem &item, bool enable);

} // namespace zoradoza
