#pragma once

namespace zoradoza {

// Whose rules a value follows: the macOS tools and folders, or the Linux desktop standards.
// Chosen at run time, so tests and replays drive the macOS path on any system.
enum class Platform { Mac, Linux };

// The platform this program was built for: what the host picks when the command line names none.
Platform hostPlatform();

} // namespace zoradoza
