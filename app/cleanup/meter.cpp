#include "app/cleanup/meter.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zoradoza::cleanup {

namespace {

template<typename T>
T readLittle(std::span<const std::byte, kAttrBufferSize> buffer, std::size_t offset)
{
    std::array<unsigned char, sizeof(T)> bytes{};
    std::memcpy(bytes.data(), buffer.data() + offset, sizeof(T));
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = std::make_unsigned_t<T>((value << 8) | bytes[i]);
    return T(value);
}

constexpr quint32 kPrivateSizeValid = 0x8;
constexpr quint32 kCloneIdValid = 0x100;
constexpr quint32 kMountPoint = 0x1;

} // namespace

Attrs decodeAttrs(std::span<const std::byte, kAttrBufferSize> buffer)
{
    const auto extended = readLittle<quint32>(buffer, 20);
    Attrs a;
    a.dev = readLittle<qint32>(buffer, 24);
    a.objType = readLittle<quint32>(buffer, 28);
    a.fileId = readLittle<quint64>(buffer, 32);
    a.mountPoint = readLittle<quint32>(buffer, 40) & kMountPoint;
    a.linkCount = readLittle<quint32>(buffer, 44);
    a.allocSize = readLittle<qint64>(buffer, 48);
    if (extended & kPrivateSizeValid)
        a.privateSize = readLittle<qint64>(buffer, 56);
    if (extended & kCloneIdValid)
        a.cloneId = readLittle<quint64>(buffer, 64);
    return a;
}

bool Meter::refused(const Attrs &a, QStringView name) const
{
    if (a.dev != m_device || a.mountPoint)
        return true;
    if (m_mountId && a.mountId && *a.mountId != *m_mountId)
        return true;
    return a.isDirectory() && m_refusedName && m_refusedName(name);
}

qint64 Meter::measure(const QString &path)
{
    const auto top = attrs(path);
    if (!top)
        return 0;
    if (refused(*top, QStringView(path).mid(path.lastIndexOf(u'/') + 1)))
        return -1;
    if (!top->isDirectory())
        return count(*top);
    const int fd = ::open(m_path.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : walk(fd);
}

qint64 Meter::measureFolder(int folderFd)
{
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? 0 : walk(fd);
}

qint64 Meter::count(const Attrs &a)
{
    if (a.linkCount > 1 && !m_seenFiles.insert(a.fileId).second)
        return 0;
    if (!a.privateSize)
        return a.allocSize;
    // Clones share blocks: the shared part counts once, with the first clone met.
    const qint64 shared = a.allocSize - *a.privateSize;
    if (shared <= 0)
        return *a.privateSize;
    if (a.cloneId && !m_seenClones.insert(*a.cloneId).second)
        return *a.privateSize;
    return a.allocSize;
}

} // namespace zoradoza::cleanup
