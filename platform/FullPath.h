#pragma once

#include <optional>
#include <string>

namespace platform {

// The path that a deletion hands to the shell. Windows: the full path, as
// the system resolves a relative one against the working folder (of its
// drive, for "C:Data"); nothing when it cannot. POSIX: the path unchanged,
// since the engine itself resolves a relative path against the working
// directory, by descriptor, and records the absolute one in the trash.
std::optional<std::u16string> FullPath(const std::u16string& path);

} // namespace platform
