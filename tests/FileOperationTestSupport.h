/*
 * Helpers build a throwaway tree under a temporary folder, drive platform::RunFileOperation with a
 * shell-style path list, and inspect what lands in the trash. TTempTree owns the tree and, in its
 * destructor, undoes its mounts and immutable flags before removing it. Mounting goes through
 * PrivateMountsRefusal, which moves the whole test process into its own mount namespace on first
 * use. TRecordingUi is registered as the engine's UI for its lifetime, and the Trash fixture
 * points HOME and XDG_DATA_HOME into the tree, so the home trash lies inside it.
 */
#pragma once

// What the POSIX file-operation engine's tests share: a tree of the test's
// own, requests as the shell makes them, and readers of the trash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/Utf.h"
#include "platform/ShellFileOperation.h"
#include "platform/ShellFileOperation_posix.h"
#include "tests/SkipOrFail.h"
#include "tests/TempFolder.h"

using platform::TFileOperationRequest;

constexpr std::uint16_t PermanentFlags = platform::FofSimpleProgress | platform::FofNoConfirmation;
// TrashFlags is PermanentFlags plus the undo and nuke-warning flags, so the two sets differ in
// exactly those two bits.
constexpr std::uint16_t TrashFlags = PermanentFlags | platform::FofAllowUndo | platform::FofWantNukeWarning;

// lstat does not follow links, so a dangling symlink still counts as existing.
inline bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

inline bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Returns 0 when lstat fails, so a missing path compares unequal to any real inode.
inline ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An unopened stream inserts nothing, so a missing file reads as an empty string.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of the statement, so the content is on disk when
    // this returns.
    std::ofstream(path, std::ios::binary) << content;
}

// Runs argv[0] (a full path); quiet sends its output to /dev/null.
inline int Spawn(const std::vector<std::string>& argv, bool quiet = false)
{
    // The child only sets up descriptors and calls execv. If execv fails, as it does for an empty
    // argv[0], the child exits with 127.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            // execv takes non-const char pointers; the strings are not modified, and the vector
            // ends with the nullptr execv requires.
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child's exit code, or -1 when it ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mounts are made only in a mount namespace of this test process's own, so
// none is ever seen (or left behind) outside it. Empty when that works.
inline std::string PrivateMountsRefusal()
{
    // A function-local static, so unshare runs at most once and every later caller gets the same
    // verdict. The move affects this process from then on.
    static const std::string refusal = [] {
        if (::unshare(CLONE_NEWNS) != 0) {
            return "no private mount namespace here (needs root or CAP_SYS_ADMIN): "
                + std::string(std::strerror(errno));
        }
        // Marks every mount in the new namespace private, so later mounts do not propagate back to
        // the parent namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "cannot make the mounts of the private namespace private: " + std::string(std::strerror(errno));
        }
        return std::string();
    }();
    return refusal;
}

// A folder of the test's own; mounts and immutable flags made through it are
// undone, and it is removed without leaving its file system.
class TTempTree {
public:
    // FFolder is declared before FRoot, so it is constructed first and FRoot can read its path;
    // reordering the members would read an unbuilt folder.
    TTempTree() : FRoot(FFolder.Path().string()) {}
    ~TTempTree()
    {
        // Detached in reverse order, so a mount made on top of an earlier one is taken off first.
        // MNT_DETACH lets the detach go through even while something still uses the mount.
        for (auto it = FMounts.rbegin(); it != FMounts.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
        // Cleared flags let rm delete the files. --one-file-system keeps rm from descending into
        // anything still mounted, and the empty check keeps rm from ever getting an empty path.
        for (const auto& path : FImmutable) {
            SetImmutable(path, false);
        }
        if (!FRoot.empty()) {
            Spawn({ "/bin/rm", "-rf", "--one-file-system", FRoot });
        }
    }
    TTempTree(const TTempTree&) = delete;
    TTempTree& operator=(const TTempTree&) = delete;

    const std::string& Root() const { return FRoot; }
    std::string operator/(const std::string& relative) const { return FRoot + "/" + relative; }

    // Creates each prefix in turn, ignoring errors such as EEXIST. For example, "a/b" makes Root/a
    // and then Root/a/b, both with mode.
    void Dir(const std::string& relative, mode_t mode = 0755) const
    {
        std::string path = FRoot;
        std::stringstream parts(relative);
        for (std::string part; std::getline(parts, part, '/');) {
            path += "/" + part;
            ::mkdir(path.c_str(), mode);
        }
    }
    void File(const std::string& relative, const std::string& content = "data") const
    {
        // Parent folders are created first, with Dir's default mode.
        const auto slash = relative.rfind('/');
        if (slash != std::string::npos) {
            Dir(relative.substr(0, slash));
        }
        WriteFile(*this / relative, content);
    }
    void Link(const std::string& relative, const std::string& target) const
    {
        ::symlink(target.c_str(), (*this / relative).c_str());
    }

    bool MountTmpfs(const std::string& relative)
    {
        // The mount point is created even when mounting is refused.
        Dir(relative);
        const std::string path = *this / relative;
        if (!PrivateMountsRefusal().empty()
            || ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0) {
            return false;
        }
        // Only successful mounts are recorded, so the destructor detaches nothing it did not
        // mount.
        FMounts.push_back(path);
        return true;
    }

    // A btrfs file system in a loop image inside the tree, mounted at
    // relative; empty when that works, else why not.
    std::string MountBtrfs(const std::string& relative)
    {
        if (std::string refusal = PrivateMountsRefusal(); !refusal.empty()) {
            return refusal;
        }
        if (Tool("mkfs.btrfs").empty() || Tool("btrfs").empty()) {
            return "mkfs.btrfs or btrfs missing (Debian package btrfs-progs)";
        }
        if (!Exists("/dev/loop-control")) {
            return "no loop devices here (/dev/loop-control)";
        }
        const std::string image = *this / (relative + ".img");
        // Truncating to 0 empties an image left from before. On a missing file the call fails, and
        // an empty file is created instead.
        if (::truncate(image.c_str(), 0) != 0) {
            WriteFile(image, "");
        }
        // 128 << 20 is 134217728 bytes, a 128 MiB sparse image. -f lets mkfs.btrfs write over the
        // file, and its output is silenced.
        if (::truncate(image.c_str(), 128 << 20) != 0 || Spawn({ Tool("mkfs.btrfs"), "-q", "-f", image }, true) != 0) {
            return "mkfs.btrfs failed on " + image;
        }
        Dir(relative);
        // The "loop" option leaves attaching the image to a loop device to mount(8).
        if (!Mount(image, relative, "loop")) {
            return "cannot mount a btrfs loop image (loop devices or the btrfs module missing)";
        }
        return {};
    }

    // Runs mount(8) in this namespace: source (a path) at the tree's relative.
    bool Mount(const std::string& source, const std::string& relative, const std::string& options)
    {
        const std::string path = *this / relative;
        if (Spawn({ Tool("mount"), "-o", options, source, path }) != 0) {
            return false;
        }
        FMounts.push_back(path);
        return true;
    }

    bool Subvolume(const std::string& relative) const
    {
        // With btrfs not found, Tool returns an empty path, execv fails, and this returns false.
        return Spawn({ Tool("btrfs"), "-q", "subvolume", "create", *this / relative }) == 0;
    }

    // Binds a folder or file of the tree over another one of the same kind.
    bool Bind(const std::string& source, const std::string& target)
    {
        const std::string path = *this / target;
        if (!PrivateMountsRefusal().empty()
            || ::mount((*this / source).c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        FMounts.push_back(path);
        return true;
    }

    bool MakeImmutable(const std::string& relative)
    {
        const std::string path = *this / relative;
        // Recorded only on success, so the destructor clears only flags this object set.
        if (!SetImmutable(path, true)) {
            return false;
        }
        FImmutable.push_back(path);
        return true;
    }

private:
    // Where a system tool lies on Debian 12 and 13, merged /usr or not.
    static std::string Tool(const std::string& name)
    {
        // The sbin folders are searched before the bin folders. The first executable match wins,
        // and an empty string means none was found.
        for (const char* folder : { "/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/" }) {
            if (::access((folder + name).c_str(), X_OK) == 0) {
                return folder + name;
            }
        }
        return {};
    }

    static bool SetImmutable(const std::string& path, bool on)
    {
        // O_NOFOLLOW makes a symlink fail to open instead of flagging its target. O_NONBLOCK keeps
        // a FIFO from blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // Read-modify-write, so every other inode flag is kept as it was.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    TTempFolder FFolder { "ft-delete-" };
    std::string FRoot;
    std::vector<std::string> FMounts;
    std::vector<std::string> FImmutable;
};

// Sets an environment variable for the life of the object.
class TScopedEnv {
public:
    // Only the name pointer is stored, so name must outlive the object, as the string literals
    // passed by Trash do.
    TScopedEnv(const char* name, const std::string& value) : FName(name)
    {
        // FOld tells an unset variable apart from one set to an empty value, so the destructor
        // restores either state exactly.
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv()
    {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Records what the engine would show; runs the work inline.
class TRecordingUi final : public platform::TFileOperationUi {
public:
    // Registers itself for as long as it lives, and unregisters with nullptr on destruction.
    TRecordingUi() { platform::SetFileOperationUi(this); }
    ~TRecordingUi() override { platform::SetFileOperationUi(nullptr); }

    void RunWithProgress(platform::TWindowHandle, const std::u16string& title, const TWork& work) override
    {
        ++ProgressRuns;
        Title = title;
        // With CancelAtOnce, the work receives a token that is already cancelled. Otherwise it
        // runs to completion on this thread.
        platform::TCancelToken token;
        if (CancelAtOnce) {
            token.Cancel();
        }
        work(token, Count);
    }
    void ShowError(platform::TWindowHandle, const std::u16string& text) override { Errors.push_back(Utf16ToUtf8(text)); }

    bool CancelAtOnce = false;
    int ProgressRuns = 0;
    // Handed to every run and never reset, so counts accumulate across runs.
    platform::TProgressCount Count;
    std::u16string Title;
    std::vector<std::string> Errors;
};

inline int Request(const std::vector<std::string>& paths, std::uint16_t flags, bool* aborted = nullptr)
{
    // Builds a double-NUL-terminated list: {"a", "b"} becomes "a\0b\0\0". list stays alive until
    // RunFileOperation returns, as From needs.
    std::u16string list;
    for (const auto& path : paths) {
        list += PathBytesToText(path);
        list += u'\0';
    }
    list += u'\0';
    TFileOperationRequest request;
    request.From = list.c_str();
    request.Flags = flags;
    const int result = platform::RunFileOperation(request);
    if (aborted) {
        *aborted = request.AnyOperationsAborted;
    }
    return result;
}

// Each '%' followed by at least two characters is read as two hex digits, so "a%20b" gives "a b".
// A '%' with fewer characters after it is copied unchanged.
inline std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct TTrashInfo {
    std::string Path; // decoded
    std::string RawPath;
    std::string DeletionDate;
    bool WellFormed = false;
};

inline TTrashInfo ReadTrashInfo(const std::string& file)
{
    TTrashInfo info;
    std::istringstream lines(ReadFile(file));
    std::string line;
    std::getline(lines, line);
    // WellFormed checks only that the first line is the section header.
    info.WellFormed = line == "[Trash Info]";
    while (std::getline(lines, line)) {
        // rfind with position 0 is a starts-with test. 5 and 13 are the lengths of "Path=" and
        // "DeletionDate=", and a later key of the same name overwrites an earlier one.
        if (line.rfind("Path=", 0) == 0) {
            info.RawPath = line.substr(5);
            info.Path = PercentDecode(info.RawPath);
        } else if (line.rfind("DeletionDate=", 0) == 0) {
            info.DeletionDate = line.substr(13);
        }
    }
    return info;
}

inline std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
                names.push_back(e->d_name);
            }
        }
        ::closedir(dir);
    }
    // Sorted, so comparisons do not depend on readdir order. A folder that cannot be opened yields
    // an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

// Requests that may reach the trash: the home and its trash are the tree's own.
class Trash : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty root would put HOME and XDG_DATA_HOME under "/", so the test stops here.
        ASSERT_FALSE(Tree.Root().empty());
        Home.emplace("HOME", Tree / "home");
        Data.emplace("XDG_DATA_HOME", Tree / "data/a/b");
    }
    // The trash under XDG_DATA_HOME, where the freedesktop trash layout puts the home trash.
    std::string HomeTrash(const std::string& part) const { return Tree / ("data/a/b/Trash/" + part); }

    // Declared before the environment guards, so the variables are restored before the tree is
    // removed.
    TTempTree Tree;
    std::optional<TScopedEnv> Home;
    std::optional<TScopedEnv> Data;
};
