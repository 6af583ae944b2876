#include "app/cleanup/fsutil.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zoradoza::cleanup::fs {

namespace {

bool nothingThere(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

// stat or lstat; false when nothing is there, throws on any other failure.
bool statPath(const QString &path, bool follow, struct stat *st, const QString &failure)
{
    const QByteArray bytes = QFile::encodeName(path);
    const int result = follow ? ::stat(bytes.constData(), st) : ::lstat(bytes.constData(), st);
    if (result == 0)
        return true;
    if (nothingThere(errno))
        return false;
    if (errno == EACCES || errno == EPERM)
        throw AccessDenied(path.left(path.lastIndexOf(u'/')));
    throw Error(failure);
}

} // namespace

AccessDenied::AccessDenied(QString folder)
    : Error(QCoreApplication::translate("Cleaning", "non posso leggere %1: accesso negato").arg(folder))
    , m_folder(std::move(folder))
{
}

Type typeAt(const QString &path, const QString &failure)
{
    struct stat st {};
    if (!statPath(path, false, &st, failure))
        return Type::None;
    if (S_ISDIR(st.st_mode))
        return Type::Directory;
    return S_ISLNK(st.st_mode) ? Type::Link : Type::Other;
}

bool isDirectory(const QString &path, const QString &failure)
{
    struct stat st {};
    return statPath(path, true, &st, failure) && S_ISDIR(st.st_mode);
}

bool isNonDirectory(const QString &path, const QString &failure)
{
    struct stat st {};
    return statPath(path, true, &st, failure) && !S_ISDIR(st.st_mode);
}

std::optional<QList<Listed>> list(const QString &folder, QString *error, int *errorNumber, QStringList *leftOut)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errorNumber)
            *errorNumber = errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QList<Listed> entries;
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const char *raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        const QByteArray bytes(raw);
        const QString name = QFile::decodeName(bytes);
        if (QFile::encodeName(name) != bytes) {
            if (leftOut)
                leftOut->append(name);
            continue;
        }
        Type type = Type::Other;
        if (entry->d_type == DT_DIR)
            type = Type::Directory;
        else if (entry->d_type == DT_LNK)
            type = Type::Link;
        else if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::lstat(QFile::encodeName(folder + u'/' + name).constData(), &st) == 0)
                type = S_ISDIR(st.st_mode) ? Type::Directory : S_ISLNK(st.st_mode) ? Type::Link : Type::Other;
        }
        entries.append({name, type});
    }
    ::closedir(dir);
    if (readError != 0) {
        if (errorNumber)
            *errorNumber = readError;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(readError));
        return std::nullopt;
    }
    return entries;
}

} // namespace zoradoza::cleanup::fs

namespace zoradoza::cleanup::fs {

std::optional<qint64> modifiedAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtime);
}

} // namespace zoradoza::cleanup::fs
