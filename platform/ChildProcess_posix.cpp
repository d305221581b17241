#include "platform/ChildProcess_posix.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stop_token>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform::posix {

namespace {

// Reaps the programs that were let go of while they ran. One thread serves
// them all and sleeps in poll() until one ends or it is told to stop; at
// exit the jthread's stop request wakes it through the eventfd, so the end
// of this process never waits for a file manager or a browser. What is
// still running then is left to init.
class TReaper {
public:
    static TReaper& Instance()
    {
        static TReaper reaper;
        return reaper;
    }

    void Adopt(pid_t pid, TFd pidFd)
    {
        std::lock_guard lock(FMutex);
        FChildren.emplace_back(pid, std::move(pidFd));
        if (!FThread.joinable()) {
            try {
                FThread = std::jthread([this](std::stop_token stop) { Run(stop); });
            } catch (const std::system_error&) {
                // No thread to spare: the zombies stay until this process ends.
                return;
            }
        }
        Wake();
    }

private:
    TReaper() : FWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void Wake() const noexcept
    {
        const eventfd_t one = 1;
        if (FWake) {
            ::eventfd_write(FWake.Get(), one);
        }
    }

    void Run(const std::stop_token& stop)
    {
        const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
        std::vector<pollfd> watched;
        while (!stop.stop_requested()) {
            watched.assign(1, pollfd { FWake.Get(), POLLIN, 0 });
            bool pidFds = true;
            {
                std::lock_guard lock(FMutex);
                for (const auto& [pid, pidFd] : FChildren) {
                    watched.push_back(pollfd { pidFd.Get(), POLLIN, 0 });
                    pidFds = pidFds && pidFd;
                }
            }
            // Without an eventfd or a pidfd for each child, look now and then.
            const int timeoutMs = FWake && pidFds ? -1 : 200;
            if (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR) {
                return;
            }
            eventfd_t ignored = 0;
            if (FWake) {
                ::eventfd_read(FWake.Get(), &ignored);
            }
            std::lock_guard lock(FMutex);
            std::erase_if(FChildren, [](const auto& child) {
                pid_t ended = ::waitpid(child.first, nullptr, WNOHANG);
                while (ended < 0 && errno == EINTR) {
                    ended = ::waitpid(child.first, nullptr, WNOHANG);
                }
                return ended != 0;
            });
        }
    }

    TFd FWake;
    std::mutex FMutex; // guards FChildren
    std::vector<std::pair<pid_t, TFd>> FChildren;
    // Last: joined before the members it uses go.
    std::jthread FThread;
};

} // namespace

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : FPid(std::exchange(other.FPid, 0)), FPidFd(std::move(other.FPidFd)), FStatus(std::move(other.FStatus))
{
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept
{
    if (this != &other) {
        Release();
        FPid = std::exchange(other.FPid, 0);
        FPidFd = std::move(other.FPidFd);
        FStatus = std::move(other.FStatus);
    }
    return *this;
}

int TChildProcess::Start(
    const std::string& program, const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    Release();
    FStatus.reset();
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (const int error = ::posix_spawnattr_init(&attributes); error != 0) {
        return error;
    }
    const std::unique_ptr<posix_spawnattr_t, int (*)(posix_spawnattr_t*)> attributesOwner(
        &attributes, ::posix_spawnattr_destroy);
    // Qt blocks signals on some threads; the program starts with none blocked.
    sigset_t noSignals;
    ::sigemptyset(&noSignals);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    if (const int error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
        error != 0) {
        return error;
    }
    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), envp.data()); error != 0) {
        return error;
    }
    FPid = child;
    // Not yet reaped, so the pid cannot name another process. (Debian 12's
    // <sys/pidfd.h> declares pidfd_open without C linkage.)
    FPidFd.Reset(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    return 0;
}

std::optional<int> TChildProcess::Status()
{
    if (!FStatus && FPid > 0) {
        int status = 0;
        pid_t ended = ::waitpid(FPid, &status, WNOHANG);
        while (ended < 0 && errno == EINTR) {
            ended = ::waitpid(FPid, &status, WNOHANG);
        }
        if (ended == FPid) {
            FStatus = status;
        } else if (ended < 0) {
            // Reaped by someone else: ended, how is unknown.
            FStatus = W_EXITCODE(127, 0);
        }
        if (FStatus) {
            FPid = 0;
            FPidFd.Reset();
        }
    }
    return FStatus;
}

bool TChildProcess::Running()
{
    return FPid > 0 && !Status();
}

std::optional<int> TChildProcess::WaitFor(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (FPidFd) {
            pollfd ended { FPidFd.Get(), POLLIN, 0 };
            ::poll(&ended, 1, static_cast<int>(left.count()));
        } else {
            ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 10)));
        }
    }
    return Status();
}

void TChildProcess::End(std::chrono::milliseconds grace)
{
    if (!Running()) {
        return;
    }
    // The group is the program's own (a session of its own); a viewer
    // started through a wrapper script goes with the script.
    ::kill(-FPid, SIGTERM);
    if (!WaitFor(grace)) {
        ::kill(-FPid, SIGKILL);
        WaitFor(grace);
    }
    Release();
}

void TChildProcess::Release() noexcept
{
    if (FPid > 0 && !Status()) {
        try {
            TReaper::Instance().Adopt(FPid, std::move(FPidFd));
        } catch (...) {
            // Out of memory: this one stays a zombie until this process ends.
        }
    }
    FPid = 0;
    FPidFd.Reset();
}

} // namespace platform::posix
