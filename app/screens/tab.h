#pragma once

#include <QHashFunctions>
#include <QString>

namespace zoradoza {

// The tabs of the home screen, in the order of the tab bar.
enum class Tab { overview, ram, cpu, disk, cleanup, startup };
inline constexpr int tabCount = int(Tab::startup) + 1;

inline size_t qHash(Tab tab, size_t seed = 0) noexcept
{
    return ::qHash(int(tab), seed);
}

// The tab's name on the tab bar.
QString tabLabel(Tab tab);

} // namespace zoradoza
