#include "app/cleanup/meter.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/attr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One getattrlist call per object returns device, type, identity, mount status, links,
// allocation and the APFS clone data at once. Invalid attributes are packed too, so every
// field has a fixed place in the result buffer (see decodeAttrs). Each folder is opened
// relative to the one above it without following links, and its entries are asked for
// relative to it, as the Linux meter does.

namespace zoradoza::cleanup {

namespace {

constexpr unsigned kOptions = FSOPT_ATTR_CMN_EXTENDED | FSOPT_PACK_INVAL_ATTRS | FSOPT_NOFOLLOW;
constexpr int kOpenDir = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct attrlist request()
{
    struct attrlist list {};
    list.bitmapcount = ATTR_BIT_MAP_COUNT;
    list.commonattr = ATTR_CMN_RETURNED_ATTRS | ATTR_CMN_FILEID | ATTR_CMN_OBJTYPE | ATTR_CMN_DEVID;
    list.dirattr = ATTR_DIR_MOUNTSTATUS;
    list.fileattr = ATTR_FILE_ALLOCSIZE | ATTR_FILE_LINKCOUNT;
    // Read as extended common attributes because of FSOPT_ATTR_CMN_EXTENDED.
    list.forkattr = ATTR_CMNEXT_CLONEID | ATTR_CMNEXT_PRIVATESIZE;
    return list;
}

// An open directory and how the user would name it, closed when the last entry waiting to be
// opened from it is gone.
struct DirStream
{
    DirStream(DIR *stream, QString shown) : dir(stream), shownAs(std::move(shown)) {}
    ~DirStream() { ::closedir(dir); }
    DirStream(const DirStream &) = delete;
    DirStream &operator=(const DirStream &) = delete;
    DIR *dir;
    QString shownAs;
};

struct Pending
{
    std::shared_ptr<const DirStream> parent;
    std::string name;
};

// The folder open at `fd` as a stream; none with errno set when that fails.
std::shared_ptr<const DirStream> stream(int fd, QString shownAs)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    return std::make_shared<DirStream>(dir, std::move(shownAs));
}

QString below(const DirStream &folder, const char *name)
{
    return folder.shownAs + u'/' + QString::fromUtf8(name);
}

} // namespace

Meter::Meter(const QString &home, std::function<bool(QStringView name)> refusedName)
    : m_refusedName(std::move(refusedName))
{
    if (const auto a = attrs(home))
        m_device = a->dev;
}

std::optional<Attrs> Meter::attrs(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    // Room must remain for the terminating zero.
    if (bytes.size() >= qsizetype(m_path.size())) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    std::memcpy(m_path.data(), bytes.constData(), bytes.size());
    m_path[bytes.size()] = '\0';
    struct attrlist list = request();
    if (getattrlist(m_path.data(), &list, m_out.data(), m_out.size(), kOptions) != 0)
        return std::nullopt;
    return decodeAttrs(m_out);
}

void Meter::walk(int fd, const QString &shownAs)
{
    std::vector<Pending> stack;
    std::shared_ptr<const DirStream> current = stream(fd, shownAs);
    if (!current)
        unseen(shownAs, errno);
    while (current) {
        const int dirFd = ::dirfd(current->dir);
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(current->dir);
            if (!entry) {
                if (errno != 0)
                    unseen(current->shownAs, errno);
                break;
            }
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            struct attrlist list = request();
            if (getattrlistat(dirFd, name, &list, m_out.data(), m_out.size(), kOptions) != 0) {
                // Gone since the listing: nothing to count.
                if (errno != ENOENT)
                    unseen(below(*current, name), errno);
                continue;
            }
            const Attrs b = decodeAttrs(m_out);
            if (refused(b, b.isDirectory() ? QString::fromUtf8(name) : QString())) {
                m_size.refused = true;
                return;
            }
            if (b.isDirectory())
                stack.push_back({current, name});
            else
                add(b);
        }
        current.reset();
        while (!current && !stack.empty()) {
            const Pending pending = std::move(stack.back());
            stack.pop_back();
            const QString shown = below(*pending.parent, pending.name.c_str());
            const int child = ::openat(::dirfd(pending.parent->dir), pending.name.c_str(), kOpenDir);
            if (child >= 0)
                current = stream(child, shown);
            if (!current && errno != ENOENT)
                unseen(shown, errno);
        }
    }
}

} // namespace zoradoza::cleanup
