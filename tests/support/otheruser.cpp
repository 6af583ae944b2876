#include "tests/support/otheruser.h"

#include <QStandardPaths>

#include <unistd.h>

namespace zoradoza::test {

namespace {

QString setpriv()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

std::optional<QString> cannotPlayOtherUsers()
{
    if (::geteuid() != 0)
        return QStringLiteral("playing another local user needs root");
    if (setpriv().isEmpty())
        return QStringLiteral("playing another local user needs setpriv (util-linux)");
    return std::nullopt;
}

QStringList asUser(uint uid, const QString &program, const QStringList &args)
{
    const QString id = QString::number(uid);
    return QStringList{setpriv(), QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                       QStringLiteral("--clear-groups"), QStringLiteral("--")}
        + QStringList{program} + args;
}

} // namespace zoradoza::test
