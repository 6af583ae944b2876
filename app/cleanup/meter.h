#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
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

    bool isDirectory() const { return objType == kDirectory; }
    static constexpr quint32 kDirectory = 2;
};

// Size of the getattrlist result buffer, and the decoding of one result. The layout is fixed
// because invalid attributes are packed too (FSOPT_PACK_INVAL_ATTRS):
//   20: returned extended common attributes (0x8 private size valid, 0x100 clone id valid)
//   24: device (signed 32)  28: object type  32: file id (64)  40: link count
//   44: allocated size (64)  52: private size (64)  60: clone id (64), all little-endian.
constexpr std::size_t kAttrBufferSize = 128;
Attrs decodeAttrs(std::span<const std::byte, kAttrBufferSize> buffer);

// The real size of paths: allocated blocks, hard links and clones counted once per meter,
// symbolic links never followed, other volumes refused. One meter serves one whole scan so
// data shared between two candidates counts once, in the first measured. Not thread-safe.
class Meter
{
public:
    // Anything on another device than `home` is refused.
    explicit Meter(const QString &home);

    // Real size of the object at `path` in bytes; 0 when it cannot be read; -1 when something
    // in it lies on another volume. Walks with an explicit stack, never recursion.
    qint64 measure(const QString &path);
    // What one non-directory object adds; remembers multiply-linked files and clones.
    qint64 count(const Attrs &a);

    qint64 device() const { return m_device; }

private:
    // The attributes of `path` with one system call, or none.
    std::optional<Attrs> attrs(const QString &path);

    std::unordered_set<quint64> m_seenFiles;
    std::unordered_set<quint64> m_seenClones;
    qint64 m_device = -1;
    // Reused by every call: the NUL-terminated path and the result buffer.
    std::array<char, 4096> m_path{};
    alignas(8) std::array<std::byte, kAttrBufferSize> m_out{};
};

} // namespace zoradoza::cleanup
