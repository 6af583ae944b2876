#pragma once

#include <QtGlobal>

#include <optional>

namespace zoradoza {

// The user id of the process at the other end of the connected local socket `fd`, as the
// system recorded it when the connection was made; none when the system does not say. One
// file per platform.
std::optional<uint> peerUserId(qintptr fd);

} // namespace zoradoza
