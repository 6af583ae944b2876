/*
 * Lists the listening TCP sockets by asking the kernel for a sock_diag dump over one netlink
 * socket. Each address family is one request followed by reads until the kernel marks the end of
 * the dump or a read fails. An IPv4 failure voids the whole result, while a refused IPv6 request
 * leaves the IPv4 list standing.
 */
#include "app/reading/linux/sockdiag.h"

#include <cerrno>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zoradoza::procfs {

std::optional<QList<ListeningSocket>> listeningSocketsFromKernel()
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    QList<ListeningSocket> sockets;
    bool ok = true;
    for (const int family : {AF_INET, AF_INET6}) {
        struct
        {
            nlmsghdr header;
            inet_diag_req_v2 request;
        } message{};
        message.header.nlmsg_len = sizeof message;
        message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
        message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        message.request.sdiag_family = quint8(family);
        message.request.sdiag_protocol = IPPROTO_TCP;
        // The field is a bit mask indexed by TCP state, so this single bit keeps sockets in other
        // states out of the dump.
        message.request.idiag_states = 1u << TCP_LISTEN;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0) {
            ok = family == AF_INET6 && ok; // a kernel without IPv6 has no IPv6 listeners
            continue;
        }
        // Headers are read in place through a cast, so the buffer needs their alignment.
        alignas(nlmsghdr) char buffer[16384];
        bool done = false;
        while (!done) {
            ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0) {
                ok = false;
                break;
            }
            // NLMSG_NEXT also lowers length by the aligned size of the message it steps over,
            // which stops the loop at the bytes received.
            for (auto *header = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(header, length);
                 header = NLMSG_NEXT(header, length)) {
                if (header->nlmsg_type == NLMSG_DONE) {
                    done = true;
                    break;
                }
                if (header->nlmsg_type == NLMSG_ERROR) {
                    // As above: IPv6 may be missing; IPv4 failing means no sock_diag at all.
                    ok = ok && family == AF_INET6;
                    done = true;
                    break;
                }
                const auto *socket = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
                // The port arrives in network byte order: bytes 0x1F 0x90 become 8080.
                const int port = ntohs(socket->id.idiag_sport);
                if (socket->idiag_inode != 0 && port > 0)
                    sockets.append({.port = port, .inode = socket->idiag_inode});
            }
        }
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return sockets;
}

} // namespace zoradoza::procfs
