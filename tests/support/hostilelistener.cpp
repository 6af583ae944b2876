// A stranger on the same machine: another user's process listening on local sockets where a
// program of ours may look for its own, printing whatever reaches it. The tests start it under
// setpriv as that other user: `hostile_listener PATH...`. A missing folder of a PATH is made,
// open to everyone, as someone squatting the shared temporary folder would make it.
// Prints "listening" once every socket listens, then "connection" for each connection and the
// bytes each one sends.

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<pollfd> watched;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string folder = path.substr(0, path.rfind('/'));
        if (::mkdir(folder.c_str(), 0777) == 0)
            ::chmod(folder.c_str(), 0777);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return 2;
        std::memcpy(address.sun_path, path.c_str(), path.size());
        ::unlink(path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
            std::perror(path.c_str());
            return 1;
        }
        ::chmod(path.c_str(), 0777);
        watched.push_back({.fd = fd, .events = POLLIN, .revents = 0});
    }
    const std::size_t listeners = watched.size();
    std::puts("listening");
    std::fflush(stdout);
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0)
            return 1;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP)))
                continue;
            if (i < listeners) {
                const int connection = ::accept(watched[i].fd, nullptr, nullptr);
                if (connection >= 0) {
                    watched.push_back({.fd = connection, .events = POLLIN, .revents = 0});
                    std::puts("connection");
                }
            } else {
                char buffer[256];
                const ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
                } else {
                    ::close(watched[i].fd);
                    watched[i].fd = -1;
                }
            }
            std::fflush(stdout);
        }
    }
}
