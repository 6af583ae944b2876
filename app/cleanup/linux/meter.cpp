#include "app/cleanup/meter.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

// Linux has no clone data in its status call: every file counts its allocated blocks. Each
// object costs one statx relative to its open directory, so depth never makes a path too long.
// The mount id tells a bind mount of a folder of the same device from the folder itself.

namespace zoradoza::cleanup {

namespace {

constexpr unsigned kMask = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_BLOCKS | STATX_MNT_ID;
constexpr int kStatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr int kOpenDir = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::optional<Attrs> statAt(int dirFd, const char *name)
{
    struct statx s {};
    if (statx(dirFd, name, kStatFlags, kMask, &s) != 0)
        return std::nullopt;
    Attrs a{
        .dev = qint64(makedev(s.stx_dev_major, s.stx_dev_minor)),
        .objType = S_ISDIR(s.stx_mode) ? Attrs::kDirectory : 1,
        .fileId = s.stx_ino,
        .linkCount = s.stx_nlink,
        .allocSize = qint64(s.stx_blocks) * 512,
        .mountPoint = (s.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (s.stx_attributes & STATX_ATTR_MOUNT_ROOT),
    };
    if (s.stx_mask & STATX_MNT_ID)
        a.mountId = s.stx_mnt_id;
    return a;
}

// An open directory and how the user would name it, closed when the last entry waiting to be
// opened from it is gone.
struct DirFd
{
    DirFd(int descriptor, QString shown) : fd(descriptor), shownAs(std::move(shown)) {}
    ~DirFd() { ::close(fd); }
    DirFd(const DirFd &) = delete;
    DirFd &operator=(const DirFd &) = delete;
    int fd;
    QString shownAs;
};

struct Pending
{
    std::shared_ptr<const DirFd> parent;
    std::string name;
};

QString below(const DirFd &folder, const char *name)
{
    return folder.shownAs + u'/' + QFile::decodeName(name);
}

} // namespace

Meter::Meter(const QString &home, std::function<bool(QStringView name)> refusedName)
    : m_refusedName(std::move(refusedName))
{
    if (const auto a = attrs(home)) {
        m_device = a->dev;
        m_mountId = a->mountId;
    }
}

std::optional<Attrs> Meter::attrs(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(m_path.size()) || bytes.contains('\0')) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    std::memcpy(m_path.data(), bytes.constData(), bytes.size());
    m_path[bytes.size()] = '\0';
    return statAt(AT_FDCWD, m_path.data());
}

void Meter::walk(int fd, const QString &shownAs)
{
    std::vector<Pending> stack;
    std::shared_ptr<const DirFd> current = std::make_shared<DirFd>(fd, shownAs);
    std::vector<char> buffer(64 * 1024);
    while (current) {
        for (;;) {
            const ssize_t got = getdents64(current->fd, buffer.data(), buffer.size());
            if (got < 0)
                unseen(current->shownAs, errno);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer.data() + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                const auto b = statAt(current->fd, name);
                if (!b) {
                    // Gone since the listing: nothing to count.
                    if (errno != ENOENT)
                        unseen(below(*current, name), errno);
                    continue;
                }
                if (refused(*b, b->isDirectory() ? QFile::decodeName(name) : QString())) {
                    m_size.refused = true;
                    return;
                }
                if (b->isDirectory())
                    stack.push_back({current, name});
                else
                    add(*b);
            }
        }
        current.reset();
        while (!current && !stack.empty()) {
            const Pending pending = std::move(stack.back());
            stack.pop_back();
            const int child = ::openat(pending.parent->fd, pending.name.c_str(), kOpenDir);
            if (child >= 0)
                current = std::make_shared<DirFd>(child, below(*pending.parent, pending.name.c_str()));
            else if (errno != ENOENT)
                unseen(below(*pending.parent, pending.name.c_str()), errno);
        }
    }
}

} // namespace zoradoza::cleanup
