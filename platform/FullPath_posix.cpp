/*
 * Hands every path back as given, even an empty one, and never fails.
 */
#include "platform/FullPath.h"

namespace platform {

std::optional<std::u16string> FullPath(const std::u16string& path)
{
    return path;
}

} // namespace platform
