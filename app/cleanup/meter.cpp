#include "app/cleanup/meter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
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

Size Meter::measure(const QStringList &paths)
{
    m_size = {};
    m_linked.clear();
    for (const QString &path : paths) {
        const std::optional<Attrs> top = attrs(path);
        if (!top) {
            // Nothing there counts nothing; anything else there is unknown.
            if (errno != ENOENT)
                unseen(path, errno);
            continue;
        }
        if (refused(*top, QStringView(path).mid(path.lastIndexOf(u'/') + 1))) {
            m_size.refused = true;
            break;
        }
        if (!top->isDirectory()) {
            add(*top);
            continue;
        }
        const int fd = ::open(m_path.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                unseen(path, errno);
            continue;
        }
        walk(fd, path);
        if (m_size.refused)
            break;
    }
    return finish();
}

Size Meter::measureFolder(int folderFd, const QString &shownAs)
{
    m_size = {};
    m_linked.clear();
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        unseen(shownAs, errno);
    else
        walk(fd, shownAs);
    return finish();
}

Size Meter::count(std::span<const Attrs> objects)
{
    m_size = {};
    m_linked.clear();
    for (const Attrs &a : objects)
        add(a);
    return finish();
}

void Meter::add(const Attrs &a)
{
    if (a.linkCount > 1) {
        // Counted by an earlier measurement of this scan: nothing more.
        if (m_seenFiles.contains(a.fileId))
            return;
        if (const auto known = m_linked.find(a.fileId); known != m_linked.end()) {
            known->second.links = std::max(known->second.links, a.linkCount);
            ++known->second.met;
            return;
        }
    }
    // Clones share blocks: the shared part counts once, with the first clone met.
    qint64 bytes = a.allocSize;
    if (a.privateSize) {
        const qint64 shared = a.allocSize - *a.privateSize;
        if (shared <= 0 || (a.cloneId && !m_seenClones.insert(*a.cloneId).second))
            bytes = *a.privateSize;
    }
    if (a.linkCount > 1)
        m_linked.emplace(a.fileId, Linked{.links = a.linkCount, .met = 1, .bytes = bytes});
    else
        m_size.bytes += bytes;
}

void Meter::unseen(const QString &what, int error)
{
    if (!m_size.unseen) {
        m_size.unseen = QCoreApplication::translate("Cleaning", "non posso esaminare %1: %2")
                            .arg(what, QString::fromLocal8Bit(std::strerror(error)));
    }
}

Size Meter::finish()
{
    for (const auto &[fileId, linked] : m_linked) {
        (linked.met >= linked.links ? m_size.bytes : m_size.shared) += linked.bytes;
        m_seenFiles.insert(fileId);
    }
    m_linked.clear();
    return m_size;
}

} // namespace zoradoza::cleanup
