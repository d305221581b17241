#include "platform/SessionBus.h"

#include "core/BusAddress.h"
#include "platform/Descriptor_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// An address libdbus refuses at once.
constexpr char DisabledAddress[] = "disabled:";


// true when the bus answered the authentication greeting (whatever it said),
// or cannot be reached at all (libdbus then fails at once by itself).
bool BusAnswers(const std::string& socketName, int timeoutMs)
{
    sockaddr_un address {};
    if (socketName.size() >= sizeof address.sun_path) {
        return true;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketName.data(), socketName.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size()
        + (socketName[0] == '\0' ? 0 : 1));
    const posix::TFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) {
        return true;
    }
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 && errno != EINPROGRESS
        && errno != EAGAIN) {
        return true;
    }
    std::string greeting(1, '\0');
    greeting += "AUTH EXTERNAL ";
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char c : std::to_string(::getuid())) {
        greeting += Hex[static_cast<unsigned char>(c) >> 4];
        greeting += Hex[c & 0x0F];
    }
    greeting += "\r\n";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto waitFor = [&](short events) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                return false;
            }
            pollfd one { socket.Get(), events, 0 };
            const int n = ::poll(&one, 1, static_cast<int>(left));
            if (n > 0) {
                return true;
            }
            if (n < 0 && errno != EINTR) {
                return true; // let libdbus meet the error itself
            }
        }
    };
    std::size_t sent = 0;
    while (sent < greeting.size()) {
        if (!waitFor(POLLOUT)) {
            return false;
        }
        const ssize_t n = ::send(socket.Get(), greeting.data() + sent, greeting.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return true;
        }
        sent += static_cast<std::size_t>(n);
    }
    if (!waitFor(POLLIN)) {
        return false;
    }
    return true; // a reply, an end or an error: in each case the bus does not hang
}

} // namespace

bool SessionBusFindable() noexcept
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return std::strcmp(address, DisabledAddress) != 0;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat status {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &status) == 0) {
            return true;
        }
    }
    // libdbus starts a bus for an X display that has none.
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

void DropSilentSessionBus(int timeoutMs) noexcept
{
    try {
        const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!value || !*value) {
            return;
        }
        const std::optional<std::string> socketName = UnixSocketOfBusAddress(value);
        if (socketName && !socketName->empty() && !BusAnswers(*socketName, timeoutMs)) {
            // An address libdbus refuses at once: no call waits, none autolaunches a bus.
            ::setenv("DBUS_SESSION_BUS_ADDRESS", DisabledAddress, 1);
        }
    } catch (...) {
        // Without the check the programs still run; they may only start slowly.
    }
}

} // namespace platform
