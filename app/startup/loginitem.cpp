#include "app/startup/loginitem.h"

#include "app/platform/error.h"
#include "app/startup/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zoradoza {

namespace {

// The largest entry read back: ours is a few hundred bytes.
constexpr qint64 largestEntry = 64 * 1024;

} // namespace

QString desktopExecArgument(QStringView program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // The file's string escapes come on top of the quoting: a reader undoes them first.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

QString loginEntryText(const QString &program, const QString &icon)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Zoradoza\n")
        + QStringLiteral("Comment=") + QCoreApplication::translate("LoginItem", "Avvia Zoradoza nascosto all'accesso")
        + QStringLiteral("\nExec=") + desktopExecArgument(program) + QStringLiteral(" --hidden\n")
        + QStringLiteral("Icon=") + icon + QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
}

XdgLoginItem::XdgLoginItem(QString configHome, QString id, QString program)
    : m_configHome(std::move(configHome))
    , m_id(std::move(id))
    , m_program(std::move(program))
{
}

QString XdgLoginItem::path() const
{
    return m_configHome + QStringLiteral("/autostart/") + m_id + QStringLiteral(".desktop");
}

bool XdgLoginItem::enabled() const
{
    QFile file(path());
    if (!file.exists())
        return false;
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("LoginItem", "non riesco a leggere %1").arg(path()));
    const std::optional<DesktopEntry> entry = parseDesktopEntry(QString::fromUtf8(file.read(largestEntry)));
    return entry && !entry->hidden && entry->gnomeEnabled;
}

void XdgLoginItem::setEnabled(bool enable)
{
    const QString file = path();
    if (!enable) {
        if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) {
            if (!QFile::remove(file))
                throw Error(QCoreApplication::translate("LoginItem", "non riesco a togliere %1").arg(file));
        }
        return;
    }
    if (!QDir().mkpath(QFileInfo(file).path()))
        throw Error(QCoreApplication::translate("LoginItem", "non riesco a creare la cartella %1").arg(QFileInfo(file).path()));
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly) || save.write(loginEntryText(m_program, m_id).toUtf8()) < 0 || !save.commit())
        throw Error(QCoreApplication::translate("LoginItem", "non riesco a scrivere %1: %2").arg(file, save.errorString()));
}

} // namespace zoradoza
