#pragma once

// Internal to the POSIX file-operation engine (and its tests).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Descriptor_posix.h"
#include "platform/DirIdentity_posix.h"

namespace platform {

class TCancelToken;
class TProgressCount;

namespace posix {

// The directory entry a path names: its parent as given and its own name.
struct TItemPath {
    std::string Parent;
    std::string Name;
};

// Trailing '/' are ignored, so "link/" names the link. The root, an empty
// path and paths ending in "." or ".." are refused (nullopt).
std::optional<TItemPath> SplitItemPath(std::string path);

// The path without trailing '/' (the root stays "/"), and the folder it lies
// in ("/" for "/x", "." for "x").
std::string TrimTrailingSlashes(std::string path);
std::string ParentOf(const std::string& path);

// Why the engine itself refused, where the system's error text would mislead.
enum class TRefusal {
    None,
    Mounted, // a file system (or a bind) is mounted there
    MountBelow, // ... or somewhere below it
    MountedElsewhere, // it, or a folder inside it, is mounted at another place too
    OtherDevice, // another file system without a mount: a btrfs subvolume
    TrashOnOtherDevice, // the trash of its mount lies on another subvolume
    NoRename, // the file system cannot move it by renaming (overlayfs lower layer)
    TrashFolder, // the trash folder itself
    InsideTrash, // something inside a trash
};

// The first thing that went wrong with an item.
struct TItemFailure {
    std::string Path; // the item's path, or the path inside it that failed
    int Error = 0;    // errno value
    TRefusal Refusal = TRefusal::None;
};

// Records the first failure of an item (EIO for an error of 0); returns its errno value.
int Fail(TItemFailure& failure, const std::string& path, int error, TRefusal refusal = TRefusal::None);

// Moves the item into the freedesktop trash; 0 or an errno value. Leaves the
// item where it was whenever it fails.
int TrashItem(const std::string& displayPath, const TItemPath& item, TItemFailure& failure);

// Where the permanent walk is open to changes of the tree under it: before it
// opens a folder it has looked at, before a worker takes a folder handed to
// it, and before it removes an emptied folder.
enum class TWalkPoint { BeforeOpen, BeforeTake, BeforeRemove };

// Lets tests change the tree at those points. Called on the walk's threads.
using TWalkHook = std::function<void(TWalkPoint point, const std::string& path)>;

struct TRemoveOptions {
    TWalkHook Hook; // null in the programs
    unsigned Workers = 0; // 0: one per core, as the free descriptors allow
};

// Removes the item and everything below it on its file system; 0 or an errno
// value (ECANCELED when cancel was seen). What cannot be removed stays.
// Folders are emptied by several threads at once; each removed entry is
// added to progress.
int RemoveItem(const std::string& displayPath, const TItemPath& item, const TCancelToken& cancel,
    TProgressCount& progress, TItemFailure& failure, const TRemoveOptions& options = {});

// The mount points of /proc/self/mountinfo, its octal escapes decoded.
std::vector<std::string> MountPoints();

// Why the trash must refuse the item at this absolute, resolved path: a mount
// point, a mount below it, the home trash (as resolved) or a topdir trash
// itself, or something inside one of them. None when it may go.
TRefusal TrashRefusal(std::string_view absolute, const std::vector<std::string>& mountPoints,
    std::string_view homeTrash);

// ".Trash" or ".Trash-<digits>": a trash when it lies at the top of a file system.
bool IsTopDirTrashName(std::string_view name);

// A folder as the file system knows it, whatever mount shows it: the device
// of mountinfo and the path from the file system's own root.
struct TFsPlace {
    std::string Device;
    std::string Path;
};

// Where the item lies in its file system, seen through the mount that holds
// it; nullopt when the mount is not in the table or does not hold it.
std::optional<TFsPlace> PlaceOf(std::string_view absolute, std::uint64_t mount, const std::vector<TMount>& mounts);

// Mounted when a mount sits on the item, MountBelow when one sits below it,
// MountedElsewhere when a mount shows the item or a folder inside it at
// another place; compared in the file system, so a bind alias hides nothing.
TRefusal MountOnPlace(const TFsPlace& item, const std::vector<TMount>& mounts);

} // namespace posix
} // namespace platform
