#include "app/cleanup/meter.h"

#include <QFile>

#include <dirent.h>
#include <sys/attr.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// One getattrlist call per object returns device, type, identity, links, allocation and the
// APFS clone data at once. Invalid attributes are packed too, so every field has a fixed
// place in the result buffer (see decodeAttrs).

namespace zoradoza::cleanup {

namespace {

constexpr unsigned kOptions = FSOPT_ATTR_CMN_EXTENDED | FSOPT_PACK_INVAL_ATTRS | FSOPT_NOFOLLOW;

struct attrlist request()
{
    struct attrlist list {};
    list.bitmapcount = ATTR_BIT_MAP_COUNT;
    list.commonattr = ATTR_CMN_RETURNED_ATTRS | ATTR_CMN_FILEID | ATTR_CMN_OBJTYPE | ATTR_CMN_DEVID;
    list.fileattr = ATTR_FILE_ALLOCSIZE | ATTR_FILE_LINKCOUNT;
    // Read as extended common attributes because of FSOPT_ATTR_CMN_EXTENDED.
    list.forkattr = ATTR_CMNEXT_CLONEID | ATTR_CMNEXT_PRIVATESIZE;
    return list;
}

} // namespace

Meter::Meter(const QString &home)
{
    if (const auto a = attrs(home))
        m_device = a->dev;
}

std::optional<Attrs> Meter::attrs(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    // Room must remain for the terminating zero.
    if (bytes.size() >= qsizetype(m_path.size()))
        return std::nullopt;
    std::memcpy(m_path.data(), bytes.constData(), bytes.size());
    m_path[bytes.size()] = '\0';
    struct attrlist list = request();
    if (getattrlist(m_path.data(), &list, m_out.data(), m_out.size(), kOptions) != 0)
        return std::nullopt;
    return decodeAttrs(m_out);
}

qint64 Meter::measure(const QString &path)
{
    const auto top = attrs(path);
    if (!top)
        return 0;
    if (top->dev != m_device)
        return -1;
    if (!top->isDirectory())
        return count(*top);

    qint64 sum = 0;
    std::vector<QString> stack{path};
    while (!stack.empty()) {
        const QString folder = std::move(stack.back());
        stack.pop_back();
        DIR *dir = opendir(QFile::encodeName(folder).constData());
        if (!dir)
            continue; // an unlistable folder counts 0, the rest is measured
        std::vector<QString> children;
        while (const dirent *entry = readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            children.push_back(folder + u'/' + QFile::decodeName(name));
        }
        closedir(dir);
        for (QString &child : children) {
            const auto b = attrs(child);
            if (!b)
                continue;
            if (b->dev != m_device)
                return -1;
            if (b->isDirectory())
                stack.push_back(std::move(child));
            else
                sum += count(*b);
        }
    }
    return sum;
}

} // namespace zoradoza::cleanup
