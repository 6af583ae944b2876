#include "app/platform/fileat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zoradoza {

namespace {

constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID | STATX_BTIME;

std::optional<FileStat> statxAt(int dirFd, const char *name, int flags)
{
    struct statx s {};
    if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &s) != 0)
        return std::nullopt;
    FileStat stat{
        .id = {.dev = quint64(makedev(s.stx_dev_major, s.stx_dev_minor)),
               .ino = s.stx_ino,
               .type = quint32(s.stx_mode & S_IFMT),
               .born = (s.stx_mask & STATX_BTIME) ? qint64(s.stx_btime.tv_sec) * 1'000'000'000 + s.stx_btime.tv_nsec : 0},
        .directory = S_ISDIR(s.stx_mode),
        .link = S_ISLNK(s.stx_mode),
        .owner = s.stx_uid,
        .mode = quint32(s.stx_mode & 07777),
    };
    if (s.stx_mask & STATX_MNT_ID)
        stat.mountId = s.stx_mnt_id;
    stat.mountRoot = (s.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (s.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return stat;
}

} // namespace

std::optional<FileStat> statAt(int dirFd, const char *name)
{
    return statxAt(dirFd, name, 0);
}

std::optional<FileStat> statOf(int fd)
{
    return statxAt(fd, "", AT_EMPTY_PATH);
}

int renameNoReplace(int fromDir, const char *from, int toDir, const char *to)
{
    return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

} // namespace zoradoza
