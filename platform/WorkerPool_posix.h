#pragma once

// The workers of one permanent deletion and what they share: folders handed
// from one worker to an idle one, folders left waiting for their sub-folders,
// the stop and the first failure.
//
// The lock (FMutex) guards the queue, the count of waiting folders, the
// "settled" flag, the first failure and exception, and every TWaiting::Holds.
// FIdle and FStop are changed only under the lock, so waiters see them; read
// without it they are hints that the locked code checks again.
//
// A hold is a claim on a folder that must not be removed yet. A waiting
// folder has one from its walker while that lists it, and one from each
// sub-folder handed over or left waiting itself (TTask::Parent,
// TWaiting::Parent). Whoever drops the last hold removes the folder, every
// sub-folder being settled, and drops its own hold on the parent in turn.
//
// No deadlock: a thread waits only for holds from below the folder it waits
// on (WaitAlone), and the workers below never wait for anything above; the
// other waits (for work, for idle helpers) end at Stop, which wakes everyone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirIdentity_posix.h"
#include "platform/ShellFileOperation.h"
#include "platform/ShellFileOperation_posix.h"

namespace platform::posix {

// Folders left to whoever finishes last, each holding its parent open.
constexpr std::size_t MaxWaiting = 8;

struct TWaiting;
using TWaitingPtr = std::shared_ptr<TWaiting>;

// A folder that can go only when work elsewhere is done: folders handed to
// other workers, or sub-folders of its own that wait in turn.
struct TWaiting {
    int Holds = 1; // see above; guarded by the pool's lock
    TWaitingPtr Parent; // null: the named folder
    TFd Holder; // the folder it lies in, as the walk opened and proved it
    std::string Name;
    std::string Path;
    TIdentity Identity;
};

// A folder handed to another worker, opened and proven by the one that met it.
struct TTask {
    TFd Dir;
    TFd Holder;
    std::string Name;
    std::string Path;
    TIdentity Identity;
    TWaitingPtr Parent; // null: the named folder
};

class TWorkerPool {
public:
    TWorkerPool(const TCancelToken& cancel, TProgressCount& progress, TItemFailure& failure, const TIdentity& top,
        const TWalkHook& hook, std::size_t openDirectories)
        : FCancel(cancel), FProgress(progress), FFailure(failure), FTop(top), FHook(hook),
          FOpenDirectories(openDirectories)
    {
    }
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // The named folder: the walk never leaves its file system.
    const TIdentity& Top() const noexcept { return FTop; }
    TProgressCount& Progress() noexcept { return FProgress; }
    // Directories each walker may keep open.
    std::size_t OpenDirectories() const noexcept { return FOpenDirectories; }

    // Lets a test change the tree here; path is made only when one listens.
    template <class TPath> void Pause(TWalkPoint point, const TPath& path) const
    {
        if (FHook) {
            FHook(point, path());
        }
    }

    // Cancel, a changed tree or an exception: every worker stops soon.
    bool Stopped() noexcept;
    // Some work was left undone for the cancel.
    bool CancelSeen() const noexcept { return FCancelSeen.load(std::memory_order_relaxed); }
    void Stop();

    // The first failure is the one reported.
    void Fail(int error, const std::string& path, TRefusal refusal = TRefusal::None);
    int Result();

    bool WorkerIdle() const noexcept { return FIdle.load(std::memory_order_relaxed) > 0; }

    // Hands task to an idle worker; false when there is none, and task stays
    // with the caller. holder is the waiting state of the folder task lies in
    // (made when missing), which gains a hold.
    bool Hand(TWaitingPtr& holder, TTask& task);

    // True when no work elsewhere holds the folder any more.
    bool Alone(const TWaiting& waiting);
    // The walker keeps the folder after all: it is alone and goes the usual way.
    void Forget(TWaitingPtr& waiting);
    // Gives parent (made when missing) one more hold, for a sub-folder that
    // waits; false at the limit of waiting folders.
    bool HoldParent(TWaitingPtr& parent);
    // Waits until the folder is alone, or the walk stops.
    void WaitAlone(const TWaiting& waiting);
    // Drops one hold; the last one removes the folder, and then drops its
    // hold on the parent, and so on. Null: the named folder is settled.
    void Release(TWaitingPtr waiting);

    // Lets this thread run handed-over folders through walk until the named
    // folder is settled or the walk stops.
    void Serve(const std::function<void(TTask)>& walk);
    // Waits until the helpers can take work, so the first folder met is handed over.
    void WaitForHelpers(unsigned count);

    // A worker's exception, rethrown by the request's own thread.
    void Abandon(std::exception_ptr exception);
    void RethrowAny();

private:
    bool AddHoldLocked(TWaitingPtr& waiting);

    const TCancelToken& FCancel;
    TProgressCount& FProgress;
    TItemFailure& FFailure; // guarded
    const TIdentity FTop;
    const TWalkHook& FHook;
    const std::size_t FOpenDirectories;

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TTask> FQueue; // handed over, not yet taken
    std::atomic<int> FIdle { 0 }; // workers waiting for a folder and not yet given one
    std::atomic<bool> FStop { false };
    std::atomic<bool> FCancelSeen { false };
    std::size_t FWaitingCount = 0;
    bool FDone = false; // the named folder is settled
    int FResult = 0;
    std::exception_ptr FException;
};

} // namespace platform::posix
