#include "app/platform/trash.h"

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

// The folder `name` of the folder open at `parentFd`, never through a link, created 0700 when
// missing, but only in a folder on the home folder's mount. `shownAs` names it to the user.
Fd folderOnTheWay(int parentFd, const QByteArray &name, const FileStat &home, const QString &shownAs)
{
    if (name == "." || name == "..")
        throw trashError(shownAs, QCoreApplication::translate("Trash", "il percorso passa per \".\" o \"..\""));
    Fd folder = openFolderAt(parentFd, name.constData());
    if (!folder.valid() && errno == ENOENT) {
        const std::optional<FileStat> parent = statOf(parentFd);
        if (!parent || !(parent->id == home.id || home.sameMount(*parent)))
            throw trashError(shownAs, QCoreApplication::translate("Trash", "è su un altro disco o montaggio"));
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
    return folder;
}

// One of the Trash's own folders: `name` of `parentFd` as folderOnTheWay opens it, accepted
// only when it is the user's, writable by them, and on the home folder's device and mount.
Fd trashFolder(int parentFd, const QByteArray &name, const FileStat &home, const QString &shownAs)
{
    Fd folder = folderOnTheWay(parentFd, name, home, shownAs);
    const std::optional<FileStat> stat = statOf(folder.get());
    if (!stat)
        throw trashError(shownAs, systemReason(errno));
    if (stat->owner != ::geteuid())
        throw trashError(shownAs, QCoreApplication::translate("Trash", "appartiene a un altro utente"));
    if ((stat->mode & 0700) != 0700)
        throw trashError(shownAs, QCoreApplication::translate("Trash", "non è scrivibile"));
    if (!home.sameMount(*stat))
        throw trashError(shownAs, QCoreApplication::translate("Trash", "è su un altro disco o montaggio"));
    return folder;
}

// The folder that holds the Trash, `path`, opened one name at a time from the home folder open
// at `homeFd` when it lies inside it (`homePath`), else from the root, never through a link.
Fd trashParent(const QString &path, int homeFd, const QString &homePath, const FileStat &home)
{
    const bool inHome = path == homePath || path.startsWith(homePath + u'/');
    Fd folder(::openat(inHome ? homeFd : AT_FDCWD, inHome ? "." : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw trashError(path, systemReason(errno));
    QString shownAs = inHome ? homePath : QString();
    const QString rest = inHome ? path.mid(homePath.size()) : path;
    for (const QString &piece : rest.split(u'/', Qt::SkipEmptyParts)) {
        shownAs += u'/' + piece;
        folder = folderOnTheWay(folder.get(), QFile::encodeName(piece), home, shownAs);
    }
    return folder;
}

// Checks that what moved into the Trash folder open at `folderFd` as `chosen` is the object
// checked; otherwise puts it back as `name` of `parentFd` and throws: Error when it went back,
// LeftInTrash when it could not (it then stays in the Trash, restorable).
void confirmMoved(const TrashRename &rename, int folderFd, const QByteArray &chosen, int parentFd, const QByteArray &name,
                  const FileId &expected)
{
    const std::optional<FileStat> moved = statAt(folderFd, chosen.constData());
    if (moved && moved->id == expected)
        return;
    if (rename(TrashStep::PutBack, folderFd, chosen.constData(), parentFd, name.constData()) != 0) {
        throw LeftInTrash(QCoreApplication::translate("Trash", "al suo posto c'era un altro oggetto, che non sono riuscito a "
                                                               "rimettere dov'era"),
                          QFile::decodeName(chosen));
    }
    throw Error(QCoreApplication::translate("Trash", "è cambiato proprio mentre lo spostavo"));
}

QString shortWrite(qsizetype done, qsizetype total, int error)
{
    const QString reason = error ? systemReason(error) : QString();
    if (done == 0 && error)
        return reason;
    const QString count = QCoreApplication::translate("Trash", "scrittura incompleta: %1 byte su %2").arg(done).arg(total);
    return error ? count + QStringLiteral(" (") + reason + u')' : count;
}

// The freedesktop home Trash: the info file first, created exclusively, reserves the name; an
// item in "files" always has its info file.
class FreedesktopTrash final : public Trash
{
public:
    FreedesktopTrash(Fd files, Fd info, QString shownAs, std::function<QDateTime()> clock, TrashRename rename)
        : m_files(std::move(files))
        , m_info(std::move(info))
        , m_shownAs(std::move(shownAs))
        , m_clock(std::move(clock))
        , m_rename(std::move(rename))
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
            std::optional<QString> failure = writeAll(fd, info);
            if (::close(fd) != 0 && !failure)
                failure = systemReason(errno);
            if (failure) {
                ::unlinkat(m_info.get(), infoName.constData(), 0);
                throw Error(*failure);
            }
            const int renamed = m_rename(TrashStep::Move, parentFd, name.constData(), m_files.get(), chosen.constData());
            if (renamed == 0) {
                try {
                    confirmMoved(m_rename, m_files.get(), chosen, parentFd, name, expected);
                } catch (const LeftInTrash &) {
                    // Still in the Trash: it keeps its info file, so it can be restored.
                    throw;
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
        if (m_rename(TrashStep::PutBack, m_files.get(), chosen.constData(), parentFd, name.constData()) != 0)
            return false;
        ::unlinkat(m_info.get(), QByteArray(chosen + ".trashinfo").constData(), 0);
        return true;
    }

    QString whereIs(const QString &inTrash) const override { return m_shownAs + QStringLiteral("/files/") + inTrash; }

private:
    Fd m_files;
    Fd m_info;
    QString m_shownAs;
    std::function<QDateTime()> m_clock;
    TrashRename m_rename;
};

// The macOS ~/.Trash: a taken name gets a space and the milliseconds of the clock.
class FolderTrash final : public Trash
{
public:
    FolderTrash(Fd folder, QString shownAs, std::function<QDateTime()> clock, TrashRename rename)
        : m_folder(std::move(folder))
        , m_shownAs(std::move(shownAs))
        , m_clock(std::move(clock))
        , m_rename(std::move(rename))
    {
    }

    QString put(int parentFd, const QByteArray &name, const FileId &expected, const QString &) override
    {
        const qint64 ms = m_clock().toMSecsSinceEpoch();
        for (int attempt = 0; attempt <= kMaxNames; ++attempt) {
            const QByteArray chosen = attempt == 0 ? name : name + ' ' + QByteArray::number(ms + attempt - 1);
            const int renamed = m_rename(TrashStep::Move, parentFd, name.constData(), m_folder.get(), chosen.constData());
            if (renamed == 0) {
                confirmMoved(m_rename, m_folder.get(), chosen, parentFd, name, expected);
                return QFile::decodeName(chosen);
            }
            if (renamed != EEXIST)
                throw Error(systemReason(renamed));
        }
        throw Error(QCoreApplication::translate("Trash", "troppi elementi con questo nome nel Cestino"));
    }

    bool takeBack(const QString &inTrash, int parentFd, const QByteArray &name) override
    {
        return m_rename(TrashStep::PutBack, m_folder.get(), QFile::encodeName(inTrash).constData(), parentFd,
                        name.constData())
            == 0;
    }

    QString whereIs(const QString &inTrash) const override { return m_shownAs + u'/' + inTrash; }

private:
    Fd m_folder;
    QString m_shownAs;
    std::function<QDateTime()> m_clock;
    TrashRename m_rename;
};

} // namespace

LeftInTrash::LeftInTrash(QString message, QString inTrash)
    : Error(std::move(message))
    , m_inTrash(std::move(inTrash))
{
}

std::unique_ptr<Trash> openHomeTrash(const Places &places, std::function<QDateTime()> clock, TrashRename rename)
{
    if (!rename)
        rename = [](TrashStep, int fromDir, const char *from, int toDir, const char *to) {
            return renameNoReplace(fromDir, from, toDir, to);
        };
    const qsizetype slash = places.trash.lastIndexOf(u'/');
    if (!places.trash.startsWith(u'/') || slash < 0 || !places.home.startsWith(u'/'))
        throw trashError(places.trash, QCoreApplication::translate("Trash", "non è un percorso assoluto"));
    if (places.lookAlikeHolding(places.trash))
        throw trashError(places.trash,
                         QCoreApplication::translate("Trash", "il nome di una cartella del percorso non è UTF-8 valido"));
    // The home folder as the system names it (links above it are the system's layout); every
    // folder below it is opened without following links.
    const Fd homeFd = openFolder(QFile::encodeName(places.home));
    const std::optional<FileStat> home = homeFd.valid() ? statOf(homeFd.get()) : std::nullopt;
    if (!home)
        throw trashError(places.home, systemReason(errno));
    const Fd parent = trashParent(places.trash.left(slash), homeFd.get(), places.home, *home);
    Fd trash = trashFolder(parent.get(), QFile::encodeName(places.trash.mid(slash + 1)), *home, places.trash);
    if (places.platform == Platform::Mac)
        return std::make_unique<FolderTrash>(std::move(trash), places.trash, std::move(clock), std::move(rename));
    Fd files = trashFolder(trash.get(), "files", *home, places.trash + QStringLiteral("/files"));
    Fd info = trashFolder(trash.get(), "info", *home, places.trash + QStringLiteral("/info"));
    return std::make_unique<FreedesktopTrash>(std::move(files), std::move(info), places.trash, std::move(clock),
                                              std::move(rename));
}

QByteArray trashInfo(const QString &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + QFile::encodeName(path).toPercentEncoding("/") + "\nDeletionDate="
        + when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

std::optional<QString> writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return shortWrite(done, data.size(), wrote < 0 ? errno : 0);
        done += wrote;
    }
    return std::nullopt;
}

} // namespace zoradoza
