#include "app/cleanup/meter.h"

#include <cstring>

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

} // namespace

Attrs decodeAttrs(std::span<const std::byte, kAttrBufferSize> buffer)
{
    const auto extended = readLittle<quint32>(buffer, 20);
    Attrs a;
    a.dev = readLittle<qint32>(buffer, 24);
    a.objType = readLittle<quint32>(buffer, 28);
    a.fileId = readLittle<quint64>(buffer, 32);
    a.linkCount = readLittle<quint32>(buffer, 40);
    a.allocSize = readLittle<qint64>(buffer, 44);
    if (extended & kPrivateSizeValid)
        a.privateSize = readLittle<qint64>(buffer, 52);
    if (extended & kCloneIdValid)
        a.cloneId = readLittle<quint64>(buffer, 60);
    return a;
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
