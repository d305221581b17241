/*
 * Handed-over tasks go onto FQueue under FMutex, and each worker in Serve pops the newest one, so
 * handed folders are taken last in, first out. Holds change only under the lock. Release climbs
 * the Parent chain, removing each folder whose count reaches zero; once it steps past the named
 * folder it sets FDone, which lets every Serve loop return when the queue is empty. Stop, Abandon
 * and the cancel token all end the work through Stopped, which each worker checks before it walks
 * a task.
 */
#include "platform/WorkerPool_posix.h"

namespace platform::posix {

bool TWorkerPool::Stopped() noexcept
{
    if (FStop.load(std::memory_order_relaxed)) {
        return true;
    }
    // FStop is tested first, so a stop that did not come from the cancel returns without marking
    // the cancel as seen.
    if (FCancel.Cancelled()) {
        FCancelSeen.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void TWorkerPool::Stop()
{
    std::lock_guard lock(FMutex);
    FStop.store(true, std::memory_order_relaxed);
    FChanged.notify_all();
}

void TWorkerPool::Fail(int error, const std::string& path, TRefusal refusal)
{
    std::lock_guard lock(FMutex);
    // Once FResult is nonzero, later failures leave both FFailure and FResult untouched.
    if (FResult == 0) {
        FResult = posix::Fail(FFailure, path, error, refusal);
    }
}

int TWorkerPool::Result()
{
    std::lock_guard lock(FMutex);
    return FResult;
}

bool TWorkerPool::Hand(TWaitingPtr& holder, TTask& task)
{
    std::lock_guard lock(FMutex);
    // FIdle and FStop are read again under the lock, because the unlocked reads elsewhere are only
    // hints.
    if (FIdle.load(std::memory_order_relaxed) == 0 || FStop.load(std::memory_order_relaxed)) {
        return false;
    }
    if (!AddHoldLocked(holder)) {
        return false;
    }
    task.Parent = holder;
    // The count drops here, not when the worker wakes, so a second Hand cannot claim the same
    // worker: with FIdle at 1, the first call takes it and the next one returns false.
    FIdle.fetch_sub(1, std::memory_order_relaxed); // that worker is taken
    FQueue.push_back(std::move(task));
    FChanged.notify_all();
    return true;
}

bool TWorkerPool::Alone(const TWaiting& waiting)
{
    std::lock_guard lock(FMutex);
    return waiting.Holds == 1;
}

void TWorkerPool::Forget(TWaitingPtr& waiting)
{
    std::lock_guard lock(FMutex);
    --FWaitingCount;
    waiting.reset();
}

bool TWorkerPool::HoldParent(TWaitingPtr& parent)
{
    std::lock_guard lock(FMutex);
    return AddHoldLocked(parent);
}

void TWorkerPool::WaitAlone(const TWaiting& waiting)
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return waiting.Holds == 1 || FStop.load(std::memory_order_relaxed); });
}

void TWorkerPool::Release(TWaitingPtr waiting)
{
    while (waiting) {
        {
            std::lock_guard lock(FMutex);
            // Other holds remain, so the folder stays; the notify lets a WaitAlone waiter see
            // Holds reach 1.
            if (--waiting->Holds > 0) {
                FChanged.notify_all();
                return;
            }
            --FWaitingCount;
        }
        // After a stop nothing is removed, but the loop still climbs and drops each parent's hold,
        // and FDone is still set.
        if (!Stopped()) {
            Pause(TWalkPoint::BeforeRemove, [&] { return waiting->Path; });
            if (const int error = RemoveEmptied(waiting->Holder.Get(), waiting->Name, waiting->Identity)) {
                Fail(error, waiting->Path);
            } else {
                FProgress.Add(1);
            }
        }
        waiting = std::move(waiting->Parent);
    }
    std::lock_guard lock(FMutex);
    FDone = true;
    FChanged.notify_all();
}

void TWorkerPool::Serve(const std::function<void(TTask)>& walk)
{
    for (;;) {
        TTask task;
        {
            std::unique_lock lock(FMutex);
            FIdle.fetch_add(1, std::memory_order_relaxed);
            FChanged.notify_all();
            FChanged.wait(lock, [&] { return !FQueue.empty() || FDone || FStop.load(std::memory_order_relaxed); });
            // An empty queue here means FDone or a stop woke the worker, so it takes back its idle
            // count and returns. Tasks still queued are taken first, and after a stop each one is
            // dropped without being walked.
            if (FQueue.empty()) {
                FIdle.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
            task = std::move(FQueue.back());
            FQueue.pop_back();
        }
        if (!Stopped()) {
            try {
                Pause(TWalkPoint::BeforeTake, [&] { return task.Path; });
                walk(std::move(task));
            } catch (...) {
                Abandon(std::current_exception());
            }
        }
    }
}

void TWorkerPool::WaitForHelpers(unsigned count)
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] {
        return FIdle.load(std::memory_order_relaxed) >= static_cast<int>(count)
            || FStop.load(std::memory_order_relaxed);
    });
}

void TWorkerPool::Abandon(std::exception_ptr exception)
{
    {
        std::lock_guard lock(FMutex);
        // Only the first exception is kept for RethrowAny; later ones are discarded, but each call
        // still stops the pool.
        if (!FException) {
            FException = std::move(exception);
        }
    }
    Stop();
}

void TWorkerPool::RethrowAny()
{
    if (FException) {
        std::rethrow_exception(FException);
    }
}

// One more hold on waiting, made when missing; false at the limit.
bool TWorkerPool::AddHoldLocked(TWaitingPtr& waiting)
{
    if (!waiting) {
        // The limit counts only new TWaiting objects; adding a hold to one that already exists
        // always succeeds.
        if (FWaitingCount >= MaxWaiting) {
            return false;
        }
        waiting = std::make_shared<TWaiting>();
        ++FWaitingCount;
    }
    ++waiting->Holds;
    return true;
}

} // namespace platform::posix
