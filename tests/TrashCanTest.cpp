/*
 * Drives Request with TrashFlags against a scratch Tree and checks where each item ends up. An
 * item is either renamed into the home trash or into a trash at the top of its mount, and the
 * .trashinfo file is read back through ReadTrashInfo to check the recorded path, the date and the
 * percent escaping. For refusals, a TRecordingUi created before the request must record the
 * message, the item must stay in place and no info entry may be written. Fixtures that need a
 * tmpfs, a bind mount or a btrfs image set it up through Tree, and skip or fail when the machine
 * cannot. The last part checks that the trash-cli tools can read and restore what this code
 * writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <utility>

#include "fileutil/Tfileutility.h"
#include "tests/FileOperationTestSupport.h"

namespace {

TEST_F(Trash, CreatesMissingDataFolderAndRenames)
{
    Tree.File("work/folder/inner", "content");
    // The inode is read before the request, so finding the same inode under files/ shows the
    // folder was renamed rather than copied and deleted.
    const ino_t inode = InodeOf(Tree / "work/folder");
    // The trailing slash is deliberate: the path recorded below carries none.
    EXPECT_EQ(Request({ Tree / "work/folder/" }, TrashFlags), 0);

    EXPECT_FALSE(Exists(Tree / "work/folder"));
    EXPECT_EQ(InodeOf(HomeTrash("files/folder")), inode);
    EXPECT_EQ(ReadFile(HomeTrash("files/folder/inner")), "content");
    const TTrashInfo info = ReadTrashInfo(HomeTrash("info/folder.trashinfo"));
    EXPECT_TRUE(info.WellFormed);
    EXPECT_EQ(info.Path, Tree / "work/folder");
    // The deletion date must have the form YYYY-MM-DDThh:mm:ss, with no fraction and no zone; the
    // date is printed when it does not match.
    EXPECT_TRUE(std::regex_match(info.DeletionDate, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
        << info.DeletionDate;
    struct stat st {};
    ASSERT_EQ(::stat(HomeTrash("").c_str(), &st), 0);
    // The trash folder created by the request must have exactly 0700 as its permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Trash, RelativePathIsRecordedAbsolute)
{
    Tree.File("work/rel");
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    // The request gets a relative name, so the working directory is switched to the item's folder
    // and restored before any expectation runs.
    ASSERT_EQ(::chdir((Tree / "work").c_str()), 0);
    const int result = Request({ "rel" }, TrashFlags);
    ::chdir(cwd);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadTrashInfo(HomeTrash("info/rel.trashinfo")).Path, Tree / "work/rel");
}

TEST_F(Trash, NameCollisionsGetVariants)
{
    // Files with the same name in different folders are trashed one after another, so each later
    // one collides with a name already in files/.
    for (const char* folder : { "w1", "w2", "w3" }) {
        Tree.File(std::string(folder) + "/a.txt", folder);
    }
    Tree.File("w1/noext", "n1");
    Tree.File("w2/noext", "n2");
    for (const char* path : { "w1/a.txt", "w2/a.txt", "w3/a.txt", "w1/noext", "w2/noext" }) {
        ASSERT_EQ(Request({ Tree / path }, TrashFlags), 0) << path;
    }
    // A counter starting at 2 goes before the extension, so the w2 copy becomes a.2.txt and the w3
    // copy a.3.txt; a name without an extension gets the counter appended, as noext.2. The info
    // file takes the same variant name.
    EXPECT_EQ(Entries(HomeTrash("files")),
        (std::vector<std::string> { "a.2.txt", "a.3.txt", "a.txt", "noext", "noext.2" }));
    EXPECT_EQ(ReadFile(HomeTrash("files/a.3.txt")), "w3");
    EXPECT_EQ(ReadTrashInfo(HomeTrash("info/a.3.txt.trashinfo")).Path, Tree / "w3/a.txt");
    EXPECT_EQ(ReadFile(HomeTrash("files/noext.2")), "n2");
    EXPECT_EQ(ReadTrashInfo(HomeTrash("info/noext.2.trashinfo")).Path, Tree / "w2/noext");
}

// A row: its name, then the name of the file trashed.
class TrashedName : public Trash, public testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(TrashedName, RoundTripsThroughPath)
{
    // The file holds its own name, so reading it back from files/ checks that every byte of the
    // name survived the move.
    const std::string name = GetParam().second;
    Tree.File("work/" + name, name);
    ASSERT_EQ(Request({ Tree / ("work/" + name) }, TrashFlags), 0);
    const TTrashInfo info = ReadTrashInfo(HomeTrash("info/" + name + ".trashinfo"));
    EXPECT_EQ(info.Path, Tree / ("work/" + name));
    // The raw Path line may hold only unreserved URI characters, slashes and percent signs, so
    // every other byte, including a literal percent, must be escaped, while the decoded Path still
    // equals the original name.
    EXPECT_EQ(info.RawPath.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~/%"),
        std::string::npos);
    EXPECT_EQ(ReadFile(HomeTrash("files/" + name)), name);
}

// The first string of each row names the case, and the second is the file name. A name such as %41
// would decode to A if its percent sign were not escaped.
INSTANTIATE_TEST_SUITE_P(Names, TrashedName,
    testing::Values(std::pair { "PercentEscape", "%41" }, std::pair { "Blank", "a b" },
        std::pair { "Japanese", "日本語のフォルダー" }, std::pair { "NewLine", "new\nline" },
        std::pair { "UriDelimiters", "semi;colon&#?=+" }, std::pair { "ShiftJis", "\x93\xFA\x96\x7B\x8C\xEA" },
        std::pair { "EucJp", "\xC6\xFC\xCB\xDC" }, std::pair { "NotUtf8", "bad\xFF\xFE" }),
    [](const auto& info) { return std::string(info.param.first); });

TEST_F(Trash, NoStrayInfoAfterFailedMove)
{
    // The home trash lies inside the item: the rename must fail.
    Data.reset();
    // Data is reset and given an XDG_DATA_HOME that lies under the item itself.
    Data.emplace("XDG_DATA_HOME", Tree / "victim/share");
    Tree.File("victim/file", "stays");
    TRecordingUi ui;
    EXPECT_NE(Request({ Tree / "victim" }, TrashFlags), 0);
    EXPECT_EQ(ReadFile(Tree / "victim/file"), "stays");
    // An info file written before the move must not remain once the move fails.
    EXPECT_TRUE(Entries(Tree / "victim/share/Trash/info").empty());
    ASSERT_EQ(ui.Errors.size(), 1u);
    // rfind at position 0 matches only at the start, so this is a prefix check: the quoted path
    // and the fixed sentence come first, and details may follow the line break.
    EXPECT_EQ(ui.Errors[0].rfind("「" + (Tree / "victim") + "」をゴミ箱に移動できませんでした。\n", 0), 0u)
        << ui.Errors[0];
}

TEST_F(Trash, TrashFolderAndItsPartsStay)
{
    Tree.File("work/first", "trashed");
    ASSERT_EQ(Request({ Tree / "work/first" }, TrashFlags), 0);
    TRecordingUi ui;
    // The trash folder itself, its info folder, its files folder and an entry already trashed are
    // requested one at a time, and each must be refused; the empty part names the trash folder.
    for (const char* part : { "", "info", "files", "files/first" }) {
        EXPECT_NE(Request({ HomeTrash(part) }, TrashFlags), 0) << part;
    }
    EXPECT_EQ(Entries(HomeTrash("info")), std::vector<std::string> { "first.trashinfo" });
    EXPECT_EQ(ReadFile(HomeTrash("files/first")), "trashed");
    // There is one error per refused request, and the first two carry different reasons.
    ASSERT_EQ(ui.Errors.size(), 4u);
    EXPECT_NE(ui.Errors[0].find("ゴミ箱のフォルダーそのものです。"), std::string::npos) << ui.Errors[0];
    EXPECT_NE(ui.Errors[1].find("ゴミ箱の中にあります。"), std::string::npos) << ui.Errors[1];
}

// On the home's file system it is the home trash or nothing.
TEST_F(Trash, UnusableHomeTrashFailsTheRequest)
{
    // A regular file stands where the data folder would be created, so the request's result is
    // ENOTDIR and no other trash is tried.
    Tree.File("blocker", "a file where the data folder should be");
    Data.reset();
    Data.emplace("XDG_DATA_HOME", Tree / "blocker/share");
    Tree.File("work/item", "stays");
    EXPECT_EQ(Request({ Tree / "work/item" }, TrashFlags), ENOTDIR);
    EXPECT_EQ(ReadFile(Tree / "work/item"), "stays");
}

TEST_F(Trash, ByteNameShownReadablyInTheError)
{
    Tree.File("blocker", "a file where the data folder should be");
    Data.reset();
    Data.emplace("XDG_DATA_HOME", Tree / "blocker/share");
    Tree.File("work/\x93\xFA/x", "stays");
    TRecordingUi ui;
    EXPECT_NE(Request({ Tree / "work/\x93\xFA" }, TrashFlags), 0);
    ASSERT_EQ(ui.Errors.size(), 1u);
    // In the expected message each raw byte appears as backslash, x and two hex digits, so the
    // name stays readable.
    EXPECT_EQ(ui.Errors[0].rfind("「" + (Tree / "work/\\x93\\xFA") + "」をゴミ箱に移動できませんでした。\n", 0), 0u)
        << ui.Errors[0];
}

TEST_F(Trash, ItemInImmutableFolderStays)
{
    Tree.File("locked/item", "stays");
    // Making a folder immutable needs file system support and privilege; without them the case
    // cannot be set up.
    if (!Tree.MakeImmutable("locked")) {
        FT_SKIP_OR_FAIL << "this file system or user cannot make a folder immutable";
    }
    EXPECT_NE(Request({ Tree / "locked/item" }, TrashFlags), 0);
    EXPECT_EQ(ReadFile(Tree / "locked/item"), "stays");
    EXPECT_TRUE(Entries(HomeTrash("info")).empty());
}

// Another file system: the trash of its mount point.
class TopDirTrash : public Trash {
protected:
    // Mounts a tmpfs at mnt, so items below it are on another file system than the home trash, and
    // keeps the user id as text for building .Trash-<uid> names.
    void SetUp() override
    {
        Trash::SetUp();
        if (!Tree.MountTmpfs("mnt")) {
            FT_SKIP_OR_FAIL << "cannot mount a tmpfs here";
        }
        Tree.File("mnt/dir/x", "on tmpfs");
        Uid = std::to_string(::getuid());
    }
    std::string Uid;
};

TEST_F(TopDirTrash, OwnTrashCreatedAndPathRelative)
{
    const ino_t inode = InodeOf(Tree / "mnt/dir/x");
    EXPECT_EQ(Request({ Tree / "mnt/dir/x" }, TrashFlags), 0);
    const std::string trash = Tree / ("mnt/.Trash-" + Uid);
    EXPECT_EQ(InodeOf(trash + "/files/x"), inode);
    // On a mount, the recorded path is relative to the mount point: dir/x, not the absolute path.
    EXPECT_EQ(ReadTrashInfo(trash + "/info/x.trashinfo").Path, "dir/x");
    struct stat st {};
    // lstat sees a link in place of the trash folder as a link instead of following it, and the
    // 07777 mask also requires the setuid, setgid and sticky bits to be clear.
    ASSERT_EQ(::lstat(trash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // An item on another file system does not cause the home trash to be created at all.
    EXPECT_FALSE(Exists(HomeTrash("")));
}

// One setup of the shared mnt/.Trash folder. Mode is applied to a real folder, AsLink replaces the
// folder with a link to a sticky, world-writable one, and Used says whether the item should land
// in mnt/.Trash/<uid> rather than in mnt/.Trash-<uid>.
struct TSharedCase {
    const char* Name;
    mode_t Mode;
    bool AsLink;
    bool Used;
};

class SharedTrash : public TopDirTrash, public testing::WithParamInterface<TSharedCase> {};

TEST_P(SharedTrash, UsedOnlyWhenRealAndSticky)
{
    if (GetParam().AsLink) {
        Tree.Dir("mnt/elsewhere");
        ::chmod((Tree / "mnt/elsewhere").c_str(), 01777);
        Tree.Link("mnt/.Trash", "elsewhere");
    } else {
        Tree.Dir("mnt/.Trash");
        ::chmod((Tree / "mnt/.Trash").c_str(), GetParam().Mode);
    }
    EXPECT_EQ(Request({ Tree / "mnt/dir/x" }, TrashFlags), 0);
    const std::string shared = Tree / ("mnt/.Trash/" + Uid + "/files/x");
    const std::string own = Tree / ("mnt/.Trash-" + Uid + "/files/x");
    // Exactly one of the two trashes receives the item.
    EXPECT_EQ(Exists(shared), GetParam().Used);
    EXPECT_EQ(Exists(own), !GetParam().Used);
    if (GetParam().Used) {
        EXPECT_EQ(ReadTrashInfo(Tree / ("mnt/.Trash/" + Uid + "/info/x.trashinfo")).Path, "dir/x");
    }
}

// Only a real folder with the sticky bit qualifies: 0777 lacks the sticky bit, and a link is
// refused even though its target is sticky. The link row's Mode of 0 is never applied.
INSTANTIATE_TEST_SUITE_P(Kinds, SharedTrash,
    testing::Values(TSharedCase { "Sticky", 01777, false, true }, TSharedCase { "NotSticky", 0777, false, false },
        TSharedCase { "LinkToSticky", 0, true, false }),
    [](const auto& info) { return std::string(info.param.Name); });

class UnsafeOwnTrash : public TopDirTrash, public testing::WithParamInterface<const char*> {};

// Each row spoils mnt/.Trash-<uid> in one way: a link to a private folder, a folder owned by
// another user, or a regular file. The request must fail without falling back to the home trash.
TEST_P(UnsafeOwnTrash, RefusedAndItemStays)
{
    const std::string kind = GetParam();
    const std::string own = "mnt/.Trash-" + Uid;
    if (kind == "Link") {
        Tree.Dir("mnt/target", 0700);
        Tree.Link(own, "target");
    } else if (kind == "ForeignOwner") {
        Tree.Dir(own, 0700);
        // Adding to the caller's uid gives an id that is not the caller's, and a group of -1
        // leaves the group unchanged; without the privilege to change the owner the case is
        // skipped.
        if (::chown((Tree / own).c_str(), ::getuid() + 4242, static_cast<gid_t>(-1)) != 0) {
            FT_SKIP_OR_FAIL << "cannot give a folder to another user";
        }
    } else {
        Tree.File(own);
    }
    EXPECT_NE(Request({ Tree / "mnt/dir/x" }, TrashFlags), 0);
    EXPECT_EQ(ReadFile(Tree / "mnt/dir/x"), "on tmpfs");
    // Nothing may be written through the link into its target.
    EXPECT_TRUE(Entries(Tree / "mnt/target").empty());
    EXPECT_FALSE(Exists(Tree / (own + "/info")));
    EXPECT_FALSE(Exists(HomeTrash("")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnsafeOwnTrash, testing::Values("Link", "ForeignOwner", "PlainFile"),
    [](const auto& info) { return std::string(info.param); });

// ------------------------------------------------------------ trash-cli

std::string Capture(const std::string& command)
{
    // Runs the command through the shell and returns all of its standard output, read in 4096-byte
    // blocks until fread returns 0. If popen fails the result is empty, and standard error is
    // included only when the command redirects it.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

TEST_F(Trash, TrashCliListsAndRestores)
{
    // The tools are looked for at fixed paths, and the case is skipped or failed when either one
    // is missing or not executable.
    if (::access("/usr/bin/trash-list", X_OK) != 0 || ::access("/usr/bin/trash-restore", X_OK) != 0) {
        FT_SKIP_OR_FAIL << "trash-cli is not installed";
    }
    // The file holds each byte value from 0 to 255 once, so a restore must bring back binary
    // content intact.
    std::string binary;
    for (int i = 0; i < 256; ++i) {
        binary += static_cast<char>(i);
    }
    // The name mixes non-ASCII text, a percent sequence and a space, and all of these must be
    // escaped in a way that trash-cli decodes back.
    const std::string folder = Tree / "work/お気に入り %41 x";
    Tree.File("work/お気に入り %41 x/data.bin", binary);
    Tree.File("work/お気に入り %41 x/sub/t.txt", "text\n");
    ASSERT_TRUE(ShellDeletePath(Utf8ToUtf16(folder + "/"), true));
    ASSERT_FALSE(Exists(folder));

    const std::string listed = Capture("/usr/bin/trash-list 2>&1");
    // The listing must show the decoded original path after a space, ending its line.
    EXPECT_NE(listed.find(" " + folder + "\n"), std::string::npos) << listed;

    // 0 is piped in as the answer to trash-restore's prompt, choosing the first match for the
    // path, and its output is discarded.
    const std::string command = "echo 0 | /usr/bin/trash-restore '" + folder + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(folder + "/data.bin"), binary);
    EXPECT_EQ(ReadFile(folder + "/sub/t.txt"), "text\n");
    // Restoring removes the info entry as well as moving the folder back.
    EXPECT_TRUE(Entries(HomeTrash("info")).empty());
}

// Real mounts reached through other names: "vol" is a file system of its
// own, "alias" a bind of it, "vol/x/m" another file system inside it. The
// trash judges a mount where the file system holds it, whatever path names
// the item; what it refuses stays where it was, and no trash gets an entry.
struct TAliasCase {
    const char* Name;
    const char* Item;
    const char* Refusal; // part of the message; null: the item goes to vol's trash
};

class MountAlias : public Trash, public testing::WithParamInterface<TAliasCase> {};

TEST_P(MountAlias, MountIsNeverCarriedIntoTheTrash)
{
    if (!Tree.MountTmpfs("vol")) {
        FT_SKIP_OR_FAIL << "cannot mount a tmpfs here";
    }
    Tree.File("vol/x/keep", "x");
    Tree.File("vol/y/keep", "y");
    Tree.Dir("alias");
    ASSERT_TRUE(Tree.MountTmpfs("vol/x/m"));
    Tree.File("vol/x/m/data", "other file system");
    ASSERT_TRUE(Tree.Bind("vol", "alias"));
    // The expected trash is vol's own, even for items named through alias, because both names lead
    // to the same file system.
    const std::string trash = Tree / ("vol/.Trash-" + std::to_string(::getuid()));

    TRecordingUi ui;
    const int result = Request({ Tree / GetParam().Item }, TrashFlags);

    EXPECT_EQ(ReadFile(Tree / "vol/x/m/data"), "other file system");
    EXPECT_EQ(ReadFile(Tree / "vol/x/keep"), "x");
    if (GetParam().Refusal) {
        EXPECT_NE(result, 0);
        EXPECT_EQ(ReadFile(Tree / "vol/y/keep"), "y");
        // A refusal reports exactly one error, and that error contains the row's text.
        EXPECT_TRUE(Entries(trash + "/info").empty());
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_NE(ui.Errors[0].find(GetParam().Refusal), std::string::npos) << ui.Errors[0];
    } else {
        EXPECT_EQ(result, 0) << (ui.Errors.empty() ? "" : ui.Errors[0]);
        // The accepted item is recorded relative to vol as y, not as alias/y.
        EXPECT_EQ(ReadFile(trash + "/files/y/keep"), "y");
        EXPECT_EQ(ReadTrashInfo(trash + "/info/y.trashinfo").Path, "y");
    }
    EXPECT_TRUE(Entries(HomeTrash("info")).empty());
}

// alias/x and vol/x both hold the mount at vol/x/m, whichever path names them; alias/x/m is that
// mount point itself; alias/y holds no mount and is trashed.
INSTANTIATE_TEST_SUITE_P(Names, MountAlias,
    testing::Values(TAliasCase { "MountBelowThroughTheBind", "alias/x", "中に別のファイルシステム" },
        TAliasCase { "MountBelowByItsOwnPath", "vol/x", "中に別のファイルシステム" },
        TAliasCase { "MountPointThroughTheBind", "alias/x/m", "マウントされている場所" },
        TAliasCase { "NothingMountedThroughTheBind", "alias/y", nullptr }),
    [](const auto& info) { return std::string(info.param.Name); });

// A btrfs file system with subvolumes, mounted at "btr": a subvolume is
// another file system, as for the permanent walk. The trash is the mount's
// (btr/.Trash-<uid>), never a subvolume's; what it cannot take stays.
struct TBtrfsCase {
    const char* Name;
    const char* Item;
    const char* Refusal; // part of the message; null: it goes to btr's trash
};

class BtrfsTrash : public Trash, public testing::WithParamInterface<TBtrfsCase> {};

TEST_P(BtrfsTrash, MountTrashOrRefused)
{
    // MountBtrfs returns an empty string on success; otherwise it returns the reason, which is
    // passed to the skip.
    if (const std::string refusal = Tree.MountBtrfs("btr"); !refusal.empty()) {
        FT_SKIP_OR_FAIL << refusal;
    }
    ASSERT_TRUE(Tree.Subvolume("btr/sv"));
    Tree.File("btr/plain/keep", "top");
    Tree.File("btr/sv/d/keep", "in subvolume");
    // A fake trash folder inside the subvolume, so an item within it is refused as being inside a
    // trash.
    Tree.File("btr/sv/.Trash-0/files/old/keep", "a subvolume's trash");
    Tree.Dir("btr/tree");
    ASSERT_TRUE(Tree.Subvolume("btr/tree/home"));
    Tree.File("btr/tree/home/keep", "mounted elsewhere");
    Tree.Dir("home2");
    // The subvolume tree/home is also mounted at home2 from the same image, so btr/tree holds a
    // subvolume that is mounted elsewhere.
    ASSERT_TRUE(Tree.Mount(Tree / "btr.img", "home2", "loop,subvol=tree/home"));
    const std::string uid = std::to_string(::getuid());
    const std::string item = Tree / GetParam().Item;
    // The content of keep is read first, so a refusal can be shown to leave the item untouched.
    const std::string before = ReadFile(item + "/keep");

    TRecordingUi ui;
    const int result = Request({ item }, TrashFlags);

    EXPECT_FALSE(Exists(Tree / ("btr/sv/.Trash-" + uid + "/info")));
    EXPECT_EQ(ReadFile(Tree / "home2/keep"), "mounted elsewhere");
    if (GetParam().Refusal) {
        EXPECT_NE(result, 0);
        EXPECT_EQ(ReadFile(item + "/keep"), before);
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_NE(ui.Errors[0].find(GetParam().Refusal), std::string::npos) << ui.Errors[0];
    } else {
        EXPECT_EQ(result, 0) << (ui.Errors.empty() ? "" : ui.Errors[0]);
        EXPECT_FALSE(Exists(item));
        // The trashed folder keeps its last path component as its name, so btr/plain lands at
        // btr/.Trash-<uid>/files/plain.
        const std::string name = item.substr(item.rfind('/') + 1);
        EXPECT_EQ(ReadFile(Tree / ("btr/.Trash-" + uid + "/files/" + name + "/keep")), before);
    }
}

// Only a folder of the top subvolume is accepted. A subvolume, a folder inside one, a subvolume's
// own trash, and a folder holding a subvolume mounted elsewhere are each refused with an error
// containing the row's text.
INSTANTIATE_TEST_SUITE_P(Layouts, BtrfsTrash,
    testing::Values(TBtrfsCase { "FolderOfTheTopSubvolume", "btr/plain", nullptr },
        TBtrfsCase { "FolderInASubvolume", "btr/sv/d", "サブボリューム" },
        TBtrfsCase { "NamedSubvolume", "btr/sv", "サブボリューム" },
        TBtrfsCase { "TrashOfASubvolume", "btr/sv/.Trash-0/files/old", "ゴミ箱の中" },
        TBtrfsCase { "SubvolumeMountedElsewhereInside", "btr/tree", "別の場所にもマウント" }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
