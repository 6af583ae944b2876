#include "app/platform/fileat.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/attr.h>
#include <sys/stat.h>
// renameatx_np and its flags.
#include <sys/stdio.h>
#include <unistd.h>

// macOS has no mount ids: a mount shows as another device, or as a folder whose mount status
// says it is a mount point. The creation time (what stat calls st_birthtimespec) and the change
// time come with the mount status in one getattrlist call.

namespace zoradoza {

namespace {

struct attrlist timesAndMountRequest()
{
    struct attrlist list {};
    list.bitmapcount = ATTR_BIT_MAP_COUNT;
    list.commonattr = ATTR_CMN_RETURNED_ATTRS | ATTR_CMN_CRTIME | ATTR_CMN_CHGTIME;
    list.dirattr = ATTR_DIR_MOUNTSTATUS;
    return list;
}

// Invalid attributes are packed too (FSOPT_PACK_INVAL_ATTRS), so every field has a fixed place:
//   0: length  4: returned common attributes  8..24: the other returned sets
//   24: creation time (seconds 64, nanoseconds 64)  40: change time  56: directory mount status
constexpr std::size_t kTimesSize = 64;
constexpr unsigned kTimesOptions = FSOPT_NOFOLLOW | FSOPT_PACK_INVAL_ATTRS;

template<typename T>
T readAt(const std::array<char, kTimesSize> &buffer, std::size_t offset)
{
    T value{};
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

void addTimesAndMount(FileStat &stat, const std::array<char, kTimesSize> &buffer)
{
    const auto returned = readAt<quint32>(buffer, 4);
    const auto at = [&buffer](std::size_t offset) {
        return readAt<qint64>(buffer, offset) * 1'000'000'000 + readAt<qint64>(buffer, offset + 8);
    };
    if (returned & ATTR_CMN_CRTIME)
        stat.id.born = at(24);
    if (returned & ATTR_CMN_CHGTIME)
        stat.changed = at(40);
    if (stat.directory)
        stat.mountRoot = readAt<quint32>(buffer, 56) & DIR_MNTSTATUS_MNTPOINT;
}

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
    struct attrlist list = timesAndMountRequest();
    std::array<char, kTimesSize> out{};
    if (::getattrlistat(dirFd, name, &list, out.data(), out.size(), kTimesOptions) == 0)
        addTimesAndMount(stat, out);
    return stat;
}

std::optional<FileStat> statOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    FileStat stat = fromStat(st);
    struct attrlist list = timesAndMountRequest();
    std::array<char, kTimesSize> out{};
    if (::fgetattrlist(fd, &list, out.data(), out.size(), FSOPT_PACK_INVAL_ATTRS) == 0)
        addTimesAndMount(stat, out);
    return stat;
}

int renameNoReplace(int fromDir, const char *from, int toDir, const char *to)
{
    return ::renameatx_np(fromDir, from, toDir, to, RENAME_EXCL) == 0 ? 0 : errno;
}

} // namespace zoradoza
