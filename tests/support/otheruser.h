#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza::test {

// User ids no account of the machine uses: someone else on the same machine, and, where a test
// runs the program as a user of its own, that user.
inline constexpr uint strangerId = 4242;
inline constexpr uint userId = 4343;

// Why this run cannot play other local users (it needs root and setpriv); none when it can.
std::optional<QString> cannotPlayOtherUsers();

// The setpriv command line that runs `program` with `args` as user (and group) `uid`, without
// any other group.
QStringList asUser(uint uid, const QString &program, const QStringList &args = {});

} // namespace zoradoza::test
