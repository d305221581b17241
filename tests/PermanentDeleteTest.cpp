/*
 * Exercises the POSIX removal engine two ways: through Request, which runs a whole delete or trash
 * operation with PermanentFlags or TrashFlags and reports to a TRecordingUi, and directly through
 * platform::posix::RemoveItem with a cancel token, a progress count and a failure record. Each
 * test builds its own files in Tree, a TTempTree. Some tests mount tmpfs, bind or btrfs file
 * systems and skip or fail when they cannot. Others narrow the stack or descriptor limits, or swap
 * folders mid-walk through the Hook in TRemoveOptions. Between them they check what must stay,
 * what must go, the result code and the error text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <tuple>
#include <utility>

#include "tests/FileOperationTestSupport.h"

namespace {

// Some of these also send trash requests: the home and trash are the tree's own.
class PermanentDelete : public Trash {};

// The tree holds a link to a folder outside, an absolute link to a file, a relative link that
// climbs out, and a dangling link. Each must be unlinked, never followed, so everything under
// "outside" keeps its contents.
TEST_F(PermanentDelete, LinksInsideTheTreeGoAsLinks)
{
    Tree.File("outside/keep", "outside file");
    Tree.File("outside/sub/keep2", "deeper");
    Tree.File("tree/a/b/file");
    Tree.Link("tree/a/linkdir", Tree / "outside");
    Tree.Link("tree/linkfile", Tree / "outside/keep");
    // From tree/a/b, the target "../../../outside" resolves to Tree/outside; following it would
    // remove keep and keep2.
    Tree.Link("tree/a/b/relative", "../../../outside");
    // The target of this link does not exist. The link still has to go, or the check that "tree"
    // is gone would fail.
    Tree.Link("tree/dangling", Tree / "nowhere");

    EXPECT_EQ(Request({ Tree / "tree" }, PermanentFlags), 0);
    EXPECT_FALSE(Exists(Tree / "tree"));
    EXPECT_EQ(ReadFile(Tree / "outside/keep"), "outside file");
    EXPECT_EQ(ReadFile(Tree / "outside/sub/keep2"), "deeper");
}

// Removing an entry depends on its folder's permissions, not on the file's own mode. A 0444 file
// and a mode 0 file both go, as they do under rm -rf.
TEST_F(PermanentDelete, ReadOnlyFilesGoLikeRmRf)
{
    Tree.File("tree/ro");
    Tree.File("tree/sub/none");
    ::chmod((Tree / "tree/ro").c_str(), 0444);
    ::chmod((Tree / "tree/sub/none").c_str(), 0);
    EXPECT_EQ(Request({ Tree / "tree" }, PermanentFlags), 0);
    EXPECT_FALSE(Exists(Tree / "tree"));
}

// One immutable file cannot be unlinked. Its sibling, the other branches and the loose file still
// go, the request returns non-zero, and exactly one error names the file that stayed.
TEST_F(PermanentDelete, UnremovablePartStaysRestGoesAndRequestFails)
{
    Tree.File("tree/a/keep");
    Tree.File("tree/a/other");
    Tree.File("tree/b/x");
    Tree.File("tree/c");
    // Only some file systems and users can set the immutable flag, so the test cannot run
    // everywhere.
    if (!Tree.MakeImmutable("tree/a/keep")) {
        FT_SKIP_OR_FAIL << "this file system or user cannot make a file immutable";
    }
    TRecordingUi ui;
    EXPECT_NE(Request({ Tree / "tree" }, PermanentFlags), 0);
    EXPECT_TRUE(Exists(Tree / "tree/a/keep"));
    EXPECT_FALSE(Exists(Tree / "tree/a/other"));
    EXPECT_FALSE(Exists(Tree / "tree/b"));
    EXPECT_FALSE(Exists(Tree / "tree/c"));
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_NE(ui.Errors[0].find("「" + (Tree / "tree/a/keep") + "」を削除できませんでした。"), std::string::npos)
        << ui.Errors[0];
}

// A tmpfs mounted inside the tree stops removal at the mount. The request returns EXDEV, the file
// on the tmpfs stays, and plain files beside it still go.
TEST_F(PermanentDelete, AnotherFileSystemInsideTheTreeStays)
{
    if (!Tree.MountTmpfs("tree/mnt")) {
        FT_SKIP_OR_FAIL << "cannot mount a tmpfs here";
    }
    WriteFile(Tree / "tree/mnt/file", "on tmpfs");
    Tree.File("tree/x");
    EXPECT_EQ(Request({ Tree / "tree" }, PermanentFlags), EXDEV);
    EXPECT_EQ(ReadFile(Tree / "tree/mnt/file"), "on tmpfs");
    EXPECT_FALSE(Exists(Tree / "tree/x"));
}

// The mount point itself is named. The permanent request returns EXDEV and the trash request
// returns EBUSY; each records an error, two in all.
TEST_F(PermanentDelete, NamedMountPointIsRefused)
{
    if (!Tree.MountTmpfs("mnt")) {
        FT_SKIP_OR_FAIL << "cannot mount a tmpfs here";
    }
    WriteFile(Tree / "mnt/file", "on tmpfs");
    TRecordingUi ui;
    EXPECT_EQ(Request({ Tree / "mnt/" }, PermanentFlags), EXDEV);
    EXPECT_EQ(Request({ Tree / "mnt" }, TrashFlags), EBUSY);
    EXPECT_EQ(ReadFile(Tree / "mnt/file"), "on tmpfs");
    ASSERT_EQ(ui.Errors.size(), 2u);
    // rfind with position 0 is a starts-with test. The message quotes "mnt" without the trailing
    // slash of the path requested.
    EXPECT_EQ(ui.Errors[0].rfind("「" + (Tree / "mnt") + "」を削除できませんでした。\n", 0), 0u) << ui.Errors[0];
}

// Trees with something mounted in them, for both engines: what lies on the
// mount, and the mount's source outside the tree, stay; the request fails.
struct TMountedCase {
    const char* Name;
    // The path, below Tree, that the request names; it may be the mounted folder itself.
    const char* Item;     // what the request names
    const char* MountAt;  // where the mount goes
    // FileBind is checked before Tmpfs, so a case with FileBind set is a file bind whatever Tmpfs
    // says.
    bool Tmpfs;           // else a bind of "outside/src" (a folder) or "outside/file"
    bool FileBind;
};

// Each test gets one mount case and one bool; true means the trash engine, false means permanent
// deletion.
class MountedTree : public PermanentDelete, public testing::WithParamInterface<std::tuple<TMountedCase, bool>> {};

TEST_P(MountedTree, MountStaysAndRequestFails)
{
    const auto& [mounted, trash] = GetParam();
    // A non-empty result is the reason private mounts cannot be made here.
    if (const std::string refusal = PrivateMountsRefusal(); !refusal.empty()) {
        FT_SKIP_OR_FAIL << refusal;
    }
    Tree.File("outside/src/keep", "source");
    Tree.File("outside/src/sub/deep", "deeper");
    Tree.File("outside/file", "bound file");
    Tree.File("tree/x", "plain");
    Tree.File("tree/a/y", "plain");
    std::string onMount;
    // Each branch sets onMount to a file reached through the mount, whose content must survive the
    // request.
    if (mounted.FileBind) {
        Tree.File(mounted.MountAt, "placeholder");
        ASSERT_TRUE(Tree.Bind("outside/file", mounted.MountAt));
        onMount = Tree / mounted.MountAt;
    } else if (mounted.Tmpfs) {
        ASSERT_TRUE(Tree.MountTmpfs(mounted.MountAt));
        Tree.File(std::string(mounted.MountAt) + "/on-tmpfs", "tmpfs");
        onMount = Tree / (std::string(mounted.MountAt) + "/on-tmpfs");
    } else {
        Tree.Dir(mounted.MountAt);
        ASSERT_TRUE(Tree.Bind("outside/src", mounted.MountAt));
        onMount = Tree / (std::string(mounted.MountAt) + "/keep");
    }
    // The content is read before the request so it can be compared afterwards.
    const std::string onMountContent = ReadFile(onMount);

    TRecordingUi ui;
    // Any non-zero result passes; the exact code may differ between the engines and the cases.
    EXPECT_NE(Request({ Tree / mounted.Item }, trash ? TrashFlags : PermanentFlags), 0);

    EXPECT_EQ(ReadFile(Tree / "outside/src/keep"), "source");
    EXPECT_EQ(ReadFile(Tree / "outside/src/sub/deep"), "deeper");
    EXPECT_EQ(ReadFile(Tree / "outside/file"), "bound file");
    EXPECT_EQ(ReadFile(onMount), onMountContent);
    if (trash) {
        // Nothing moved at all: the item is refused whole.
        EXPECT_EQ(ReadFile(Tree / "tree/x"), "plain");
        // An empty info folder in the home trash shows that no item was recorded as trashed.
        EXPECT_TRUE(Entries(HomeTrash("info")).empty());
    }
    ASSERT_EQ(ui.Errors.size(), 1u);
    // There is exactly one error, and it mentions マウント.
    EXPECT_NE(ui.Errors[0].find("マウント"), std::string::npos) << ui.Errors[0];
}

// 5 cases times 2 engines make 10 tests, named for example "TmpfsInsideTrash" or
// "BoundFileInsidePermanent".
INSTANTIATE_TEST_SUITE_P(Trees, MountedTree,
    testing::Combine(
        testing::Values(
            TMountedCase { "TmpfsInside", "tree", "tree/a/mnt", true, false },
            TMountedCase { "SameFileSystemBindInside", "tree", "tree/a/bind", false, false },
            TMountedCase { "NamedFolderIsABind", "tree/a/bind", "tree/a/bind", false, false },
            TMountedCase { "NamedFolderIsATmpfs", "tree/a/mnt", "tree/a/mnt", true, false },
            TMountedCase { "BoundFileInside", "tree", "tree/a/f", false, true }),
        testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "Trash" : "Permanent");
    });

// Depth costs neither stack nor descriptors: a 64 KiB stack and 80 free descriptors.
TEST_F(PermanentDelete, DeepTreeOnSmallStackAndFewDescriptors)
{
    // 5000 levels of "d/" make a path of about 10000 bytes, longer than Linux lets a single path
    // be. The chain is therefore built with *at calls, each relative to the folder opened before
    // it.
    constexpr int Depth = 5000;
    // Folders are slow to remove on some disks; a tmpfs keeps the test quick.
    const std::string deep = Tree.MountTmpfs("fast") ? "fast/deep" : "deep";
    Tree.Dir(deep);
    int fd = ::open((Tree / deep).c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < Depth; ++i) {
        ::mkdirat(fd, "d", 0755);
        // A file is made every 100 levels: at 0, 100, …, 4900, so 50 files.
        if (i % 100 == 0) {
            ::close(::openat(fd, "f", O_WRONLY | O_CREAT, 0644));
        }
        // The next level is opened before the current one is closed, so at most two descriptors
        // are open while the chain is built.
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);

    rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    // open returns the lowest free number. A limit of probe + 80 therefore leaves about 80
    // descriptors free; for example, probe 5 gives a limit of 85.
    const int probe = ::open("/dev/null", O_RDONLY);
    ::close(probe);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(probe + 80);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    // The job carries the path into the thread and the result out of it, through the single void*
    // that pthread_create passes.
    struct TJob {
        std::string Path;
        int Result = -1;
    } job { Tree / deep, -1 };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // A 64 KiB stack is far too small for one stack frame per level across 5000 levels, so the
    // removal must not recurse by depth.
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes,
                  [](void* arg) -> void* {
                      auto* j = static_cast<TJob*>(arg);
                      j->Result = Request({ j->Path }, PermanentFlags);
                      return nullptr;
                  },
                  &job),
        0);
    // The thread is joined before the limit is restored, so the whole removal runs under the
    // narrow limit.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ::setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_EQ(job.Result, 0);
    EXPECT_FALSE(Exists(Tree / deep));
}

// Shapes that share the work out differently between the workers; every
// entry goes, and each is counted once.
struct TShape {
    const char* Name;
    // Build returns the count that count.Items() must equal. It includes "tree" itself and counts
    // a link as one entry.
    std::function<std::uint64_t(TTempTree&)> Build; // makes "tree"; returns its entries, itself included
};

class TreeShape : public PermanentDelete, public testing::WithParamInterface<TShape> {};

TEST_P(TreeShape, EverythingGoesAndIsCountedOnce)
{
    const std::uint64_t entries = GetParam().Build(Tree);
    Tree.File("beside/keep", "stays");
    platform::TCancelToken never;
    platform::TProgressCount count;
    platform::posix::TItemFailure failure;
    // The item is given both as a full path and as a folder plus a name, and the token is never
    // cancelled. failure.Path is printed only when the result is not 0.
    EXPECT_EQ(platform::posix::RemoveItem(Tree / "tree", { Tree.Root(), "tree" }, never, count, failure), 0)
        << failure.Path;
    EXPECT_FALSE(Exists(Tree / "tree"));
    EXPECT_EQ(count.Items(), entries);
    EXPECT_EQ(ReadFile(Tree / "beside/keep"), "stays");
}

// folders x files below prefix; returns the entries made.
std::uint64_t Fill(TTempTree& tree, const std::string& prefix, int folders, int files)
{
    for (int i = 0; i < folders; ++i) {
        const std::string folder = prefix + "/d" + std::to_string(i);
        tree.Dir(folder);
        for (int j = 0; j < files; ++j) {
            tree.File(folder + "/f" + std::to_string(j));
        }
    }
    return static_cast<std::uint64_t>(folders) * (files + 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TreeShape,
    testing::Values(
        TShape { "Empty", [](TTempTree& t) { t.Dir("tree"); return std::uint64_t { 1 }; } },
        TShape { "Wide", [](TTempTree& t) { t.Dir("tree"); return 1 + Fill(t, "tree", 40, 25); } },
        TShape { "AllInOneFolder",
            [](TTempTree& t) {
                t.Dir("tree/one");
                // tree and one make 2, plus 30 × 11 = 330, so 332 entries.
                return 2 + Fill(t, "tree/one", 30, 10);
            } },
        TShape { "DeepChain",
            [](TTempTree& t) {
                std::string path = "tree";
                for (int i = 0; i < 120; ++i) {
                    path += "/d";
                }
                t.File(path + "/f");
                // tree, 120 levels of d and the file f: 122 entries.
                return std::uint64_t { 1 + 120 + 1 };
            } },
        TShape { "NestedAndWide",
            [](TTempTree& t) {
                // Each branch adds b_i, x and y (3 entries), plus 8 × 6 = 48, plus 3 × 3 = 9,
                // which is 60. Six branches give 360; adding tree and the link gives 362.
                std::uint64_t n = 1;
                for (int i = 0; i < 6; ++i) {
                    const std::string branch = "tree/b" + std::to_string(i);
                    t.Dir(branch + "/x/y");
                    n += 3 + Fill(t, branch + "/x/y", 8, 5) + Fill(t, branch, 3, 2);
                }
                // The link points at "beside". It counts as one entry, and beside/keep must
                // survive, so it must be unlinked and not followed.
                t.Link("tree/link", t / "beside");
                return n + 1;
            } }),
    [](const auto& info) { return std::string(info.param.Name); });

// The tree changes under the walk at each point where it can: a folder is
// swapped for a link to a folder outside, or for a new empty folder. The
// walk never goes through the link, touches neither it nor the newcomer,
// nothing outside goes, and the request fails. "only" is the first folder
// met, so it is handed to another worker.
struct TSwapCase {
    const char* Name;
    platform::posix::TWalkPoint Point;
    const char* Folder;
    // Names a top-level entry in Tree; its inode is what the swapped name must hold afterwards.
    const char* Newcomer; // "link" or "empty"
};

class SwappedMidWalk : public PermanentDelete, public testing::WithParamInterface<TSwapCase> {};

TEST_P(SwappedMidWalk, NothingOutsideGoes)
{
    // "only" holds 3 folders of 20 files, 63 entries, enough for the walk to reach each hook point
    // inside it.
    Fill(Tree, "tree/only", 3, 20);
    Fill(Tree, "outside", 2, 10);
    Tree.Link("link", Tree / "outside");
    Tree.Dir("empty");
    // The newcomer's inode is read before any swap, because after the swap its name holds the
    // folder that was swapped out.
    const ino_t newcomer = InodeOf(Tree / GetParam().Newcomer);
    const std::string folder = Tree / GetParam().Folder;
    std::atomic<int> swaps { 0 };
    platform::posix::TRemoveOptions options;
    // The hook may be called from several workers, so the swap counter is atomic. RENAME_EXCHANGE
    // exchanges the two names atomically.
    options.Hook = [&](platform::posix::TWalkPoint point, const std::string& path) {
        // swaps++ == 0 lets only the first matching call swap, so the tree is changed once.
        if (point == GetParam().Point && path == folder && swaps++ == 0) {
            ::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, (Tree / GetParam().Newcomer).c_str(), RENAME_EXCHANGE);
        }
    };
    platform::TCancelToken never;
    platform::TProgressCount count;
    platform::posix::TItemFailure failure;
    const int result = platform::posix::RemoveItem(
        Tree / "tree", { Tree.Root(), "tree" }, never, count, failure, options);

    EXPECT_EQ(swaps.load(), 1);
    EXPECT_NE(result, 0);
    // After the exchange, the folder's name holds the newcomer. The same inode there shows the
    // walk neither removed it nor went into it.
    EXPECT_EQ(InodeOf(folder), newcomer);
    // Each folder outside still has its 10 files, so nothing reached through the link was removed.
    for (const char* sub : { "outside/d0", "outside/d1" }) {
        EXPECT_EQ(Entries(Tree / sub).size(), 10u) << sub;
    }
}

// The first three cases swap in the link at different points; the last two swap in an empty
// folder, and the last one names the top folder itself.
INSTANTIATE_TEST_SUITE_P(Points, SwappedMidWalk,
    testing::Values(TSwapCase { "LinkBeforeOpen", platform::posix::TWalkPoint::BeforeOpen, "tree/only", "link" },
        TSwapCase { "LinkWhenHandedOver", platform::posix::TWalkPoint::BeforeTake, "tree/only", "link" },
        TSwapCase { "LinkWhenEmptied", platform::posix::TWalkPoint::BeforeRemove, "tree/only", "link" },
        TSwapCase { "NewFolderWhenEmptied", platform::posix::TWalkPoint::BeforeRemove, "tree/only", "empty" },
        TSwapCase { "NamedFolderNewWhenEmptied", platform::posix::TWalkPoint::BeforeRemove, "tree", "empty" }),
    [](const auto& info) { return std::string(info.param.Name); });

// A folder removed by someone else between its emptying and its removal is
// removed: the request succeeds. (A new folder made at the name stays: see
// SwappedMidWalk.)
class GoneBeforeRemove : public PermanentDelete, public testing::WithParamInterface<const char*> {};

// The hook removes the folder itself at BeforeRemove, and the walk's own removal must then count
// as done.
TEST_P(GoneBeforeRemove, CountsAsRemoved)
{
    Fill(Tree, "tree/only", 3, 5);
    Tree.File("beside/keep", "stays");
    const std::string folder = Tree / GetParam();
    std::atomic<int> gone { 0 };
    platform::posix::TRemoveOptions options;
    options.Hook = [&](platform::posix::TWalkPoint point, const std::string& path) {
        // This rmdir can succeed only if the walk has already emptied the folder; gone == 1 shows
        // it happened exactly once.
        if (point == platform::posix::TWalkPoint::BeforeRemove && path == folder && ::rmdir(folder.c_str()) == 0) {
            ++gone;
        }
    };
    platform::TCancelToken never;
    platform::TProgressCount count;
    platform::posix::TItemFailure failure;
    EXPECT_EQ(platform::posix::RemoveItem(Tree / "tree", { Tree.Root(), "tree" }, never, count, failure, options), 0)
        << failure.Path << ": " << std::strerror(failure.Error);
    EXPECT_EQ(gone.load(), 1);
    EXPECT_FALSE(Exists(Tree / "tree"));
    EXPECT_EQ(ReadFile(Tree / "beside/keep"), "stays");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GoneBeforeRemove, testing::Values("tree/only", "tree/only/d1", "tree"), [](const auto& info) {
        // Test names: the top folder, the folder handed to another worker, or a folder nested
        // below it.
        std::string name = info.param;
        return name == "tree"     ? std::string("NamedFolder")
            : name == "tree/only" ? std::string("HandedOver")
                                  : std::string("Nested");
    });

// As under `ulimit -n 16`: ten descriptors free, a 60-level chain with a
// file at each level, on one worker or as many as asked.
class ScarceDescriptors : public PermanentDelete, public testing::WithParamInterface<unsigned> {};

TEST_P(ScarceDescriptors, DeepTreeGoes)
{
    std::string path = "tree";
    // Each of the 60 levels gets a folder d and a file f. With tree, that is 1 + 60 + 60 = 121
    // entries, which is the count checked.
    for (int i = 0; i < 60; ++i) {
        path += "/d";
        Tree.File(path + "/f");
    }
    rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    const int probe = ::open("/dev/null", O_RDONLY);
    ::close(probe);
    rlimit tight = old;
    // Only about 10 descriptors above the lowest free one remain, fewer than the 60 levels of the
    // chain.
    tight.rlim_cur = static_cast<rlim_t>(probe + 10);
    platform::posix::TRemoveOptions options;
    options.Workers = GetParam();
    platform::TCancelToken never;
    platform::TProgressCount count;
    platform::posix::TItemFailure failure;
    // The limit is set just before the call and restored just after it, so only the removal runs
    // under it.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const int result = platform::posix::RemoveItem(
        Tree / "tree", { Tree.Root(), "tree" }, never, count, failure, options);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(result, 0) << failure.Path << ": " << std::strerror(failure.Error);
    EXPECT_FALSE(Exists(Tree / "tree"));
    EXPECT_EQ(count.Items(), 121u);
}

// 0 leaves the worker count to the engine; 4 asks for four workers.
INSTANTIATE_TEST_SUITE_P(Workers, ScarceDescriptors, testing::Values(0u, 4u),
    [](const auto& info) { return info.param == 0 ? std::string("AsPlanned") : std::string("FourAsked"); });

// A btrfs file system at "btr": a subvolume is another file system, as for
// `rm --one-file-system`. "tree/home" is a subvolume that is also mounted
// with subvol= at "home2" (the usual @home layout): it is never emptied
// through the tree, and the request fails; the rest of the tree goes.
struct TSubvolumeCase {
    const char* Name;
    const char* Item;
    // Whether the request is expected to return 0 and remove the item.
    bool Succeeds;
};

class BtrfsTree : public PermanentDelete, public testing::WithParamInterface<TSubvolumeCase> {};

TEST_P(BtrfsTree, SubvolumeIsAnotherFileSystem)
{
    if (const std::string refusal = Tree.MountBtrfs("btr"); !refusal.empty()) {
        FT_SKIP_OR_FAIL << refusal;
    }
    Tree.Dir("btr/tree/a");
    Tree.File("btr/tree/a/f", "goes");
    ASSERT_TRUE(Tree.Subvolume("btr/tree/home"));
    Tree.File("btr/tree/home/keep", "mounted elsewhere");
    Tree.File("btr/plain/a/f", "goes");
    Tree.Dir("home2");
    // The subvolume is mounted a second time at home2, from the image behind "btr", with the
    // subvol= option.
    ASSERT_TRUE(Tree.Mount(Tree / "btr.img", "home2", "loop,subvol=tree/home"));

    TRecordingUi ui;
    const int result = Request({ Tree / GetParam().Item }, PermanentFlags);

    // Both views of the subvolume keep the file in every case.
    EXPECT_EQ(ReadFile(Tree / "home2/keep"), "mounted elsewhere");
    EXPECT_EQ(ReadFile(Tree / "btr/tree/home/keep"), "mounted elsewhere");
    if (GetParam().Succeeds) {
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(Exists(Tree / GetParam().Item));
    } else {
        EXPECT_NE(result, 0);
        // When "btr/tree" is named, the rest of the tree goes, so "a" is gone. When the subvolume
        // itself is named, "a" lies outside the item and stays.
        EXPECT_EQ(Exists(Tree / "btr/tree/a"), GetParam().Item != std::string("btr/tree"));
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_NE(ui.Errors[0].find("サブボリューム"), std::string::npos) << ui.Errors[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BtrfsTree,
    testing::Values(TSubvolumeCase { "SubvolumeInside", "btr/tree", false },
        TSubvolumeCase { "NamedSubvolume", "btr/tree/home", false },
        TSubvolumeCase { "NoSubvolumeInside", "btr/plain", true }),
    [](const auto& info) { return std::string(info.param.Name); });

// With CancelAtOnce, nothing is removed from either item. The result is ECANCELED, aborted is set,
// the progress window ran once, and no error is shown.
TEST_F(PermanentDelete, CancelStopsAndFails)
{
    Tree.File("one/a");
    Tree.File("two/b");
    TRecordingUi ui;
    ui.CancelAtOnce = true;
    bool aborted = false;
    EXPECT_EQ(Request({ Tree / "one", Tree / "two" }, PermanentFlags, &aborted), ECANCELED);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(ui.ProgressRuns, 1);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_TRUE(Exists(Tree / "one/a"));
    EXPECT_TRUE(Exists(Tree / "two/b"));

    // Inside a tree the walk polls the token too.
    platform::TCancelToken cancelled;
    // The token is cancelled before the call, so RemoveItem returns ECANCELED and leaves "one/a"
    // in place.
    cancelled.Cancel();
    platform::TProgressCount count;
    platform::posix::TItemFailure failure;
    EXPECT_EQ(platform::posix::RemoveItem(Tree / "one", { Tree.Root(), "one" }, cancelled, count, failure), ECANCELED);
    EXPECT_TRUE(Exists(Tree / "one/a"));
}

TEST_F(PermanentDelete, NoProgressWindowWithoutTheFlag)
{
    Tree.File("x");
    TRecordingUi ui;
    // The no-confirmation flag alone brings no progress window; PermanentFlags brings exactly one,
    // with this title.
    EXPECT_EQ(Request({ Tree / "x" }, platform::FofNoConfirmation), 0);
    EXPECT_EQ(ui.ProgressRuns, 0);
    Tree.File("y");
    EXPECT_EQ(Request({ Tree / "y" }, PermanentFlags), 0);
    EXPECT_EQ(ui.ProgressRuns, 1);
    EXPECT_EQ(ui.Title, u"削除しています");
}

// A row: its name, then the path below the tree.
class RefusedPath : public PermanentDelete, public testing::WithParamInterface<std::pair<const char*, const char*>> {};

// A path ending in "." or ".." is refused with EINVAL by both engines before anything is removed,
// and each refusal records one error. "sub/.." would name Tree itself.
TEST_P(RefusedPath, LeavesEverything)
{
    const std::string path = GetParam().second;
    Tree.File("sub/file");
    TRecordingUi ui;
    for (const auto flags : { PermanentFlags, TrashFlags }) {
        EXPECT_EQ(Request({ Tree / path }, flags), EINVAL);
        EXPECT_TRUE(Exists(Tree / "sub/file"));
    }
    ASSERT_EQ(ui.Errors.size(), 2u);
    // The message quotes the path as it was given, dots included.
    EXPECT_EQ(ui.Errors[0], "「" + (Tree / path) + "」は削除できません。");
}

INSTANTIATE_TEST_SUITE_P(EndsInDots, RefusedPath,
    testing::Values(std::pair { "Dot", "sub/." }, std::pair { "DotSlash", "sub/./" }, std::pair { "DotDot", "sub/.." },
        std::pair { "DotDotSlash", "sub/../" }),
    [](const auto& info) { return std::string(info.param.first); });

// The old lossy conversion turned both names into the same text.
TEST_F(PermanentDelete, ByteNamesNameTheirOwnFolder)
{
    // The two names are different byte strings. Naming the first, with a trailing slash, must
    // remove only that folder and leave the second with its file.
    const std::string sjis = "\x93\xFA\x96\x7B";
    const std::string lookalike = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    Tree.File("work/" + sjis + "/inner", "goes");
    Tree.File("work/" + lookalike + "/keep", "stays");
    EXPECT_EQ(Request({ Tree / ("work/" + sjis + "/") }, PermanentFlags), 0);
    EXPECT_FALSE(Exists(Tree / ("work/" + sjis)));
    EXPECT_EQ(ReadFile(Tree / ("work/" + lookalike + "/keep")), "stays");
}

} // namespace
