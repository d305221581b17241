#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "core/TStringList.h"
#include "fileutil/Tfileutility.h"
#include "platform/PathDelimiter.h"
#include "platform/ShellFileOperation.h"
#include "tests/FakeShell.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder "d", a file "f" and no "m" in a fresh folder of the system's temp folder.
class PathListFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp);
        Root = Temp.Path();
        fs::create_directory(Root / "d");
        std::ofstream(Root / "f") << "x";
    }

    // name relative to Root, delimiters written '/'; a leading '=' keeps it as it is.
    std::u16string P(std::u16string name) const
    {
        if (!name.empty() && name[0] == u'=') {
            name.erase(0, 1);
            for (auto& c : name) {
                c = c == u'/' ? platform::PathDelimiter() : c;
            }
            return name;
        }
        for (auto& c : name) {
            c = c == u'/' ? platform::PathDelimiter() : c;
        }
        return Root.u16string() + platform::PathDelimiter() + name;
    }

    std::u16string Joined(const std::vector<std::u16string>& entries) const
    {
        std::u16string joined;
        for (const auto& entry : entries) {
            joined += P(entry);
            joined += u'\0';
        }
        return joined;
    }

    TTempFolder Temp { "ft-pathlist-" };
    fs::path Root;
};

struct TBuildCase {
    const char* Name;
    std::vector<std::u16string> Paths;
    std::vector<std::u16string> Kept;
};

class PathListBuilder : public PathListFixture, public testing::WithParamInterface<TBuildCase> {};

TEST_P(PathListBuilder, KeepsTestedPathsNulSeparated)
{
    std::vector<std::u16string> paths;
    for (const auto& path : GetParam().Paths) {
        paths.push_back(P(path));
    }
    const std::u16string expected = Joined(GetParam().Kept);
    int n = -1;
    const std::unique_ptr<char16_t[]> buffer = BuildPathListBuffer(paths, n);
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    EXPECT_EQ(std::u16string(buffer.get(), static_cast<std::size_t>(n)), expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, PathListBuilder,
    testing::Values(
        TBuildCase { "FolderLosesTrailingDelimiter", { u"d/" }, { u"d" } },
        TBuildCase { "FolderWithoutDelimiterUnchanged", { u"d" }, { u"d" } },
        TBuildCase { "TwoDelimitersLoseOne", { u"d//" }, { u"d/" } },
        TBuildCase { "FileUnchanged", { u"f" }, { u"f" } },
        TBuildCase { "FileWithDelimiterDropped", { u"f/" }, {} },
        TBuildCase { "MissingDropped", { u"m" }, {} },
        TBuildCase { "EmptyDropped", { u"=" }, {} },
        TBuildCase { "LoneDelimiterGivesEmptyEntry", { u"=/" }, { u"=" } },
        TBuildCase { "DuplicatesStay", { u"d/", u"f", u"d/" }, { u"d", u"f", u"d" } },
        TBuildCase { "FolderMissingFile", { u"d/", u"m", u"f" }, { u"d", u"f" } },
        TBuildCase { "NothingKept", { u"m", u"=" }, {} },
        TBuildCase { "NulInsideDropped", { std::u16string(u"d\0f", 3) }, {} },
        TBuildCase { "NulAfterDelimiterDropped", { u"f", std::u16string(u"d/\0", 3) }, { u"f" } }),
    [](const auto& info) { return std::string(info.param.Name); });

struct TEntryCase {
    const char* Name;
    char16_t Delimiter;
    std::u16string Path;
    std::optional<std::u16string> Entry;
};

class FolderEntryRule : public testing::TestWithParam<TEntryCase> {};

TEST_P(FolderEntryRule, RemovesOneDelimiterButNeverHandsOnARoot)
{
    EXPECT_EQ(FolderListEntry(GetParam().Path, GetParam().Delimiter), GetParam().Entry);
}

INSTANTIATE_TEST_SUITE_P(BothPlatforms, FolderEntryRule,
    testing::Values(
        TEntryCase { "WinFolder", u'\\', u"C:\\Data\\", u"C:\\Data" },
        TEntryCase { "WinTwoDelimiters", u'\\', u"C:\\Data\\\\", u"C:\\Data\\" },
        TEntryCase { "WinDriveRootDropped", u'\\', u"C:\\", std::nullopt },
        TEntryCase { "WinLowerDriveRootDropped", u'\\', u"z:\\", std::nullopt },
        TEntryCase { "WinDriveRootSlashDropped", u'\\', u"C:/", std::nullopt },
        TEntryCase { "WinDriveRootTwiceDropped", u'\\', u"C:\\\\", std::nullopt },
        TEntryCase { "WinDriveAloneUnchanged", u'\\', u"C:", u"C:" },
        TEntryCase { "WinLoneDelimiterEmpty", u'\\', u"\\", u"" },
        TEntryCase { "WinShareFolder", u'\\', u"\\\\srv\\share\\", u"\\\\srv\\share" },
        TEntryCase { "PosixFolder", u'/', u"/tmp/a/", u"/tmp/a" },
        TEntryCase { "PosixLoneDelimiterEmpty", u'/', u"/", u"" },
        TEntryCase { "PosixRootTwiceDropped", u'/', u"//", std::nullopt },
        TEntryCase { "PosixDriveLettersMeanNothing", u'/', u"C:\\", u"C:\\" },
        TEntryCase { "PosixColonFolder", u'/', u"C:/", u"C:" }),
    [](const auto& info) { return std::string(info.param.Name); });

class ShellRequest : public PathListFixture, public testing::WithParamInterface<bool> {};

TEST_P(ShellRequest, CarriesListFlagsAndApplicationWindow)
{
    const bool recycle = GetParam();
    SetApplicationWindow(0x5A17);
    TFakeShell shell;
    TStringList list;
    for (const auto* path : { u"d/", u"m", u"f" }) {
        list.Add(P(path));
    }
    EXPECT_TRUE(ShellDeletePaths(list, recycle, shell));
    SetApplicationWindow(0);

    EXPECT_EQ(shell.Calls, 1);
    EXPECT_EQ(shell.List, Joined({ u"d", u"f" }) + u'\0');
    EXPECT_EQ(shell.Flags, recycle ? 0x4150 : 0x0110);
    EXPECT_EQ(shell.Owner, 0x5A17u);
    EXPECT_EQ(shell.Function, platform::FoDelete);
    EXPECT_TRUE(shell.ToIsNull);
    EXPECT_TRUE(shell.TitleIsNull);
    EXPECT_EQ(list.Count(), 3); // borrowed, not changed
}

INSTANTIATE_TEST_SUITE_P(Flag, ShellRequest, testing::Values(true, false),
    [](const auto& info) { return info.param ? "Recycle" : "Permanent"; });

TEST_F(PathListFixture, EmptyListNeverReachesTheShell)
{
    // The shell may answer an empty request with success: nothing deleted
    // would be reported as done.
    TFakeShell shell(0);
    std::u16string reason;
    EXPECT_FALSE(ShellDeletePath(P(u"m"), false, shell, &reason));
    EXPECT_EQ(shell.Calls, 0);
    EXPECT_EQ(reason, u"削除するものが見つかりませんでした。");
}

TEST_F(PathListFixture, TrueOnlyWhenShellReturnsZero)
{
    for (const int code : { 0, 1, -1, 0x75, 0x402 }) {
        TFakeShell shell(code);
        EXPECT_EQ(ShellDeletePath(P(u"f"), true, shell), code == 0) << code;
        EXPECT_EQ(shell.List, Joined({ u"f" }) + u'\0');
    }
}

TEST_F(PathListFixture, AbortedRequestFailsWithItsOwnReason)
{
    // Declining the question before a permanent deletion may return 0.
    for (const int code : { 0, 0x4C7 }) {
        TFakeShell shell(code);
        shell.Aborts = true;
        std::u16string reason;
        EXPECT_FALSE(ShellDeletePath(P(u"d/"), true, shell, &reason)) << code;
        EXPECT_EQ(reason, u"削除は中止されました。") << code;
    }
    TFakeShell failing(0x75);
    std::u16string reason = u"stale";
    EXPECT_FALSE(ShellDeletePath(P(u"d/"), true, failing, &reason));
    EXPECT_EQ(reason, u"") << "the shell has shown its own error";
}

TEST_F(PathListFixture, RelativeFolderReachesTheShellByItsFullPathOnWindows)
{
    // Windows recycles only what it is given by its full path; the POSIX
    // engine resolves a relative one itself, by descriptor.
    const fs::path before = fs::current_path();
    fs::current_path(Root);
    const std::u16string here = fs::current_path().u16string();
    TFakeShell shell;
    TStringList list;
    list.Add(P(u"=d/"));
    list.Add(P(u"=./f"));
    EXPECT_TRUE(ShellDeletePaths(list, true, shell));
    fs::current_path(before);
    const char16_t delimiter = platform::PathDelimiter();
    const std::u16string expected = delimiter == u'\\' ? here + u"\\d" + u'\0' + here + u"\\f" + u'\0'
                                                       : std::u16string(u"d") + u'\0' + u"./f" + u'\0';
    EXPECT_EQ(shell.List, expected + u'\0');
}

// A path that names a whole drive or nothing never reaches the shell; its
// reason shows the path as the caller gave it, less the delimiter it added.
struct TRefusedCase {
    const char* Name;
    std::u16string Path; // as PathListFixture::P reads it
    std::u16string Shown; // likewise
};

class RefusedBeforeTheShell : public PathListFixture, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedBeforeTheShell, WithTheEnginesReason)
{
    for (const bool recycle : { true, false }) {
        TFakeShell shell;
        std::u16string reason;
        EXPECT_FALSE(ShellDeletePath(P(GetParam().Path), recycle, shell, &reason));
        EXPECT_EQ(shell.Calls, 0);
        EXPECT_EQ(reason, u"「" + P(GetParam().Shown) + u"」は削除できません。");
    }
}

TEST_F(PathListFixture, OneRefusedPathRefusesTheWholeList)
{
    TFakeShell shell;
    TStringList list;
    list.Add(P(u"d/"));
    list.Add(P(u"=./"));
    list.Add(P(u"f"));
    std::u16string reason;
    EXPECT_FALSE(ShellDeletePaths(list, true, shell, &reason));
    EXPECT_EQ(shell.Calls, 0);
    EXPECT_EQ(reason, u"「.」は削除できません。");
}

const std::vector<TRefusedCase> WindowsRefusals {
    { "DriveRoot", u"=C:/", u"=C:/" },
    { "DriveRootDot", u"=C:/./", u"=C:/." },
    { "DriveRootUpAgain", u"=C:/Windows/../", u"=C:/Windows/.." },
    { "LongPrefixDriveRoot", u"=//?/C:/", u"=//?/C:/" },
    { "DevicePrefixDriveRoot", u"=//./C:/", u"=//./C:/" },
    { "ShareRoot", u"=//server/share/", u"=//server/share" },
    { "DriveAlone", u"=C:", u"=C:" },
    { "LoneDelimiter", u"=/", u"=/" },
    { "Dot", u"=./", u"=." },
    { "Up", u"=../", u"=.." },
    { "FolderUpAgain", u"=d/../", u"=d/.." },
};

const std::vector<TRefusedCase> PosixRefusals {
    { "Root", u"=/", u"=/" },
    { "RootDot", u"=/./", u"=/." },
    { "RootUpAgain", u"=/tmp/../", u"=/tmp/.." },
    { "Dot", u"=./", u"=." },
    { "Up", u"=../", u"=.." },
    { "FolderUpAgain", u"=d/../", u"=d/.." },
};

INSTANTIATE_TEST_SUITE_P(ThisPlatform, RefusedBeforeTheShell,
    testing::ValuesIn(platform::PathDelimiter() == u'\\' ? WindowsRefusals : PosixRefusals),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
