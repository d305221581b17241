#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The calling thread's last system error code (GetLastError / errno).
std::uint32_t LastSystemError() noexcept;

// Codes of the program's own beside the system's, marked by bit 29, which
// Windows leaves to applications. POSIX: xdg-open started but failed, or
// there is none; SystemErrorText gives their Japanese texts.
constexpr std::uint32_t OwnErrorBit = 0x2000'0000u;
constexpr std::uint32_t OpenerMissingError = OwnErrorBit | 0x200u;
constexpr std::uint32_t OpenerExitError(int status)
{
    return OwnErrorBit | (static_cast<std::uint32_t>(status) & 0xffu);
}
constexpr std::uint32_t OpenerSignalError(int signal)
{
    return OwnErrorBit | 0x100u | (static_cast<std::uint32_t>(signal) & 0xffu);
}

// The system's own text for an error code, untrimmed
// (Windows: FormatMessageW, language 0; POSIX: strerror_l in the user's locale).
std::u16string SystemErrorText(std::uint32_t code);

} // namespace platform
