#pragma once

#include <QtGlobal>

// Sizes and spans the tests write their figures in.
namespace zoradoza::test {

inline constexpr qint64 MiB = 1048576;
inline constexpr qint64 GiB = 1073741824;
inline constexpr qint64 day = 86400; // seconds

} // namespace zoradoza::test
