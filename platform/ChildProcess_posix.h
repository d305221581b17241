#pragma once

// Programs started for the desktop: xdg-open, a help viewer.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/Descriptor_posix.h"

namespace platform::posix {

// One started program, in a session of its own so that closing our terminal
// does not end it. Its owner may wait for its end or end it; one that is let
// go of while it runs is reaped whenever it ends, so no zombie of it stays.
class TChildProcess {
public:
    TChildProcess() = default;
    TChildProcess(TChildProcess&& other) noexcept;
    TChildProcess& operator=(TChildProcess&& other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    // Lets a running program go on.
    ~TChildProcess() { Release(); }

    // Starts program (a path) with arguments and the whole environment given.
    // posix_spawn does not copy this process the way fork does (for a Qt
    // program that copy costs more than the rest of an unattended open).
    // 0 once it runs, else the errno value of its start.
    int Start(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment);

    bool Running();
    // The wait status once the program has ended.
    std::optional<int> Status();
    // Readable once the program has ended; -1 where the kernel has no pidfd.
    int EndDescriptor() const noexcept { return FPidFd.Get(); }
    // Blocks up to timeout; the wait status if it ended by then.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    // Ends the program and its process group: SIGTERM, SIGKILL after grace.
    void End(std::chrono::milliseconds grace);
    // Stops owning the program; it runs on and is reaped when it ends.
    void Release() noexcept;

private:
    pid_t FPid = 0;
    TFd FPidFd;
    std::optional<int> FStatus;
};

} // namespace platform::posix
