#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <unordered_set>

namespace zoradoza::cleanup {

// One object's attributes, read with a single system call without following links.
struct Attrs
{
    qint64 dev = 0;
    quint32 objType = 0; // 2 (VDIR) is a directory
    quint64 fileId = 0;
    quint32 linkCount = 0;
    qint64 allocSize = 0; // bytes the file system allocated, not the length
    std::optional<qint64> privateSize; // unshared bytes of a clone, where the system says
    std::optional<quint64> cloneId;
    bool mountPoint = false; // something is mounted here (a directory's mount status)
    std::optional<quint64> mountId; // the mount it belongs to, where the system says (Linux)

    bool isDirectory() const { return objType == kDirectory; }
    static constexpr quint32 kDirectory = 2;
};

// Size of the getattrlist result buffer, and the decoding of one result. The layout is fixed
// because invalid attributes are packed too (FSOPT_PACK_INVAL_ATTRS):
//   20: returned extended common attributes (0x8 private size valid, 0x100 clone id valid)
//   24: device (signed 32)  28: object type  32: file id (64)  40: directory mount status
//   (0x1 mount point)  44: link count  48: allocated size (64)  56: private size (64)
//   64: clone id (64), all little-endian.
constexpr std::size_t kAttrBufferSize = 128;
Attrs decodeAttrs(std::span<const std::byte, kAttrBufferSize> buffer);

// The real size of paths: allocated blocks, hard links and clones counted once per meter,
// symbolic links never followed, other volumes, mount points and protected folders refused.
// One meter serves one whole scan so data shared between two candidates counts once, in the
// first measured. Not thread-safe.
class Meter
{
public:
    // Anything on another device or mount than `home`, anything mounted on, and any folder
    // whose name `refusedName` gives true for is refused.
    explicit Meter(const QString &home, std::function<bool(QStringView name)> refusedName = {});

    // Real size of the object at `path` in bytes; 0 when it cannot be read; -1 when it is or
    // holds something refused. Walks with an explicit stack, never recursion, and opens each
    // folder relative to the one above it without following links.
    qint64 measure(const QString &path);
    // The same for the folder open at `folderFd` (which stays open): what a move of it would
    // take along.
    qint64 measureFolder(int folderFd);
    // What one non-directory object adds; remembers multiply-linked files and clones.
    qint64 count(const Attrs &a);

    qint64 device() const { return m_device; }

private:
    // The attributes of `path` with one system call, or none.
    std::optional<Attrs> attrs(const QString &path);
    // True when the object named `name` with attributes `a` must not be measured or moved.
    bool refused(const Attrs &a, QStringView name) const;
    // The contents of the folder open at `fd` (which it closes), or -1.
    qint64 walk(int fd);

    std::unordered_set<quint64> m_seenFiles;
    std::unordered_set<quint64> m_seenClones;
    std::function<bool(QStringView)> m_refusedName;
    qint64 m_device = -1;
    std::optional<quint64> m_mountId;
    // Reused by every call: the NUL-terminated path and the result buffer.
    std::array<char, 4096> m_path{};
    alignas(8) std::array<std::byte, kAttrBufferSize> m_out{};
};

} // namespace zoradoza::cleanup
