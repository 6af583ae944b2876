#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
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

// What cleaning some paths gives back, as the meter found it.
struct Size
{
    // Blocks that emptying the Trash frees: files whose every hard link is inside what was
    // measured.
    qint64 bytes = 0;
    // Blocks of files that also have a link outside what was measured: moving them to the Trash
    // and emptying it frees none of this.
    qint64 shared = 0;
    // Something is on another device or mount, is mounted on, or is a protected folder.
    bool refused = false;
    // The first object inside that could not be opened, examined or listed, with the system's
    // reason: what it holds is unknown, so it is neither counted nor ever moved.
    std::optional<QString> unseen;

    bool operator==(const Size &) const = default;
};

// The real size of paths: allocated blocks; hard links and clones counted once per meter, and a
// file's blocks counted as freed only when every one of its links is inside what is measured;
// symbolic links never followed; other volumes, mount points and protected folders refused;
// anything that cannot be opened, examined or listed reported. One meter serves one whole scan
// so data shared between two candidates counts once, in the first measured. Not thread-safe.
class Meter
{
public:
    // Anything on another device or mount than `home`, anything mounted on, and any folder
    // whose name `refusedName` gives true for is refused.
    explicit Meter(const QString &home, std::function<bool(QStringView name)> refusedName = {});

    // The size of the objects at `paths` (one candidate), taken together: links between them
    // count as inside. A path where nothing is counts 0. Stops at the first refused object.
    // Walks with an explicit stack, never recursion, and opens each folder relative to the one
    // above it without following links.
    Size measure(const QStringList &paths);
    // The same for the folder open at `folderFd` (which stays open), shown to the user as
    // `shownAs`: what a move of it would take along.
    Size measureFolder(int folderFd, const QString &shownAs);
    // What the non-directory `objects` of one measurement add up to, met in this order.
    Size count(std::span<const Attrs> objects);

    qint64 device() const { return m_device; }

private:
    // A file with several links met in the measurement under way.
    struct Linked
    {
        quint32 links = 0; // how many it has
        quint32 met = 0;   // how many of them the measurement met
        qint64 bytes = 0;
    };

    // The attributes of `path` with one system call, or none with errno set.
    std::optional<Attrs> attrs(const QString &path);
    // True when the object named `name` with attributes `a` must not be measured or moved.
    bool refused(const Attrs &a, QStringView name) const;
    // Adds the contents of the folder open at `fd` (which it closes), shown as `shownAs`, to
    // the measurement under way.
    void walk(int fd, const QString &shownAs);
    // Adds one non-directory object to the measurement under way.
    void add(const Attrs &a);
    // Records that `what` could not be seen, for the system's reason `error`.
    void unseen(const QString &what, int error);
    // The measurement under way, its multiply-linked files settled: freed when all their links
    // were met, shared otherwise.
    Size finish();

    std::unordered_set<quint64> m_seenFiles;
    std::unordered_set<quint64> m_seenClones;
    std::unordered_map<quint64, Linked> m_linked;
    Size m_size;
    std::function<bool(QStringView)> m_refusedName;
    qint64 m_device = -1;
    std::optional<quint64> m_mountId;
    // Reused by every call: the NUL-terminated path and the result buffer.
    std::array<char, 4096> m_path{};
    alignas(8) std::array<std::byte, kAttrBufferSize> m_out{};
};

} // namespace zoradoza::cleanup
