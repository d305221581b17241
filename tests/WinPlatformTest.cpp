// The Win32 services against a real (or Wine's) file system and loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/FolderTest.h"
#include "platform/ExecutablePath.h"
#include "platform/FileAttributes.h"
#include "platform/FullPath.h"
#include "platform/HelpViewer.h"
#include "platform/PathDelimiter.h"
#include "platform/ShellOpen.h"
#include "platform/StartupShowState.h"
#include "platform/SystemError.h"
#include "platform/WinApi_win32.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the temporary folder, removed again with all it holds.
class WinFolderTest : public testing::Test {
protected:
    // Every test starts from a new temporary folder holding an empty folder named dir and a
    // one-byte file named file.
    void SetUp() override
    {
        // The temporary folder object must test true before its path is used.
        ASSERT_TRUE(FTemp);
        FRoot = FTemp.Path();
        fs::create_directory(FRoot / "dir");
        std::ofstream(FRoot / "file") << "x";
    }

    // Appends a relative path to the test's folder and returns the result in UTF-16.
    std::u16string P(const std::u16string& relative) const { return (FRoot / relative).u16string(); }

    TTempFolder FTemp { "ft-win-" };
    fs::path FRoot;
};

TEST_F(WinFolderTest, FullPathResolvesAsCmdDoes)
{
    const fs::path before = fs::current_path();
    // Relative rows resolve against the working folder, so it is moved into the test's folder
    // first.
    fs::current_path(FRoot);
    const std::u16string root = fs::current_path().u16string(); // as the system spells it
    // The first two characters, such as C:, so that drive-relative rows name the same drive.
    const std::u16string drive = root.substr(0, 2);
    const std::u16string name = fs::current_path().filename().u16string();
    struct TRow {
        std::u16string Path;
        std::optional<std::u16string> Full;
    };
    // Dot steps are removed, a trailing delimiter is kept, and the empty path gives no result.
    const TRow rows[] = {
        { u"dir", root + u"\\dir" },
        { u".\\dir\\", root + u"\\dir\\" },
        { u"..\\" + name + u"\\dir", root + u"\\dir" },
        { drive + u"dir", root + u"\\dir" }, // the drive's working folder is ours
        { drive + u"\\dir\\..", drive + u"\\" },
        { u"C:\\Windows\\.", u"C:\\Windows" },
        { u"\\\\?\\C:\\", u"\\\\?\\C:\\" }, // left as it is: the rule reads it
        { u"", std::nullopt },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(fs::path(row.Path).string());
        EXPECT_EQ(platform::FullPath(row.Path), row.Full);
    }
    // Only EXPECT checks run between the move and here, so a failing row still restores the
    // previous working folder.
    fs::current_path(before);
}

TEST_F(WinFolderTest, OpenerAndRemoverOnFoldersFilesAndMissingPaths)
{
    struct TRow {
        std::u16string Path;
        bool Opener;
        bool Remover;
    };
    // dir with a backslash, a slash or neither counts as a folder for both checks. A file, a
    // missing path at any depth, and a name with characters Windows rejects count for neither.
    const TRow rows[] = {
        { u"dir\\", true, true },
        { u"dir", true, true },
        { u"dir/", true, true },
        { u"file\\", false, false },
        { u"file", false, false },
        { u"missing\\", false, false },
        { u"missing\\deeper\\", false, false },
        { u"bad<name>\\", false, false },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(fs::path(row.Path).string());
        EXPECT_EQ(FolderExistsForOpener(P(row.Path)), row.Opener);
        EXPECT_EQ(FolderExistsForRemover(P(row.Path)), row.Remover);
    }
}

// A lone backslash names the root of the current drive.
TEST_F(WinFolderTest, RootOfTheCurrentDriveIsAFolder)
{
    EXPECT_TRUE(FolderExistsForOpener(u"\\"));
    EXPECT_TRUE(FolderExistsForRemover(u"\\"));
}

TEST_F(WinFolderTest, EmbeddedZeroNamesNothing)
{
    // Cut at the zero, the path would name the existing folder.
    std::u16string path = P(u"dir\\");
    // The zero stays inside the string, followed by a tail that does not exist.
    path += u'\0';
    path += u"gone\\";
    EXPECT_FALSE(FolderExistsForOpener(path));
    EXPECT_FALSE(FolderExistsForRemover(path));
    EXPECT_FALSE(platform::OpensAsFolder(path));
    // The same holds for a file path ending in a zero.
    EXPECT_FALSE(platform::SearchFindsFile(P(u"file") + u'\0'));
}

TEST_F(WinFolderTest, AttributesAndSearches)
{
    const platform::TFileAttributes dir = platform::QueryFileAttributes(P(u"dir"));
    EXPECT_TRUE(dir.Readable);
    EXPECT_TRUE(dir.Directory);
    EXPECT_FALSE(dir.ReparsePoint);
    EXPECT_EQ(dir.Error, platform::TAttributeError::None);

    // Neither missing nor its child deeper exists, and the error is still NotThere.
    const platform::TFileAttributes missing = platform::QueryFileAttributes(P(u"missing\\deeper"));
    EXPECT_FALSE(missing.Readable);
    EXPECT_EQ(missing.Error, platform::TAttributeError::NotThere);

    EXPECT_TRUE(platform::OpensAsFolder(P(u"dir")));
    EXPECT_FALSE(platform::OpensAsFolder(P(u"missing")));

    EXPECT_TRUE(platform::SearchFindsFile(P(u"file")));
    // SearchFindsFile holds only for the file; the folder and the missing path both give false.
    EXPECT_FALSE(platform::SearchFindsFile(P(u"dir")));
    EXPECT_FALSE(platform::SearchFindsFile(P(u"missing")));
}

TEST_F(WinFolderTest, LinkToAGoneFolderCountsForTheRemoverOnly)
{
    fs::create_directory(FRoot / "target");
    const std::u16string link = P(u"link");
    // Making a symbolic link can be refused without the needed privilege, and the test then skips.
    if (!::CreateSymbolicLinkW(platform::AsWide(link),
            platform::AsWide(P(u"target")), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "no symbolic links here (error " << ::GetLastError() << ")";
    }
    // Wine accepts the call without making a link.
    if (!platform::QueryFileAttributes(link).ReparsePoint) {
        GTEST_SKIP() << "the link was not made";
    }
    EXPECT_TRUE(FolderExistsForOpener(link + u"\\"));
    EXPECT_TRUE(FolderExistsForRemover(link + u"\\"));
    // With the target gone, the opener no longer sees a folder, while the remover still finds the
    // link itself.
    fs::remove(FRoot / "target");
    EXPECT_FALSE(FolderExistsForOpener(link + u"\\"));
    EXPECT_TRUE(FolderExistsForRemover(link + u"\\"));
    ::RemoveDirectoryW(platform::AsWide(link));
}

TEST(WinPlatform, ExecutablePathIsTheFullPathOfThisProgram)
{
    const std::u16string path = platform::ExecutablePath();
    // The name of this test program as built.
    const std::u16string name = u"ft_core_tests.exe";
    ASSERT_GT(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
    // A backslash must precede the name, so the path ends in exactly that file name rather than a
    // longer one ending with it.
    EXPECT_EQ(path[path.size() - name.size() - 1], u'\\');
    EXPECT_TRUE(fs::path(path).is_absolute());
}

TEST(WinPlatform, PathDelimiterIsTheBackslash) { EXPECT_EQ(platform::PathDelimiter(), u'\\'); }

TEST(WinPlatform, SystemErrorTexts)
{
    EXPECT_FALSE(platform::SystemErrorText(ERROR_FILE_NOT_FOUND).empty());
    // Different errors must give different texts.
    EXPECT_NE(platform::SystemErrorText(ERROR_ACCESS_DENIED), platform::SystemErrorText(ERROR_FILE_NOT_FOUND));
    // No text in the system table: nothing to show, and nothing leaked.
    EXPECT_TRUE(platform::SystemErrorText(0x2000FFFFu).empty());

    ::SetLastError(ERROR_INVALID_NAME);
    // Reads back the value just set by SetLastError.
    EXPECT_EQ(platform::LastSystemError(), static_cast<std::uint32_t>(ERROR_INVALID_NAME));
}

// Windows itself answers some failures below with boxes of its own that no
// test can close; Wine reports them only to the caller.
bool RunningUnderWine()
{
    // Wine's ntdll exports wine_get_version and Windows' does not, so finding the export tells the
    // two apart.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

TEST(WinPlatform, RefusedShellOpenReportsTheSystemError)
{
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "the shell would show its own error box";
    }
    // The path lies on a drive assumed absent. The result is the system error, which must be
    // nonzero and have a text.
    const std::uint32_t lastError = platform::ShellOpenFolder(u"Q:\\ft-never-there\\really-not\\");
    EXPECT_NE(lastError, 0u);
    EXPECT_FALSE(platform::SystemErrorText(lastError).empty());
}

TEST(WinPlatform, HelpForAMissingFileComesBackAndClosesAll)
{
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "the viewer would show its own error box";
    }
    // Closing before and after, and showing a missing file twice, must each return; the test
    // checks nothing beyond that.
    platform::HelpCloseAll();
    platform::HelpDisplayContents(u"Q:\\ft-never-there\\help.chm");
    platform::HelpDisplayContents(u"Q:\\ft-never-there\\help.chm");
    platform::HelpCloseAll();
}

// The show command reaches the program through its start-up information, so
// each row starts this program again with one, running only the probe below.
constexpr char ProbeVariable[] = "FT_EXPECTED_SHOW_STATE";
// Wide spelling of the same name for SetEnvironmentVariableW; the child reads it with getenv.
constexpr wchar_t ProbeVariableWide[] = L"FT_EXPECTED_SHOW_STATE";

struct TShowRow {
    const char* Name;
    bool UseShowWindow;
    // Goes into wShowWindow, which counts only when UseShowWindow adds STARTF_USESHOWWINDOW.
    WORD Show;
    platform::TShowState Expected;
};

class StartupShowStateTest : public testing::TestWithParam<TShowRow> {};

TEST_P(StartupShowStateTest, FollowsTheShowCommand)
{
    const TShowRow& row = GetParam();
    // The child compares its show state, as an integer, with this text.
    const std::wstring expected = std::to_wstring(static_cast<int>(row.Expected));
    // Set in this process so the child inherits it; it is removed again right after the start.
    ASSERT_TRUE(::SetEnvironmentVariableW(ProbeVariableWide, expected.c_str()));

    // Starts this test program again, running only the probe suite.
    std::wstring command = L"\"" + fs::path(platform::ExecutablePath()).wstring()
        + L"\" --gtest_filter=StartupShowStateProbe.* --gtest_brief=1";
    // The probe's own report would only clutter this program's output.
    SECURITY_ATTRIBUTES inherited { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    // Opened inheritable so the child can use it for all three standard handles.
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &inherited, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | (row.UseShowWindow ? STARTF_USESHOWWINDOW : 0);
    startup.wShowWindow = row.Show;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process {};
    // Handle inheritance is on, as STARTF_USESTDHANDLES needs for the NUL handle; the environment
    // and working folder are inherited too.
    const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
        nullptr, &startup, &process);
    ::CloseHandle(nul);
    ::SetEnvironmentVariableW(ProbeVariableWide, nullptr);
    ASSERT_TRUE(started) << ::GetLastError();
    ::CloseHandle(process.hThread);
    // Waits up to 60 seconds for the child to end.
    const DWORD waited = ::WaitForSingleObject(process.hProcess, 60000);
    // Preset to 1, so a failed GetExitCodeProcess counts as a failure.
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    // Exit code 0 means the probe's expectation held in the child.
    EXPECT_EQ(exitCode, 0u);
}

// Without STARTF_USESHOWWINDOW the maximized value is ignored, so Normal is expected. The three
// minimize commands give Minimized, and showing without activating stays Normal.
INSTANTIATE_TEST_SUITE_P(Rows, StartupShowStateTest,
    testing::Values(TShowRow { "NoShowCommand", false, SW_SHOWMAXIMIZED, platform::TShowState::Normal },
        TShowRow { "Normal", true, SW_SHOWNORMAL, platform::TShowState::Normal },
        TShowRow { "Maximized", true, SW_SHOWMAXIMIZED, platform::TShowState::Maximized },
        TShowRow { "MinimizedNotActivated", true, SW_SHOWMINNOACTIVE, platform::TShowState::Minimized },
        TShowRow { "Minimize", true, SW_MINIMIZE, platform::TShowState::Minimized },
        TShowRow { "Minimized", true, SW_SHOWMINIMIZED, platform::TShowState::Minimized },
        TShowRow { "NotActivated", true, SW_SHOWNOACTIVATE, platform::TShowState::Normal }),
    [](const testing::TestParamInfo<TShowRow>& info) { return std::string(info.param.Name); });

// Runs only inside the program started above.
TEST(StartupShowStateProbe, MatchesTheExpectation)
{
    const char* expected = std::getenv(ProbeVariable);
    // The variable is set only in a child started by FollowsTheShowCommand, so in a normal run the
    // probe skips.
    if (!expected) {
        GTEST_SKIP() << "started by the show-state test only";
    }
    // Compares the state, as an integer, with the value the parent wrote.
    EXPECT_EQ(static_cast<int>(platform::StartupShowState()), std::atoi(expected));
}

} // namespace
