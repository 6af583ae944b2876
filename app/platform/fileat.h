#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Acting on the object the user saw: names resolved one folder at a time from an open folder,
// never through a link, and renames that never replace.
namespace zoradoza {

// Which object a name led to. A file system reuses the number of a removed object at once, so
// what tells a new object under an old number from the one that was seen is compared too:
//   Linux: device, inode, type, birth time (statx STATX_BTIME, where the file system keeps it)
//          and the inode generation (FS_IOC_GETVERSION, where it has one: ext4 keeps no birth
//          time in 128-byte inodes, but a new generation for every object);
//   macOS: device, inode, type and creation time (APFS and HFS+ keep it; no generation is
//          given to users).
// A field the file system does not give is 0 at the scan and at the act, and tells nothing.
struct FileId
{
    quint64 dev = 0;
    quint64 ino = 0;
    quint32 type = 0;  // S_IFDIR, S_IFLNK, S_IFREG...
    qint64 born = 0;   // birth time in nanoseconds since the epoch; 0 where unknown
    quint64 generation = 0; // 0 where unknown
    bool operator==(const FileId &) const = default;
};

// One object's status, a final link not followed.
struct FileStat
{
    FileId id;
    bool directory = false;
    bool link = false;
    quint32 owner = 0;
    quint32 mode = 0; // permission bits
    // Last change of the object itself (its status, or for a folder the names in it), in
    // nanoseconds since the epoch; 0 where unknown. Moving the object changes it, so it is not
    // part of what names the object.
    qint64 changed = 0;
    // The mount the object belongs to, where the system says (Linux); a bind mount of a folder
    // of the same device differs here and nowhere else.
    std::optional<quint64> mountId;
    bool mountRoot = false; // the object is where something is mounted

    // True when `other` is on the same device and mount as this object and is not itself where
    // something is mounted: a move between the two stays on one file system.
    bool sameMount(const FileStat &other) const;
};

// An open descriptor, closed by its owner.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd();
    Fd(Fd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd &operator=(Fd &&other) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The folder `name` of the folder open at `dirFd`, opened only when it is a real folder, not a
// link; invalid with errno set otherwise.
Fd openFolderAt(int dirFd, const char *name);
// The folder at `path`, links on the way followed (the caller trusts the path itself).
Fd openFolder(const QByteArray &path);

// Status of `name` in the folder open at `dirFd`, a final link not followed; none with errno
// set when it cannot be read. A folder or a plain file is opened for its generation (never
// anything else: a device or a pipe could react to it).
std::optional<FileStat> statAt(int dirFd, const char *name);
// Status of the object open at `fd`.
std::optional<FileStat> statOf(int fd);

// Renames `from` of the folder open at `fromDir` to `to` of the folder open at `toDir`,
// refusing atomically when anything exists at `to`, a link that leads nowhere included.
// Returns 0 or the error number; a file system that cannot refuse gives its error and nothing
// is renamed.
int renameNoReplace(int fromDir, const char *from, int toDir, const char *to);

} // namespace zoradoza
