#include "app/platform/fileat.h"

#include <fcntl.h>
#include <unistd.h>

namespace zoradoza {

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Fd &Fd::operator=(Fd &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool FileStat::sameMount(const FileStat &other) const
{
    if (other.id.dev != id.dev || other.mountRoot)
        return false;
    return !mountId || !other.mountId || *mountId == *other.mountId;
}

Fd openFolderAt(int dirFd, const char *name)
{
    return Fd(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

Fd openFolder(const QByteArray &path)
{
    return Fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace zoradoza
