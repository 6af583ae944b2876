#include "app/platform/privatefolder.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace zoradoza {

void makePrivateFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const auto failed = [&absolute] {
        return Error(QCoreApplication::translate("PrivateFolder", "%1: non si crea come cartella privata (%2)")
                         .arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
    };
    // The missing folders, outermost first.
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at) && at != u"/"; at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString &path : missing) {
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            throw failed();
    }
    if (::chmod(QFile::encodeName(absolute).constData(), 0700) != 0)
        throw failed();
}

} // namespace zoradoza
