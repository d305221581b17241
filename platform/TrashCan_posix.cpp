// The freedesktop trash (Trash specification 1.0): a rename into the home
// trash or the trash of the item's mount point. Nothing is ever copied across
// file systems or deleted; a request that cannot be met leaves the item.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/TrashInfo.h"
#include "platform/DirIdentity_posix.h"
#include "platform/ShellFileOperation_posix.h"

namespace platform::posix {

namespace {

constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int MaxNameAttempts = 10000;

int ErrnoOr(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

struct TTrash {
    TFd Files;
    TFd Info;
    std::string TopDir; // empty for the home trash, whose Path is absolute
};

// Where the process sees the open directory.
std::string PathOfFd(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size() || buffer[0] != '/') {
        return {};
    }
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

std::string DataHome()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return xdg;
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home.empty() ? std::string() : home + "/.local/share";
}

// mkdir -p; the folders it makes are private (0700).
bool MakeFolders(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    }
    if (errno != ENOENT || path == "/") {
        return false;
    }
    if (!MakeFolders(ParentOf(path))) {
        return false;
    }
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The trash and the item must share mount and device, or the rename fails.
bool SameFileSystem(const TIdentity& a, const TIdentity& b)
{
    return a.Mount == b.Mount && a.Device == b.Device;
}

// files/ and info/ inside an opened trash folder: real folders on the item's
// file system. 0 or an errno value.
int OpenTrashParts(int trashFd, const TIdentity& fs, TTrash& trash)
{
    for (auto [name, part] : { std::pair { "files", &trash.Files }, std::pair { "info", &trash.Info } }) {
        if (::mkdirat(trashFd, name, 0700) != 0 && errno != EEXIST) {
            return ErrnoOr();
        }
        part->Reset(::openat(trashFd, name, DirectoryFlags | O_NOFOLLOW));
        if (!*part) {
            return ErrnoOr();
        }
        TIdentity identity;
        if (const int error = IdentityOfFd(part->Get(), identity)) {
            return error;
        }
        if (!SameFileSystem(identity, fs)) {
            return EXDEV;
        }
    }
    return 0;
}

// The home trash, when it is (or would be) on the item's file system: 0, an
// errno value, or NotHere for another file system. On the home's file system
// it is the home trash or nothing, so an unusable one fails the request.
constexpr int NotHere = -1;

int OpenHomeTrash(const TIdentity& fs, TTrash& trash)
{
    const std::string dataHome = DataHome();
    if (dataHome.empty()) {
        return NotHere;
    }
    const std::string path = dataHome + "/Trash";
    // Whatever is in the way (a file, a folder we may not search), the
    // nearest ancestor that answers tells the file system.
    std::string existing = path;
    TIdentity identity;
    while (IdentityOfPath(existing, identity) != 0) {
        if (existing == "/") {
            return NotHere;
        }
        existing = ParentOf(existing);
    }
    if (!SameFileSystem(identity, fs)) {
        return NotHere;
    }
    if (!MakeFolders(path)) {
        return ErrnoOr();
    }
    const TFd fd(::open(path.c_str(), DirectoryFlags));
    if (!fd) {
        return ErrnoOr();
    }
    if (const int error = IdentityOfFd(fd.Get(), identity)) {
        return error;
    }
    if (!SameFileSystem(identity, fs)) {
        return EXDEV; // a mount at the trash's own place: never fall back
    }
    trash.TopDir.clear();
    return OpenTrashParts(fd.Get(), fs, trash);
}

// The home trash as the kernel names it, for comparing with resolved paths.
std::string ResolvedHomeTrash()
{
    const std::string dataHome = DataHome();
    if (dataHome.empty()) {
        return {};
    }
    const std::string path = dataHome + "/Trash";
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// A trash folder that only this user may use: a real folder, owned by us, on
// the item's file system.
bool IsOwnTrashFolder(int fd, const TIdentity& fs)
{
    struct stat st {};
    TIdentity identity;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && IdentityOfFd(fd, identity) == 0
        && SameFileSystem(identity, fs);
}

// $topdir/.Trash/$uid when .Trash is a real sticky folder, else
// $topdir/.Trash-$uid. top is the mount's top folder, opened. 0 or an errno value.
int OpenTopDirTrash(int top, const std::string& topDir, const TIdentity& fs, TTrash& trash)
{
    const std::string uid = std::to_string(::getuid());
    struct stat st {};
    if (::fstatat(top, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
        const TFd shared(::openat(top, ".Trash", DirectoryFlags | O_NOFOLLOW));
        if (shared && (::mkdirat(shared.Get(), uid.c_str(), 0700) == 0 || errno == EEXIST)) {
            const TFd own(::openat(shared.Get(), uid.c_str(), DirectoryFlags | O_NOFOLLOW));
            if (own && IsOwnTrashFolder(own.Get(), fs) && OpenTrashParts(own.Get(), fs, trash) == 0) {
                trash.TopDir = topDir;
                return 0;
            }
        }
    }
    const std::string name = ".Trash-" + uid;
    if (::mkdirat(top, name.c_str(), 0700) != 0 && errno != EEXIST) {
        return ErrnoOr();
    }
    const TFd own(::openat(top, name.c_str(), DirectoryFlags | O_NOFOLLOW));
    if (!own) {
        return ErrnoOr();
    }
    if (!IsOwnTrashFolder(own.Get(), fs)) {
        return EPERM;
    }
    trash.TopDir = topDir;
    return OpenTrashParts(own.Get(), fs, trash);
}

// A name of a top-folder trash directly below a btrfs subvolume's top, on
// the way from the mount's top to the item: such a trash is no client's, and
// the item may be one of its parts (TrashFolder or InsideTrash; else None).
TRefusal TrashBelowSubvolume(const std::string& top, const std::string& absolute)
{
    if (absolute.size() <= top.size()) {
        return TRefusal::None;
    }
    std::size_t start = top == "/" ? 1 : top.size() + 1;
    while (start < absolute.size()) {
        const std::size_t end = absolute.find('/', start);
        const std::string_view name = std::string_view(absolute).substr(start, end - start);
        if (IsTopDirTrashName(name)) {
            const std::string folder = absolute.substr(0, start - 1);
            TIdentity here;
            TIdentity above;
            if (!folder.empty() && folder != top && IdentityOfPath(folder, here) == 0
                && IdentityOfPath(ParentOf(folder), above) == 0 && here.Device != above.Device) {
                return end == std::string::npos ? TRefusal::TrashFolder : TRefusal::InsideTrash;
            }
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return TRefusal::None;
}

std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Moves without replacing; where the file system cannot promise that, checks first.
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to)
{
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    struct stat st {};
    if (::fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

} // namespace

int TrashItem(const std::string& displayPath, const TItemPath& item, TItemFailure& failure)
{
    auto fail = [&](int error, TRefusal refusal = TRefusal::None) {
        return Fail(failure, displayPath, error, refusal);
    };
    const TFd parent(::open(item.Parent.c_str(), DirectoryFlags));
    if (!parent) {
        return fail(ErrnoOr());
    }
    TIdentity folderId;
    TIdentity itemId;
    if (const int error = IdentityOfFd(parent.Get(), folderId)) {
        return fail(error);
    }
    if (const int error = ReadIdentity(parent.Get(), item.Name.c_str(), itemId)) {
        return fail(error);
    }
    switch (BoundaryBetween(folderId, itemId)) {
    case TBoundary::Mount:
        return fail(EBUSY, TRefusal::Mounted);
    case TBoundary::Device:
        return fail(EXDEV, TRefusal::OtherDevice);
    case TBoundary::None:
        break;
    }
    const std::string folder = PathOfFd(parent.Get());
    if (folder.empty()) {
        return fail(ENOENT);
    }
    const std::string absolute = (folder == "/" ? "" : folder) + "/" + item.Name;
    const std::vector<TMount> mounts = ReadMountTable();
    std::vector<std::string> points;
    for (const TMount& mount : mounts) {
        points.push_back(mount.Point);
    }
    TRefusal refusal = TrashRefusal(absolute, points, ResolvedHomeTrash());
    const std::optional<TFsPlace> place = PlaceOf(absolute, folderId.Mount, mounts);
    if (refusal == TRefusal::None && !place) {
        return fail(ENOENT); // the table does not show the mount the folder is on
    }
    const std::string top = MountTopOf(folder, folderId.Mount);
    if (refusal == TRefusal::None) {
        refusal = MountOnPlace(*place, mounts);
    }
    if (refusal == TRefusal::None) {
        refusal = TrashBelowSubvolume(top, absolute);
    }
    if (refusal != TRefusal::None) {
        const bool mounted = refusal == TRefusal::Mounted || refusal == TRefusal::MountBelow;
        return fail(mounted ? EBUSY : EINVAL, refusal);
    }

    TTrash trash;
    if (const int home = OpenHomeTrash(folderId, trash); home != 0) {
        if (home != NotHere) {
            return fail(home);
        }
        // The trash of the mount, never one of a subvolume inside it.
        const TFd topFd(::open(top.c_str(), DirectoryFlags));
        TIdentity topId;
        if (!topFd) {
            return fail(ErrnoOr());
        }
        if (const int error = IdentityOfFd(topFd.Get(), topId)) {
            return fail(error);
        }
        if (topId.Mount != folderId.Mount) {
            return fail(EXDEV);
        }
        if (topId.Device != folderId.Device) {
            return fail(EXDEV, TRefusal::TrashOnOtherDevice);
        }
        if (const int error = OpenTopDirTrash(topFd.Get(), top, folderId, trash)) {
            return fail(error);
        }
    }
    const std::string info = TrashInfoText(TrashRecordedPath(absolute, trash.TopDir), LocalTimeNow());

    const std::string base = ShortenTrashName(item.Name);
    for (int attempt = 1; attempt <= MaxNameAttempts; ++attempt) {
        const std::string name = TrashNameVariant(base, attempt);
        struct stat taken {};
        if (::fstatat(trash.Files.Get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        const std::string infoName = name + ".trashinfo";
        TFd infoFd(::openat(trash.Info.Get(), infoName.c_str(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFd) {
            if (errno == EEXIST) {
                continue;
            }
            return fail(ErrnoOr());
        }
        int error = WriteAll(infoFd.Get(), info);
        if (::close(infoFd.Release()) != 0 && error == 0) {
            error = ErrnoOr();
        }
        if (error != 0) {
            ::unlinkat(trash.Info.Get(), infoName.c_str(), 0);
            return fail(error);
        }
        error = RenameNoReplace(parent.Get(), item.Name, trash.Files.Get(), name);
        if (error == 0) {
            return 0;
        }
        ::unlinkat(trash.Info.Get(), infoName.c_str(), 0);
        if (error == EXDEV) {
            // Every check above found one file system: this one cannot move
            // the folder by renaming (an overlayfs lower layer without redirect_dir).
            return fail(error, TRefusal::NoRename);
        }
        if (error != EEXIST && error != ENOTEMPTY) {
            return fail(error);
        }
    }
    return fail(EEXIST);
}

} // namespace platform::posix
