/*
 * Checks, through tables of named cases, the path rules that decide whether an item may go to a
 * trash. TrashRefusal is run on plain path strings, and PlaceOf followed by MountOnPlace is run
 * against a fixed mount table. The last test checks how escaped mount-table fields are decoded and
 * reads the live list of mount points.
 */
#include <gtest/gtest.h>

#include "tests/FileOperationTestSupport.h"

namespace {

struct TGuardCase {
    const char* Name;
    const char* Path;
    platform::posix::TRefusal Refusal;
};

class TrashGuard : public testing::TestWithParam<TGuardCase> {};

TEST_P(TrashGuard, RefusesMountsAndTrashes)
{
    using platform::posix::TRefusal;
    // The mount points and the home trash are given as strings, so every case is judged from text
    // alone, without touching the file system.
    const std::vector<std::string> mounts { "/", "/mnt/usb", "/home/u/bind", "/media/a b" };
    EXPECT_EQ(platform::posix::TrashRefusal(GetParam().Path, mounts, "/home/u/.local/share/Trash"),
        GetParam().Refusal);
}

using TRefusal = platform::posix::TRefusal;
// A path is TrashFolder when it is the home trash or a .Trash or .Trash-<number> directly under a
// mount, and InsideTrash when it lies below one of these. It is Mounted when it is a mount point
// and MountBelow when a mount lies under it. Matching is by whole path components, so TrashX, usb2
// and .Trash-x do not match, and a .Trash-1000 below a mount's top is an ordinary folder.
INSTANTIATE_TEST_SUITE_P(Table, TrashGuard,
    testing::Values(
        TGuardCase { "PlainFolder", "/home/u/doc", TRefusal::None },
        TGuardCase { "HomeTrash", "/home/u/.local/share/Trash", TRefusal::TrashFolder },
        TGuardCase { "HomeTrashInfo", "/home/u/.local/share/Trash/info", TRefusal::InsideTrash },
        TGuardCase { "InsideHomeTrash", "/home/u/.local/share/Trash/files/x", TRefusal::InsideTrash },
        TGuardCase { "NameStartingLikeTheTrash", "/home/u/.local/share/TrashX", TRefusal::None },
        TGuardCase { "MountPoint", "/mnt/usb", TRefusal::Mounted },
        TGuardCase { "MountBelow", "/mnt", TRefusal::MountBelow },
        TGuardCase { "BindPoint", "/home/u/bind", TRefusal::Mounted },
        TGuardCase { "BindBelow", "/home/u", TRefusal::MountBelow },
        TGuardCase { "EscapedMountBelow", "/media", TRefusal::MountBelow },
        TGuardCase { "SiblingOfMount", "/mnt/usb2", TRefusal::None },
        TGuardCase { "OwnTopDirTrash", "/mnt/usb/.Trash-1000", TRefusal::TrashFolder },
        TGuardCase { "SharedTopDirTrash", "/mnt/usb/.Trash", TRefusal::TrashFolder },
        TGuardCase { "InsideSharedTopDirTrash", "/mnt/usb/.Trash/1000/files/a", TRefusal::InsideTrash },
        TGuardCase { "InsideRootTopDirTrash", "/.Trash-0/info", TRefusal::InsideTrash },
        TGuardCase { "TrashNameBelowTopDir", "/mnt/usb/d/.Trash-1000", TRefusal::None },
        TGuardCase { "NotATrashName", "/mnt/usb/.Trash-x", TRefusal::None }),
    [](const auto& info) { return std::string(info.param.Name); });

// The mount table of a bind alias and a subvolume mounted elsewhere: mounts
// are compared where the file system holds them, not by the path that names
// the item. 2 is "/" (8:1); 3 "/vol" (8:2); 4 binds vol at "/alias"; 5 is
// another file system on "/vol/x/m"; 6 is 8:1's folder "/srv/sub" at "/sub".
struct TPlaceCase {
    const char* Name;
    const char* Path;
    std::uint64_t Mount; // the mount of the item's folder
    platform::posix::TRefusal Refusal;
};

class MountPlace : public testing::TestWithParam<TPlaceCase> {};

TEST_P(MountPlace, JudgedInTheFileSystem)
{
    using platform::posix::TMount;
    // Each entry reads as mount id, parent id, device, root within the device and mount point.
    const std::vector<TMount> mounts { { 2, 1, "8:1", "/", "/" }, { 3, 2, "8:2", "/", "/vol" },
        { 4, 2, "8:2", "/", "/alias" }, { 5, 3, "0:40", "/", "/vol/x/m" }, { 6, 2, "8:1", "/srv/sub", "/sub" } };
    // The item is judged by where it lies on the device, so /alias/x under mount 4 is judged like
    // /vol/x under mount 3: mount 5 lies below both.
    const auto place = platform::posix::PlaceOf(GetParam().Path, GetParam().Mount, mounts);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(platform::posix::MountOnPlace(*place, mounts), GetParam().Refusal);
}

// /srv on device 8:1 holds the folder that mount 6 shows at /sub, and /srv/sub is that folder, so
// both are refused; /srv/sub/a lies inside that folder and is not refused.
INSTANTIATE_TEST_SUITE_P(Table, MountPlace,
    testing::Values(TPlaceCase { "MountBelowByItsPath", "/vol/x", 3, TRefusal::MountBelow },
        TPlaceCase { "MountBelowThroughTheAlias", "/alias/x", 4, TRefusal::MountBelow },
        TPlaceCase { "MountPointThroughTheAlias", "/alias/x/m", 4, TRefusal::Mounted },
        TPlaceCase { "SiblingThroughTheAlias", "/alias/y", 4, TRefusal::None },
        TPlaceCase { "HoldsAFolderMountedElsewhere", "/srv", 2, TRefusal::MountedElsewhere },
        TPlaceCase { "IsAFolderMountedElsewhere", "/srv/sub", 2, TRefusal::MountedElsewhere },
        TPlaceCase { "InsideAFolderMountedElsewhere", "/srv/sub/a", 2, TRefusal::None },
        TPlaceCase { "PlainFolder", "/home/u/doc", 2, TRefusal::None }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MountTable, FieldEscapesDecoded)
{
    // These are octal escapes: \040 is a space, \011 a tab, \134 a backslash and \012 a newline. A
    // backslash not followed by three octal digits is kept as it is.
    EXPECT_EQ(platform::posix::DecodeMountField("/media/a\\040b\\011c\\134d\\012"), "/media/a b\tc\\d\n");
    EXPECT_EQ(platform::posix::DecodeMountField("/x\\9"), "/x\\9");
    // MountPoints reads the running system's table, so this check depends on /proc being mounted
    // on the machine.
    const auto mounts = platform::posix::MountPoints();
    // Not "/": in a chroot the root is no mount point of its own.
    EXPECT_NE(std::find(mounts.begin(), mounts.end(), "/proc"), mounts.end());
}

} // namespace
