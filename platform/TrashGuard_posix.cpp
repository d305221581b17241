// What the trash must not take: a rename cannot carry a mount along (it would
// live on inside the trash until emptying deletes the other file system's
// files), and moving a trash, or part of one, into a trash orphans its items.
// Judged from the mount table, so the cost does not grow with the tree; a
// mount is found where the file system holds it, not by the path that names
// the item, so a bind alias of the item's folder hides nothing.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ShellFileOperation_posix.h"

namespace platform::posix {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// "/a" holds "/a/b"; "/" holds every other absolute path.
bool Holds(std::string_view folder, std::string_view path)
{
    if (folder == "/") {
        return path.size() > 1 && path[0] == '/';
    }
    return path.size() > folder.size() && StartsWith(path, folder) && path[folder.size()] == '/';
}

// The place of a path below a mount, in the file system the mount shows.
std::optional<std::string> InFileSystem(const TMount& mount, std::string_view path)
{
    std::string_view rest;
    if (path == mount.Point) {
        rest = {};
    } else if (Holds(mount.Point, path)) {
        rest = mount.Point == "/" ? path : path.substr(mount.Point.size());
    } else {
        return std::nullopt;
    }
    if (mount.Root == "/") {
        return rest.empty() ? std::string("/") : std::string(rest);
    }
    return mount.Root + std::string(rest);
}

} // namespace

std::optional<TFsPlace> PlaceOf(std::string_view absolute, std::uint64_t mount, const std::vector<TMount>& mounts)
{
    for (const TMount& m : mounts) {
        if (m.Id == mount) {
            if (auto path = InFileSystem(m, absolute)) {
                return TFsPlace { m.Device, std::move(*path) };
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

TRefusal MountOnPlace(const TFsPlace& item, const std::vector<TMount>& mounts)
{
    std::unordered_map<std::uint64_t, const TMount*> byId;
    for (const TMount& m : mounts) {
        byId.emplace(m.Id, &m);
    }
    TRefusal refusal = TRefusal::None;
    for (const TMount& m : mounts) {
        // A mount showing the item, or a folder inside it, elsewhere (a
        // subvolume mounted with subvol=): the trash would carry it away.
        if (m.Device == item.Device && (m.Root == item.Path || Holds(item.Path, m.Root)) && refusal == TRefusal::None) {
            refusal = TRefusal::MountedElsewhere;
        }
        const auto parent = byId.find(m.Parent);
        if (parent == byId.end() || parent->second == &m || parent->second->Device != item.Device) {
            continue;
        }
        // Where the mount sits in the file system of the mount it was made on.
        const std::optional<std::string> place = InFileSystem(*parent->second, m.Point);
        if (!place) {
            continue;
        }
        if (*place == item.Path) {
            return TRefusal::Mounted;
        }
        if (Holds(item.Path, *place)) {
            refusal = TRefusal::MountBelow;
        }
    }
    return refusal;
}

bool IsTopDirTrashName(std::string_view name)
{
    if (name == ".Trash") {
        return true;
    }
    if (!StartsWith(name, ".Trash-") || name.size() == 7) {
        return false;
    }
    return name.find_first_not_of("0123456789", 7) == std::string_view::npos;
}

std::vector<std::string> MountPoints()
{
    std::vector<std::string> points;
    for (TMount& mount : ReadMountTable()) {
        points.push_back(std::move(mount.Point));
    }
    return points;
}

TRefusal TrashRefusal(std::string_view absolute, const std::vector<std::string>& mountPoints,
    std::string_view homeTrash)
{
    if (!homeTrash.empty()) {
        if (absolute == homeTrash) {
            return TRefusal::TrashFolder;
        }
        if (Holds(homeTrash, absolute)) {
            return TRefusal::InsideTrash;
        }
    }
    TRefusal refusal = TRefusal::None;
    for (const std::string& point : mountPoints) {
        if (point == absolute) {
            return TRefusal::Mounted;
        }
        if (Holds(absolute, point)) {
            refusal = TRefusal::MountBelow;
        }
        if (Holds(point, absolute)) {
            // The first component below a mount point: a topdir trash?
            const std::size_t start = point == "/" ? 1 : point.size() + 1;
            const std::size_t end = absolute.find('/', start);
            if (IsTopDirTrashName(absolute.substr(start, end - start))) {
                return end == std::string_view::npos ? TRefusal::TrashFolder : TRefusal::InsideTrash;
            }
        }
    }
    return refusal;
}

} // namespace platform::posix
