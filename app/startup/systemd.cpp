#include "app/startup/systemd.h"

#include "app/platform/toolpaths.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace zoradoza {

namespace {

// The distribution's own services, as unit names without ".service"; a trailing "*" matches
// any continuation. Everything else a developer or a vendor added (docker, databases, web
// servers, sync and remote-desktop agents, snaps) stays in the list.
const QStringList &distributionPatterns()
{
    static const QStringList patterns{
        // boot, login and sessions
        QStringLiteral("systemd-*"), QStringLiteral("dbus*"), QStringLiteral("getty@*"),
        QStringLiteral("serial-getty@*"), QStringLiteral("autovt@*"), QStringLiteral("console-*"),
        QStringLiteral("keyboard-setup"), QStringLiteral("setvtrgb"), QStringLiteral("plymouth*"),
        QStringLiteral("grub-*"), QStringLiteral("accounts-daemon"), QStringLiteral("polkit"),
        QStringLiteral("user@*"), QStringLiteral("user-runtime-dir@*"), QStringLiteral("rtkit-daemon"),
        QStringLiteral("debug-shell"), QStringLiteral("emergency"), QStringLiteral("rescue"), QStringLiteral("gcr-*"),
        // display managers and the desktop's user services
        QStringLiteral("gdm*"), QStringLiteral("lightdm"), QStringLiteral("sddm"), QStringLiteral("lxdm"),
        QStringLiteral("display-manager"), QStringLiteral("xdg-*"), QStringLiteral("at-spi-*"),
        QStringLiteral("gvfs-*"), QStringLiteral("gnome-*"), QStringLiteral("org.gnome.*"),
        QStringLiteral("org.freedesktop.*"), QStringLiteral("plasma-*"), QStringLiteral("evolution-*"),
        QStringLiteral("tracker-*"), QStringLiteral("localsearch-*"), QStringLiteral("obex"),
        QStringLiteral("speech-dispatcher*"), QStringLiteral("gpg-agent*"), QStringLiteral("ssh-agent"),
        QStringLiteral("dirmngr"), QStringLiteral("p11-kit-*"), QStringLiteral("pk-debconf-helper"),
        QStringLiteral("filter-chain"), QStringLiteral("snapd.session-agent"),
        // sound, network, devices, power
        QStringLiteral("pipewire*"), QStringLiteral("wireplumber"), QStringLiteral("pulseaudio*"),
        QStringLiteral("NetworkManager*"), QStringLiteral("network-manager*"), QStringLiteral("networkd-dispatcher"),
        QStringLiteral("wpa_supplicant*"), QStringLiteral("ModemManager"), QStringLiteral("bluetooth"),
        QStringLiteral("avahi-daemon"), QStringLiteral("cups*"), QStringLiteral("udisks2"),
        QStringLiteral("upower"), QStringLiteral("power-profiles-daemon"), QStringLiteral("thermald"),
        QStringLiteral("switcheroo-control"), QStringLiteral("colord"), QStringLiteral("irqbalance"),
        QStringLiteral("nftables"), QStringLiteral("ufw"), QStringLiteral("iptables"), QStringLiteral("firewalld"),
        QStringLiteral("pppd-dns"), QStringLiteral("open-iscsi"), QStringLiteral("iscsid"),
        QStringLiteral("multipathd"), QStringLiteral("lvm2-*"), QStringLiteral("blk-availability"),
        QStringLiteral("mdmonitor*"), QStringLiteral("smartd"), QStringLiteral("uuidd"),
        // security, logging, maintenance and package updates
        QStringLiteral("apparmor"), QStringLiteral("selinux-*"), QStringLiteral("auditd"),
        QStringLiteral("cron"), QStringLiteral("crond"), QStringLiteral("anacron"), QStringLiteral("rsyslog"),
        QStringLiteral("syslog"), QStringLiteral("logrotate"), QStringLiteral("man-db"), QStringLiteral("fstrim"),
        QStringLiteral("e2scrub*"), QStringLiteral("dmesg"), QStringLiteral("hwclock*"), QStringLiteral("rsync"),
        QStringLiteral("apt-daily*"), QStringLiteral("unattended-upgrades"), QStringLiteral("packagekit*"),
        QStringLiteral("fwupd*"), QStringLiteral("snapd*"), QStringLiteral("apport*"), QStringLiteral("whoopsie"),
        QStringLiteral("kerneloops"), QStringLiteral("motd-news"), QStringLiteral("ua-*"),
        QStringLiteral("ubuntu-*"), QStringLiteral("secureboot-db"), QStringLiteral("cloud-*"),
        QStringLiteral("finalrd"), QStringLiteral("dpkg-*"), QStringLiteral("sysstat"),
    };
    return patterns;
}

constexpr QStringView serviceSuffix = u".service";

QStringView withoutSuffix(QStringView unit)
{
    return unit.endsWith(serviceSuffix) ? unit.chopped(serviceSuffix.size()) : unit;
}

// The part of a unit's name that names its maker. A snap's units are "snap.NAME.APP", named
// after the snap, not "snap"; an instance ("postgresql@14-main") or a role ("redis-server")
// follows the name.
QString unitMaker(const QString &unit)
{
    const QString name = unit.startsWith(u"snap.") ? unit.mid(5) : unit;
    qsizetype cut = name.size();
    for (const QChar separator : {u'@', u'-'}) {
        const qsizetype at = name.indexOf(separator);
        if (at > 0)
            cut = std::min(cut, at);
    }
    return name.left(cut);
}

} // namespace

QList<UnitFile> parseUnitFiles(QStringView text)
{
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\S+\.service)\s+(\S+)(?:\s+(\S+))?)"));
    QList<UnitFile> units;
    for (const QStringView line : text.split(u'\n')) {
        const auto match = row.match(line);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        // A template ("getty@.service") cannot run by itself; only its instances can.
        if (name.endsWith(u"@.service") || !safeUnitName(name))
            continue;
        units.append(UnitFile{.name = name, .state = match.captured(2), .preset = match.captured(3)});
    }
    return units;
}

bool startsAtBoot(const UnitFile &unit)
{
    return unit.state == u"enabled" || (unit.state == u"disabled" && unit.preset == u"enabled");
}

QList<UnitDetails> parseUnitDetails(QStringView text)
{
    QList<UnitDetails> units;
    UnitDetails current;
    const auto close = [&] {
        if (!current.id.isEmpty())
            units.append(current);
        current = {};
    };
    for (const QStringView line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals);
        const QStringView value = line.mid(equals + 1);
        if (key == u"Id") {
            // Blocks are normally separated by a blank line; a second Id starts the next one too.
            if (!current.id.isEmpty())
                close();
            current.id = value.toString();
        } else if (key == u"Description") {
            current.description = value.toString();
        } else if (key == u"FragmentPath") {
            current.fragmentPath = value.toString();
        } else if (key == u"ExecStart") {
            static const QRegularExpression path(QStringLiteral(R"(\bpath=(\S+))"));
            const auto match = path.match(value);
            if (match.hasMatch())
                current.program = match.captured(1);
        } else if (key == u"MainPID") {
            current.mainPid = std::max<qint64>(0, value.toLongLong());
        } else if (key == u"UnitFileState") {
            current.unitFileState = value.toString();
        } else if (key == u"MemoryCurrent") {
            bool ok = false;
            const qint64 bytes = value.toLongLong(&ok);
            // "[not set]", or the largest 64-bit number when accounting is off.
            if (ok && bytes >= 0 && bytes < std::numeric_limits<qint64>::max())
                current.memoryCurrent = bytes;
        }
    }
    close();
    return units;
}

bool distributionUnit(QStringView unit)
{
    const QStringView name = withoutSuffix(unit);
    for (const QString &pattern : distributionPatterns()) {
        if (pattern.endsWith(u'*') ? name.startsWith(QStringView(pattern).chopped(1)) : name == pattern)
            return true;
    }
    return false;
}

bool safeUnitName(QStringView unit)
{
    static const QRegularExpression safe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_@][A-Za-z0-9._@-]*")));
    return safe.match(unit).hasMatch();
}

QStringList unitListArguments()
{
    return {QStringLiteral("list-unit-files"), QStringLiteral("--type=service"), QStringLiteral("--state=enabled,disabled"),
            QStringLiteral("--no-legend"), QStringLiteral("--no-pager")};
}

QString unitProperties()
{
    return QStringLiteral("--property=Id,Description,FragmentPath,ExecStart,MainPID,UnitFileState,MemoryCurrent");
}

QList<StartupItem> unitItems(const QList<UnitDetails> &units, bool system)
{
    QList<StartupItem> items;
    for (const UnitDetails &unit : units) {
        if (distributionUnit(unit.id) || !safeUnitName(unit.id))
            continue;
        const QString base = withoutSuffix(unit.id).toString();
        items.append(StartupItem{
            .label = unit.id,
            .name = unit.description.isEmpty() ? friendlyName(base, unit.program) : unit.description,
            .vendor = vendorOf(unitMaker(base)),
            .path = unit.fragmentPath,
            .program = unit.program,
            .kind = system ? StartupKind::daemon : StartupKind::agent,
            .disabled = unit.unitFileState != u"enabled" && unit.unitFileState != u"enabled-runtime",
            .allUsers = system,
            .source = StartupSource::systemd,
        });
    }
    return items;
}

std::pair<QString, QStringList> systemctlSwitch(const StartupItem &item, bool enable)
{
    const QString verb = enable ? QStringLiteral("enable") : QStringLiteral("disable");
    if (item.kind == StartupKind::daemon)
        return {tool::pkexec, {tool::systemctl, verb, QStringLiteral("--now"), item.label}};
    return {tool::systemctl, {QStringLiteral("--user"), verb, QStringLiteral("--now"), item.label}};
}

} // namespace zoradoza
