#include "platform/ShellOpen.h"

#include "platform/WinApi_win32.h"

#include <shellapi.h>

namespace platform {

void InitActivationToken() {}

std::uint32_t ShellOpenFolder(const char16_t* path)
{
    // The opener quits right after this call: without NOASYNC the shell may
    // still be handing the folder to Explorer on a thread of ours when the
    // process ends. Every other field stays zero: no owner window, no
    // parameters, no working directory, nothing read back.
    SHELLEXECUTEINFOW request {};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = AsWide(path);
    request.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&request) ? 0 : ::GetLastError();
}

void ShellOpenDefault(TWindowHandle owner, const std::u16string& path)
{
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr, AsWide(path), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace platform
