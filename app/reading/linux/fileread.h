#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoradoza {

// Reads the whole file `name` relative to the directory `dirFd` (AT_FDCWD: the working
// directory, or an absolute name) into `buffer` and gives its bytes; none when it cannot be
// opened or read: the process is gone or belongs to a user whose files are closed to us. The
// buffer keeps its size between files, so only the first reads allocate; a read that fills less
// than asked is the end, as every /proc and /sys file the reading reads hands over its whole
// text at once (and so do ordinary files).
std::optional<std::string_view> readFileAt(int dirFd, const char *name, std::string &buffer);
// The same for an absolute path (or one relative to the working directory).
std::optional<std::string_view> readFile(const char *path, std::string &buffer);

} // namespace zoradoza
