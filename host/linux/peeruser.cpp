#include "host/peeruser.h"

#include <sys/socket.h>

namespace zoradoza {

std::optional<uint> peerUserId(qintptr fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

} // namespace zoradoza
