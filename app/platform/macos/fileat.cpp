#include "app/platform/fileat.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/attr.h>
#include <sys/stat.h>
// renameatx_np and its flags.
#include <sys/stdio.h>
#include <unistd.h>

// macOS has no mount ids: a mount shows as another device, or as a folder whose mount status
// says it is a mount point.

namespace zoradoza {

namespace {

struct attrlist mountStatusRequest()
{
    struct attrlist list {};
    list.bitmapcount = ATTR_BIT_MAP_COUNT;
    list.dirattr = ATTR_DIR_MOUNTSTATUS;
    return list;
}

// The attribute buffer: its length, then the mount status.
struct MountStatus
{
    quint32 length;
    quint32 status;
};

FileStat fromStat(const struct stat &st)
{
    return {
        .id = {.dev = quint64(st.st_dev), .ino = quint64(st.st_ino), .type = quint32(st.st_mode & S_IFMT)},
        .directory = S_ISDIR(st.st_mode),
        .link = S_ISLNK(st.st_mode),
        .owner = quint32(st.st_uid),
        .mode = quint32(st.st_mode & 07777),
    };
}

} // namespace

std::optional<FileStat> statAt(int dirFd, const char *name)
{
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    FileStat stat = fromStat(st);
    if (stat.directory) {
        struct attrlist list = mountStatusRequest();
        MountStatus out{};
        if (::getattrlistat(dirFd, name, &list, &out, sizeof out, FSOPT_NOFOLLOW) == 0)
            stat.mountRoot = out.status & DIR_MNTSTATUS_MNTPOINT;
    }
    return stat;
}

std::optional<FileStat> statOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    FileStat stat = fromStat(st);
    if (stat.directory) {
        struct attrlist list = mountStatusRequest();
        MountStatus out{};
        if (::fgetattrlist(fd, &list, &out, sizeof out, 0) == 0)
            stat.mountRoot = out.status & DIR_MNTSTATUS_MNTPOINT;
    }
    return stat;
}

int renameNoReplace(int fromDir, const char *from, int toDir, const char *to)
{
    return ::renameatx_np(fromDir, from, toDir, to, RENAME_EXCL) == 0 ? 0 : errno;
}

} // namespace zoradoza
