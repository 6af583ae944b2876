#include "app/platform/fileat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zoradoza {

namespace {

constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_CTIME | STATX_MNT_ID | STATX_BTIME;

qint64 nanoseconds(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The inode generation of the object open at `fd`; 0 where the file system keeps none.
quint64 generationOf(int fd)
{
    int generation = 0;
    return ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0 ? quint32(generation) : 0;
}

std::optional<FileStat> statxAt(int dirFd, const char *name, int flags)
{
    struct statx s {};
    if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &s) != 0)
        return std::nullopt;
    FileStat stat{
        .id = {.dev = quint64(makedev(s.stx_dev_major, s.stx_dev_minor)),
               .ino = s.stx_ino,
               .type = quint32(s.stx_mode & S_IFMT),
               .born = (s.stx_mask & STATX_BTIME) ? nanoseconds(s.stx_btime) : 0},
        .directory = S_ISDIR(s.stx_mode),
        .link = S_ISLNK(s.stx_mode),
        .owner = s.stx_uid,
        .mode = quint32(s.stx_mode & 07777),
        .changed = (s.stx_mask & STATX_CTIME) ? nanoseconds(s.stx_ctime) : 0,
    };
    if (s.stx_mask & STATX_MNT_ID)
        stat.mountId = s.stx_mnt_id;
    stat.mountRoot = (s.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (s.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return stat;
}

} // namespace

std::optional<FileStat> statAt(int dirFd, const char *name)
{
    std::optional<FileStat> stat = statxAt(dirFd, name, 0);
    if (!stat || !(stat->directory || stat->id.type == S_IFREG))
        return stat;
    // The generation needs the object open; what opened must be the object just read.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (stat->directory ? O_DIRECTORY : 0);
    const Fd object(::openat(dirFd, name, flags));
    if (!object.valid())
        return stat;
    std::optional<FileStat> opened = statxAt(object.get(), "", AT_EMPTY_PATH);
    if (!opened || opened->id != stat->id)
        return stat;
    opened->id.generation = generationOf(object.get());
    return opened;
}

std::optional<FileStat> statOf(int fd)
{
    std::optional<FileStat> stat = statxAt(fd, "", AT_EMPTY_PATH);
    if (stat && (stat->directory || stat->id.type == S_IFREG))
        stat->id.generation = generationOf(fd);
    return stat;
}

int renameNoReplace(int fromDir, const char *from, int toDir, const char *to)
{
    return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

} // namespace zoradoza
