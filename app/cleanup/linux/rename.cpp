#include "app/cleanup/rename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace zoradoza::cleanup {

int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Some file systems (network ones among them) do not know the flag; the caller has just
    // seen the target free, so a plain rename is the best left.
    if (errno != EINVAL)
        return errno;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

} // namespace zoradoza::cleanup
