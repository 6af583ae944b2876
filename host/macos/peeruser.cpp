#include "host/peeruser.h"

#include <sys/socket.h>
#include <sys/ucred.h>
#include <sys/un.h>

namespace zoradoza {

std::optional<uint> peerUserId(qintptr fd)
{
    xucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(fd), SOL_LOCAL, LOCAL_PEERCRED, &credentials, &length) != 0
        || credentials.cr_version != XUCRED_VERSION)
        return std::nullopt;
    return credentials.cr_uid;
}

} // namespace zoradoza
