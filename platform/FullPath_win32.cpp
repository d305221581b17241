#include "platform/FullPath.h"

#include <vector>

#include "platform/WinApi_win32.h"

namespace platform {

std::optional<std::u16string> FullPath(const std::u16string& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    // The working folder may change between the two calls: ask again while
    // the answer does not fit.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD size = ::GetFullPathNameW(
            AsWide(path.c_str()), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (size == 0) {
            return std::nullopt;
        }
        if (size < buffer.size()) {
            return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), size);
        }
        buffer.resize(size);
    }
    return std::nullopt;
}

} // namespace platform
