#include "app/platform/trash.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoradoza {

namespace {

// Enough for every real collision of names; a bound, so that a Trash that refuses every name
// fails instead of trying for ever.
constexpr int kMaxNames = 1000;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Error trashError(const QString &folder, const QString &reason)
{
    return Error(QCoreApplication::translate("Trash", "Cestino non utilizzabile (%1): %2").arg(folder, reason));
}

// The folder `name` of `parent`, created 0700 when missing, accepted only when it is a real
// folder of the user's, writable by them, on `device`.
Fd checkedFolder(int parentFd, const QByteArray &name, quint64 device, const QString &shownAs)
{
    Fd folder = openFolderAt(parentFd, name.constData());
    if (!folder.valid() && errno == ENOENT) {
        if (::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
            throw trashError(shownAs, systemReason(errno));
        folder = openFolderAt(parentFd, name.constData());
    }
    if (!folder.valid()) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            throw trashError(shownAs, QCoreApplication::translate("Trash", "non è una cartella ma un collegamento o un file"));
        throw trashError(shownAs, systemReason(error));
    }
    const std::optional<FileStat> stat = statOf(folder.get());
    if (!stat)
        throw trashError(shownAs, systemReason(errno));
    if (stat->owner != ::geteuid())
        throw trashError(shownAs, QCoreApplication::translate("Trash", "appartiene a un altro utente"));
    if ((stat->mode & 0700) != 0700)
        throw trashError(shownAs, QCoreApplication::translate("Trash", "non è scrivibile"));
    if (stat->id.dev != device)
        throw trashError(shownAs, QCoreApplication::translate("Trash", "è su un altro disco"));
    return folder;
}

// The folder that holds the Trash, opened by its path (the user's own setting); the missing
// folders on the way are created 0700, but only on `device`.
Fd trashParent(const QString &path, quint64 device)
{
    const QByteArray bytes = QFile::encodeName(path);
    Fd folder = openFolder(bytes);
    if (!folder.valid() && errno == ENOENT) {
        // The nearest existing folder above decides the device of everything created below it.
        QByteArray existing = bytes;
        QList<QByteArray> missing;
        Fd above;
        while (!above.valid() && errno == ENOENT && existing.lastIndexOf('/') > 0) {
            missing.prepend(existing.mid(existing.lastIndexOf('/') + 1));
            existing.truncate(existing.lastIndexOf('/'));
            above = openFolder(existing);
        }
        if (!above.valid())
            throw trashError(path, systemReason(errno));
        for (const QByteArray &name : std::as_const(missing))
            above = checkedFolder(above.get(), name, device, path);
        folder = std::move(above);
    }
    if (!folder.valid())
        throw trashError(path, systemReason(errno));
    const std::optional<FileStat> stat = statOf(folder.get());
    if (!stat || stat->id.dev != device)
        throw trashError(path, QCoreApplication::translate("Trash", "è su un altro disco"));
    return folder;
}

// Puts the object back when the one that moved is not the one the caller checked.
void confirmMoved(int filesFd, const QByteArray &inTrash, int parentFd, const QByteArray &name, const FileId &expected)
{
    const std::optional<FileStat> moved = statAt(filesFd, inTrash.constData());
    if (moved && moved->id == expected)
        return;
    renameNoReplace(filesFd, inTrash.constData(), parentFd, name.constData());
    throw Error(QCoreApplication::translate("Trash", "è cambiato proprio mentre lo spostavo"));
}

// The freedesktop home Trash: the info file first, created exclusively, reserves the name.
class FreedesktopTrash final : public Trash
{
public:
    FreedesktopTrash(Fd files, Fd info, std::function<QDateTime()> clock)
        : m_files(std::move(files))
        , m_info(std::move(info))
        , m_clock(std::move(clock))
    {
    }

    QString put(int parentFd, const QByteArray &name, const FileId &expected, const QString &path) override
    {
        const QByteArray info = trashInfo(path, m_clock());
        for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
            const QByteArray chosen = attempt == 1 ? name : name + '.' + QByteArray::number(attempt);
            const QByteArray infoName = chosen + ".trashinfo";
            const int fd = ::openat(m_info.get(), infoName.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                throw Error(systemReason(errno));
            }
            const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
            const bool closed = ::close(fd) == 0;
            const int error = written && closed ? 0 : errno;
            const int renamed = error ? error : renameNoReplace(parentFd, name.constData(), m_files.get(), chosen.constData());
            if (renamed == 0) {
                try {
                    confirmMoved(m_files.get(), chosen, parentFd, name, expected);
                } catch (const Error &) {
                    ::unlinkat(m_info.get(), infoName.constData(), 0);
                    throw;
                }
                return QFile::decodeName(chosen);
            }
            ::unlinkat(m_info.get(), infoName.constData(), 0);
            // A file without its info file may hold the name: the next one is free.
            if (renamed != EEXIST)
                throw Error(systemReason(renamed));
        }
        throw Error(QCoreApplication::translate("Trash", "troppi elementi con questo nome nel Cestino"));
    }

    bool takeBack(const QString &inTrash, int parentFd, const QByteArray &name) override
    {
        const QByteArray chosen = QFile::encodeName(inTrash);
        if (renameNoReplace(m_files.get(), chosen.constData(), parentFd, name.constData()) != 0)
            return false;
        ::unlinkat(m_info.get(), QByteArray(chosen + ".trashinfo").constData(), 0);
        return true;
    }

private:
    Fd m_files;
    Fd m_info;
    std::function<QDateTime()> m_clock;
};

// The macOS ~/.Trash: a taken name gets a space and the milliseconds of the clock.
class FolderTrash final : public Trash
{
public:
    FolderTrash(Fd folder, std::function<QDateTime()> clock)
        : m_folder(std::move(folder))
        , m_clock(std::move(clock))
    {
    }

    QString put(int parentFd, const QByteArray &name, const FileId &expected, const QString &) override
    {
        const qint64 ms = m_clock().toMSecsSinceEpoch();
        for (int attempt = 0; attempt <= kMaxNames; ++attempt) {
            const QByteArray chosen = attempt == 0 ? name : name + ' ' + QByteArray::number(ms + attempt - 1);
            const int renamed = renameNoReplace(parentFd, name.constData(), m_folder.get(), chosen.constData());
            if (renamed == 0) {
                confirmMoved(m_folder.get(), chosen, parentFd, name, expected);
                return QFile::decodeName(chosen);
            }
            if (renamed != EEXIST)
                throw Error(systemReason(renamed));
        }
        throw Error(QCoreApplication::translate("Trash", "troppi elementi con questo nome nel Cestino"));
    }

    bool takeBack(const QString &inTrash, int parentFd, const QByteArray &name) override
    {
        return renameNoReplace(m_folder.get(), QFile::encodeName(inTrash).constData(), parentFd, name.constData()) == 0;
    }

private:
    Fd m_folder;
    std::function<QDateTime()> m_clock;
};

} // namespace

std::unique_ptr<Trash> openHomeTrash(const Places &places, quint64 device, std::function<QDateTime()> clock)
{
    const qsizetype slash = places.trash.lastIndexOf(u'/');
    if (!places.trash.startsWith(u'/') || slash < 0)
        throw trashError(places.trash, QCoreApplication::translate("Trash", "non è un percorso assoluto"));
    const Fd parent = trashParent(places.trash.left(qMax<qsizetype>(slash, 1)), device);
    Fd trash = checkedFolder(parent.get(), QFile::encodeName(places.trash.mid(slash + 1)), device, places.trash);
    if (places.platform == Platform::Mac)
        return std::make_unique<FolderTrash>(std::move(trash), std::move(clock));
    Fd files = checkedFolder(trash.get(), "files", device, places.trash + QStringLiteral("/files"));
    Fd info = checkedFolder(trash.get(), "info", device, places.trash + QStringLiteral("/info"));
    return std::make_unique<FreedesktopTrash>(std::move(files), std::move(info), std::move(clock));
}

QByteArray trashInfo(const QString &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + QFile::encodeName(path).toPercentEncoding("/") + "\nDeletionDate="
        + when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

} // namespace zoradoza
