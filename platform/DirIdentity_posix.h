#pragma once

// What names a directory and where another file system begins: one rule for
// the permanent walk, the trash's top directory and the trash's guard. Every
// function here returns 0 or an errno value; none leaves its error in errno.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/Descriptor_posix.h"

namespace platform::posix {

// A bind mount shows the same device and inode as its source, so the mount
// id is part of a directory's identity; a btrfs subvolume shows the same
// mount with another device.
struct TIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::uint64_t Mount = 0;
    bool MountRoot = false;
    mode_t Mode = 0;

    bool operator==(const TIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Mount == other.Mount;
    }
};

// The entry name below dirFd, never followed; ENOTSUP where the kernel gives
// no mount ids (a bind mount could not be told apart).
int ReadIdentity(int dirFd, const char* name, TIdentity& identity);
int IdentityOfFd(int fd, TIdentity& identity);
// By path, following links as open() would (for the trash's own folders).
int IdentityOfPath(const std::string& path, TIdentity& identity);

// Where another file system begins, seen from a folder on `within`: another
// mount (a bind of the same file system included, whatever path names it),
// or a folder the kernel shows as another device (a btrfs subvolume). The
// walk stops there as `rm --one-file-system` does, and the trash neither
// carries it away nor keeps its own trash there. Non-folders are judged by
// mount only: overlayfs shows its files with the devices of their layers.
enum class TBoundary { None, Mount, Device };
TBoundary BoundaryBetween(const TIdentity& within, const TIdentity& entry);

// Opens the folder name below holder without crossing a mount or a link and
// proves it is the one expected: EXDEV at another mount, ESTALE when the
// name now holds something else.
int OpenBelow(int holder, const char* name, const TIdentity& expected, TFd& opened);

// Removes the emptied folder only while the name still holds it: one renamed
// away stays where it went, a new one made at the old name is not touched
// (ESTALE). A folder already gone counts as removed.
int RemoveEmptied(int holder, const std::string& name, const TIdentity& identity);

// A second descriptor of fd (close-on-exec).
int Duplicate(int fd, TFd& copy);

// One line of /proc/self/mountinfo, its escapes decoded.
struct TMount {
    std::uint64_t Id = 0;
    std::uint64_t Parent = 0;
    std::string Device; // "major:minor" of the file system (a btrfs one for all its subvolumes)
    std::string Root; // the folder of the file system that the mount shows
    std::string Point; // where this process sees it
};
std::vector<TMount> ReadMountTable();
std::string DecodeMountField(std::string_view field);

// The folder where the mount holding the absolute, resolved folder begins:
// climbs while the parent is still on that mount. Empty when the folder
// cannot be read.
std::string MountTopOf(std::string folder, std::uint64_t mount);

} // namespace platform::posix
