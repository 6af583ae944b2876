#include "app/cleanup/rename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
// renameatx_np and its flags.
#include <sys/stdio.h>

namespace zoradoza::cleanup {

int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameatx_np(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_EXCL) == 0)
        return 0;
    // Some file systems do not know the flag; the caller has just seen the target free, so a
    // plain rename is the best left.
    if (errno != ENOTSUP)
        return errno;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

} // namespace zoradoza::cleanup
