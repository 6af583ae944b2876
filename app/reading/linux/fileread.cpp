#include "app/reading/linux/fileread.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace zoradoza {

std::optional<std::string_view> readFileAt(int dirFd, const char *name, std::string &buffer)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (buffer.size() < 4096)
        buffer.resize(4096);
    std::size_t size = 0;
    bool ok = true;
    for (;;) {
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2);
        const std::size_t wanted = buffer.size() - size;
        const ssize_t got = ::read(fd, buffer.data() + size, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        size += std::size_t(got);
        if (std::size_t(got) < wanted)
            break;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return std::string_view(buffer.data(), size);
}

std::optional<std::string_view> readFile(const char *path, std::string &buffer)
{
    return readFileAt(AT_FDCWD, path, buffer);
}

} // namespace zoradoza
