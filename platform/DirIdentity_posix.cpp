/*
 * Reads a folder's identity with statx (device, inode, mount id, a mount-root flag and the mode)
 * and uses it to find where another file system begins. OpenBelow and RemoveEmptied read the
 * identity again and compare it with one taken earlier, so they act only while a name still holds
 * the same folder. ReadMountTable and DecodeMountField parse /proc/self/mountinfo, and MountTopOf
 * climbs parents for as long as they stay on one mount.
 */
#include "platform/DirIdentity_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <linux/openat2.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/ShellFileOperation_posix.h"

namespace platform::posix {

namespace {

// O_DIRECTORY refuses anything that is not a folder, and O_NOFOLLOW makes a symlink in the last
// component fail instead of being followed.
constexpr int DirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A failed call that left errno at 0 still yields a non-zero error, EIO by default.
int ErrnoOr(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

int Statx(int dirFd, const char* name, int flags, TIdentity& identity)
{
    struct statx sx {};
    // AT_NO_AUTOMOUNT keeps the lookup from triggering an automount.
    if (::statx(dirFd, name, flags | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0) {
        return ErrnoOr();
    }
    // Without a mount id, a bind mount could not be told from its source, so the identity is
    // refused.
    if ((sx.stx_mask & STATX_MNT_ID) == 0) {
        return ENOTSUP;
    }
    identity.Device = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
    identity.Inode = sx.stx_ino;
    identity.Mount = sx.stx_mnt_id;
    // True only when the kernel reports that it knows the attribute and that the attribute is set.
    identity.MountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
        && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    identity.Mode = sx.stx_mode;
    return 0;
}

} // namespace

int ReadIdentity(int dirFd, const char* name, TIdentity& identity)
{
    return Statx(dirFd, name, AT_SYMLINK_NOFOLLOW, identity);
}

int IdentityOfFd(int fd, TIdentity& identity)
{
    return Statx(fd, "", AT_EMPTY_PATH, identity);
}

int IdentityOfPath(const std::string& path, TIdentity& identity)
{
    return Statx(AT_FDCWD, path.c_str(), 0, identity);
}

TBoundary BoundaryBetween(const TIdentity& within, const TIdentity& entry)
{
    if (entry.Mount != within.Mount || entry.MountRoot) {
        return TBoundary::Mount;
    }
    // Only folders are tested by device: a file on overlayfs with another device still gives None.
    if (S_ISDIR(entry.Mode) && entry.Device != within.Device) {
        return TBoundary::Device;
    }
    return TBoundary::None;
}

int OpenBelow(int holder, const char* name, const TIdentity& expected, TFd& opened)
{
    open_how how {};
    how.flags = DirectoryOpenFlags;
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    TFd fd(static_cast<int>(::syscall(SYS_openat2, holder, name, &how, sizeof how)));
    // ENOSYS comes from a kernel without openat2 and E2BIG from an open_how it does not know;
    // plain openat keeps O_NOFOLLOW, and the identity comparison below still catches another
    // mount.
    if (!fd && (errno == ENOSYS || errno == E2BIG)) {
        fd.Reset(::openat(holder, name, DirectoryOpenFlags));
    }
    if (!fd) {
        return ErrnoOr();
    }
    TIdentity now;
    if (const int error = IdentityOfFd(fd.Get(), now)) {
        return error;
    }
    if (!(now == expected)) {
        // For example, an expected mount of 5 but a current mount of 7 gives EXDEV, while the same
        // mount with another inode gives ESTALE.
        return now.Mount != expected.Mount ? EXDEV : ESTALE;
    }
    opened = std::move(fd);
    return 0;
}

int RemoveEmptied(int holder, const std::string& name, const TIdentity& identity)
{
    TIdentity now;
    if (const int error = ReadIdentity(holder, name.c_str(), now)) {
        return error == ENOENT ? 0 : error;
    }
    if (!(now == identity)) {
        return ESTALE;
    }
    // An ENOENT here means the folder went away after the check, which still counts as removed.
    if (::unlinkat(holder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
        return 0;
    }
    return ErrnoOr();
}

int Duplicate(int fd, TFd& copy)
{
    copy.Reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    return copy ? 0 : ErrnoOr(EMFILE);
}

std::string DecodeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only when three octal digits follow and the first is 0
        // to 3, so the value stays within 255: "\040" gives (0<<6)|(4<<3)|0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<TMount> ReadMountTable()
{
    std::vector<TMount> mounts;
    std::ifstream table("/proc/self/mountinfo");
    // Lines that fail to parse are skipped, and a table that cannot be opened gives an empty list.
    for (std::string line; std::getline(table, line);) {
        // id parent major:minor root mount-point ...
        std::istringstream fields(line);
        TMount mount;
        std::string root;
        std::string point;
        if (fields >> mount.Id >> mount.Parent >> mount.Device >> root >> point) {
            mount.Root = DecodeMountField(root);
            mount.Point = DecodeMountField(point);
            mounts.push_back(std::move(mount));
        }
    }
    return mounts;
}

std::string MountTopOf(std::string folder, std::uint64_t mount)
{
    // Stops at "/", at the first parent on another mount, or at a parent whose identity cannot be
    // read: for "/home/a" with "/home" mounted, "/home" is on the same mount and "/" is not, so
    // the result is "/home".
    while (folder != "/") {
        const std::string parent = ParentOf(folder);
        TIdentity identity;
        if (IdentityOfPath(parent, identity) != 0 || identity.Mount != mount) {
            break;
        }
        folder = parent;
    }
    return folder;
}

} // namespace platform::posix
