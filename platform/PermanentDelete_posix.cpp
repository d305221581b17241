// Permanent deletion: descriptor-relative walks that never follow a link,
// never cross into another file system (DirIdentity_posix: another mount, a
// bind of the same file system included, or another device such as a btrfs
// subvolume) and keep a bounded number of directories open, so neither depth
// nor breadth costs stack or descriptors.
//
// Several workers empty different folders at once: the kernel removes the
// entries of different folders in parallel, not those of one. A walker that
// meets a folder while a worker is idle hands it over, opened and proven. A
// folder whose sub-folders are still being emptied elsewhere is not waited
// for: whoever finishes its last sub-folder removes it, and so on upwards
// (the pool and its holds: WorkerPool_posix).

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/DirIdentity_posix.h"
#include "platform/ShellFileOperation.h"
#include "platform/ShellFileOperation_posix.h"
#include "platform/WorkerPool_posix.h"

namespace platform::posix {

namespace {

// Directories one walker holds open at the deep end of its walk; the others
// are re-opened through ".." (or by name from the nearest open one) when the
// walk climbs, and checked by device, inode and mount. Fewer when
// descriptors are scarce, down to what one chain needs.
constexpr std::size_t MaxOpenDirectories = 16;
constexpr std::size_t MinOpenDirectories = 2;
// What one walker holds besides its open directories: one passing through,
// one being opened, a handed-over folder with its holder, and one being
// handed over with its holder.
constexpr std::size_t WalkerExtraDescriptors = 5;
constexpr std::size_t WorkerDescriptors = MaxOpenDirectories + WalkerExtraDescriptors;
constexpr unsigned MaxWorkers = 8;
// Entries counted by a walker before the shared count is touched.
constexpr std::uint64_t ProgressBatch = 256;

constexpr int DirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int ErrnoOr(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

struct TFrame {
    std::string Name; // in the parent frame (or the task's holder)
    TIdentity Identity;
    TDir Dir;                             // null while closed
    std::unordered_set<std::string> Skip; // entries that stay or went to others; skipped when re-read
    TWaitingPtr Waiting;                  // set once a sub-folder went to another worker
};

// One worker's walk through one folder.
class TWalker {
public:
    TWalker(TWorkerPool& pool, TTask task) : FPool(pool), FTask(std::move(task)) {}
    ~TWalker() { FlushProgress(); }
    TWalker(const TWalker&) = delete;
    TWalker& operator=(const TWalker&) = delete;

    void Run();

private:
    // The entry stays: it is skipped when the folder is read again.
    void Keep(int error, const char* name, TRefusal refusal = TRefusal::None)
    {
        FPool.Fail(error, EntryPath(name), refusal);
        FStack.back().Skip.insert(name);
    }

    void Abort(int error, const std::string& path)
    {
        FPool.Fail(error, path);
        FAborted = true;
    }

    void Removed()
    {
        if (++FRemoved == ProgressBatch) {
            FlushProgress();
        }
    }
    void FlushProgress()
    {
        FPool.Progress().Add(FRemoved);
        FRemoved = 0;
    }

    std::string FramePath(std::size_t index) const
    {
        std::string path = FTask.Path;
        for (std::size_t i = 1; i <= index; ++i) {
            path += '/';
            path += FStack[i].Name;
        }
        return path;
    }

    std::string EntryPath(const char* name) const { return FramePath(FStack.size() - 1) + '/' + name; }

    int FrameFd(std::size_t index);
    int Push(TFd fd, const char* name, const TIdentity& identity);
    void RemoveEntry(const char* name, unsigned char type);
    void FinishFrame();
    bool LeaveWaiting();
    void PopAndRemove();

    TWorkerPool& FPool;
    TTask FTask;
    std::vector<TFrame> FStack;
    std::uint64_t FRemoved = 0;
    bool FAborted = false; // the tree changed under the walk, or the walk stops
};

int TWalker::FrameFd(std::size_t index)
{
    if (FStack[index].Dir) {
        return ::dirfd(FStack[index].Dir.get());
    }
    // Climb to the nearest open ancestor, then descend again by name.
    std::size_t first = index;
    while (first > 0 && !FStack[first - 1].Dir) {
        --first;
    }
    int holder = first == 0 ? FTask.Holder.Get() : ::dirfd(FStack[first - 1].Dir.get());
    TFd passing;
    for (std::size_t k = first; k <= index; ++k) {
        TFrame& frame = FStack[k];
        TFd fd;
        if (const int error = OpenBelow(holder, frame.Name.c_str(), frame.Identity, fd)) {
            Abort(error, FramePath(k));
            return -1;
        }
        if (index - k < FPool.OpenDirectories()) {
            frame.Dir.reset(::fdopendir(fd.Get()));
            if (!frame.Dir) {
                Abort(ErrnoOr(), FramePath(k));
                return -1;
            }
            fd.Release();
            holder = ::dirfd(frame.Dir.get());
        } else {
            passing = std::move(fd);
            holder = passing.Get();
        }
    }
    return ::dirfd(FStack[index].Dir.get());
}

// 0 or an errno value.
int TWalker::Push(TFd fd, const char* name, const TIdentity& identity)
{
    TDir dir(::fdopendir(fd.Get()));
    if (!dir) {
        return ErrnoOr();
    }
    fd.Release();
    FStack.push_back({ name, identity, std::move(dir), {}, {} });
    const std::size_t open = FPool.OpenDirectories();
    if (FStack.size() > open) {
        FStack[FStack.size() - 1 - open].Dir.reset();
    }
    return 0;
}

void TWalker::RemoveEntry(const char* name, unsigned char type)
{
    const int fd = FrameFd(FStack.size() - 1);
    if (fd < 0) {
        return;
    }
    if (type != DT_DIR && type != DT_UNKNOWN) {
        // A file bound over a file is a mount point too: unlink refuses it (EBUSY).
        if (::unlinkat(fd, name, 0) == 0) {
            Removed();
            return;
        }
        const int error = ErrnoOr();
        if (error == ENOENT) {
            return;
        }
        if (error != EISDIR && error != EPERM) {
            Keep(error, name, error == EBUSY ? TRefusal::Mounted : TRefusal::None);
            return;
        }
    }
    TIdentity identity;
    if (const int error = ReadIdentity(fd, name, identity)) {
        if (error != ENOENT) {
            Keep(error, name);
        }
        return;
    }
    switch (BoundaryBetween(FPool.Top(), identity)) {
    case TBoundary::Mount:
        Keep(EXDEV, name, TRefusal::Mounted);
        return;
    case TBoundary::Device:
        Keep(EXDEV, name, TRefusal::OtherDevice);
        return;
    case TBoundary::None:
        break;
    }
    if (!S_ISDIR(identity.Mode)) {
        if (::unlinkat(fd, name, 0) == 0) {
            Removed();
        } else if (const int error = ErrnoOr(); error != ENOENT) {
            Keep(error, name, error == EBUSY ? TRefusal::Mounted : TRefusal::None);
        }
        return;
    }
    FPool.Pause(TWalkPoint::BeforeOpen, [&] { return EntryPath(name); });
    TFd dir;
    if (const int error = OpenBelow(fd, name, identity, dir)) {
        if (error == EXDEV) {
            Keep(EXDEV, name, TRefusal::Mounted);
            return;
        }
        // An empty folder that cannot be listed can still go.
        if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) {
            Removed();
        } else if (errno != ENOENT) {
            Keep(error, name);
        }
        return;
    }
    // Every check above is made before the folder is handed over: the worker
    // that takes it gets it opened and proven.
    if (FPool.WorkerIdle()) {
        TTask task { std::move(dir), TFd(), name, EntryPath(name), identity, nullptr };
        if (Duplicate(fd, task.Holder) == 0 && FPool.Hand(FStack.back().Waiting, task)) {
            FStack.back().Skip.insert(name);
            return;
        }
        dir = std::move(task.Dir);
    }
    if (const int error = Push(std::move(dir), name, identity)) {
        Keep(error, name);
    }
}

// The frame is listed to its end.
void TWalker::FinishFrame()
{
    TFrame& frame = FStack.back();
    if (frame.Waiting) {
        if (!FPool.Alone(*frame.Waiting)) {
            if (LeaveWaiting()) {
                return;
            }
            if (FAborted) {
                return;
            }
            // At the limit of waiting folders: wait here instead.
            FPool.WaitAlone(*frame.Waiting);
            if (FPool.Stopped()) {
                FAborted = true;
                return;
            }
        }
        FPool.Forget(frame.Waiting);
    }
    PopAndRemove();
}

// Leaves the frame's folder to whoever finishes its last sub-folder; false
// when it cannot (the frame stays).
bool TWalker::LeaveWaiting()
{
    const std::size_t index = FStack.size() - 1;
    TWaitingPtr parent;
    TFd holder;
    if (index == 0) {
        // The task's own hold on its parent passes to the folder.
        parent = std::move(FTask.Parent);
        holder = std::move(FTask.Holder);
    } else {
        const int parentFd = FrameFd(index - 1);
        if (parentFd < 0) {
            return false;
        }
        if (Duplicate(parentFd, holder) != 0 || !FPool.HoldParent(FStack[index - 1].Waiting)) {
            return false;
        }
        parent = FStack[index - 1].Waiting;
        FStack[index - 1].Skip.insert(FStack[index].Name);
    }
    TFrame done = std::move(FStack.back());
    FStack.pop_back();
    done.Dir.reset();
    done.Waiting->Parent = std::move(parent);
    done.Waiting->Holder = std::move(holder);
    done.Waiting->Name = std::move(done.Name);
    done.Waiting->Path = index == 0 ? FTask.Path : FramePath(index - 1) + '/' + done.Waiting->Name;
    done.Waiting->Identity = done.Identity;
    FPool.Release(std::move(done.Waiting));
    return true;
}

void TWalker::PopAndRemove()
{
    TFrame done = std::move(FStack.back());
    FStack.pop_back();
    if (FStack.empty()) {
        done.Dir.reset();
        FPool.Pause(TWalkPoint::BeforeRemove, [&] { return FTask.Path; });
        if (const int error = RemoveEmptied(FTask.Holder.Get(), done.Name, done.Identity)) {
            FPool.Fail(error, FTask.Path);
        } else {
            Removed();
        }
        FlushProgress();
        FPool.Release(std::move(FTask.Parent));
        return;
    }
    if (!FStack.back().Dir && done.Dir) {
        // Climbing by ".." is one step; the identity proves it is the parent.
        TFd up(::openat(::dirfd(done.Dir.get()), "..", DirectoryOpenFlags));
        TIdentity identity;
        if (up && IdentityOfFd(up.Get(), identity) == 0 && identity == FStack.back().Identity) {
            FStack.back().Dir.reset(::fdopendir(up.Get()));
            if (FStack.back().Dir) {
                up.Release();
            }
        }
    }
    done.Dir.reset();
    const int holder = FrameFd(FStack.size() - 1);
    if (holder < 0) {
        return;
    }
    FPool.Pause(TWalkPoint::BeforeRemove, [&] { return EntryPath(done.Name.c_str()); });
    if (const int error = RemoveEmptied(holder, done.Name, done.Identity)) {
        Keep(error, done.Name.c_str());
    } else {
        Removed();
    }
}

void TWalker::Run()
{
    const std::string name = FTask.Name;
    if (const int error = Push(std::move(FTask.Dir), name.c_str(), FTask.Identity)) {
        FPool.Fail(error, FTask.Path);
        FPool.Release(std::move(FTask.Parent));
        return;
    }
    while (!FStack.empty() && !FAborted) {
        if (FPool.Stopped()) {
            FAborted = true;
            break;
        }
        const int fd = FrameFd(FStack.size() - 1);
        if (fd < 0) {
            break;
        }
        errno = 0;
        const dirent* entry = ::readdir(FStack.back().Dir.get());
        if (!entry) {
            if (const int error = errno; error != 0) {
                FPool.Fail(error, FramePath(FStack.size() - 1));
            }
            FinishFrame();
            continue;
        }
        const char* entryName = entry->d_name;
        if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0
            || (!FStack.back().Skip.empty() && FStack.back().Skip.count(entryName) != 0)) {
            continue;
        }
        RemoveEntry(entryName, entry->d_type);
    }
    if (FAborted) {
        FPool.Stop();
    }
}

struct TWorkerPlan {
    unsigned Workers = 1;
    std::size_t OpenDirectories = MaxOpenDirectories; // per walker
};

// One worker per core, at least two, as far as the free descriptors allow
// with a good share left to the rest of the program. Where not even one
// worker fits in full, one walker keeps fewer folders open.
TWorkerPlan PlanWorkers(int anyFd, unsigned wanted)
{
    const unsigned cores = std::thread::hardware_concurrency();
    TWorkerPlan plan { wanted != 0 ? std::min(wanted, MaxWorkers) : std::clamp(cores, 2u, MaxWorkers) };
    TFd probe;
    if (Duplicate(anyFd, probe) != 0) {
        return { 1, MinOpenDirectories };
    }
    const int lowestFree = probe.Get();
    probe.Reset();
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return plan;
    }
    const rlim_t free = limit.rlim_cur > static_cast<rlim_t>(lowestFree) ? limit.rlim_cur - lowestFree : 0;
    const rlim_t usable = free * 3 / 4;
    const rlim_t fits = usable > MaxWaiting ? (usable - MaxWaiting) / WorkerDescriptors : 0;
    if (fits >= 1) {
        plan.Workers = static_cast<unsigned>(std::min<rlim_t>(plan.Workers, fits));
        return plan;
    }
    // Alone, a walker hands nothing over: its open folders, one passing
    // through, one being opened and one climbed to by "..".
    plan.Workers = 1;
    plan.OpenDirectories = std::clamp<std::size_t>(free / 2, MinOpenDirectories, MaxOpenDirectories);
    return plan;
}

// Runs the named folder's walk on this thread with helpers beside it.
void RemoveTree(TWorkerPool& pool, TTask top, unsigned workers)
{
    std::vector<std::jthread> helpers;
    // Declared after the helpers, so it runs first: whatever leaves this
    // scope, the helpers are told to stop before they are joined.
    struct TStopOnExit {
        TWorkerPool& Pool;
        ~TStopOnExit() { Pool.Stop(); }
    } stopOnExit { pool };
    for (unsigned i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(
                [&pool] { pool.Serve([&pool](TTask task) { TWalker(pool, std::move(task)).Run(); }); });
        } catch (const std::system_error&) {
            break; // fewer helpers (none at a process limit), same walk on this thread
        }
    }
    pool.WaitForHelpers(static_cast<unsigned>(helpers.size()));
    TWalker(pool, std::move(top)).Run();
    pool.Serve([&pool](TTask task) { TWalker(pool, std::move(task)).Run(); });
}

} // namespace

int RemoveItem(const std::string& displayPath, const TItemPath& item, const TCancelToken& cancel,
    TProgressCount& progress, TItemFailure& failure, const TRemoveOptions& options)
{
    auto fail = [&](int error, TRefusal refusal = TRefusal::None) {
        return Fail(failure, displayPath, error, refusal);
    };
    const TFd parent(::open(item.Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) {
        return fail(ErrnoOr());
    }
    if (cancel.Cancelled()) {
        return ECANCELED;
    }
    const char* name = item.Name.c_str();
    TIdentity identity;
    TIdentity parentIdentity;
    if (const int error = ReadIdentity(parent.Get(), name, identity)) {
        return fail(error);
    }
    if (const int error = IdentityOfFd(parent.Get(), parentIdentity)) {
        return fail(error);
    }
    switch (BoundaryBetween(parentIdentity, identity)) {
    case TBoundary::Mount:
        // A mount point, of another file system or a bind of this one: what
        // lies there belongs elsewhere.
        return fail(EXDEV, TRefusal::Mounted);
    case TBoundary::Device:
        return fail(EXDEV, TRefusal::OtherDevice);
    case TBoundary::None:
        break;
    }
    if (!S_ISDIR(identity.Mode)) {
        if (::unlinkat(parent.Get(), name, 0) != 0) {
            const int error = ErrnoOr();
            return fail(error, error == EBUSY ? TRefusal::Mounted : TRefusal::None);
        }
        progress.Add(1);
        return 0;
    }
    TFd dir;
    if (const int error = OpenBelow(parent.Get(), name, identity, dir)) {
        if (error == EXDEV || ::unlinkat(parent.Get(), name, AT_REMOVEDIR) != 0) {
            return fail(error, error == EXDEV ? TRefusal::Mounted : TRefusal::None);
        }
        progress.Add(1);
        return 0;
    }
    TFd holder;
    if (const int error = Duplicate(parent.Get(), holder)) {
        return fail(error);
    }
    const TWorkerPlan plan = PlanWorkers(parent.Get(), options.Workers);
    TWorkerPool pool(cancel, progress, failure, identity, options.Hook, plan.OpenDirectories);
    RemoveTree(pool, { std::move(dir), std::move(holder), item.Name, displayPath, identity, nullptr }, plan.Workers);
    pool.RethrowAny();
    return pool.CancelSeen() ? ECANCELED : pool.Result();
}

} // namespace platform::posix
