/*
 * Drives one table-driven test of NamesWholeDriveOrNothing. Each row gives a path, the delimiter
 * whose rules apply, and whether the path must be refused as naming a whole drive, a share, a
 * working folder or nothing at all. Backslash rows cover drive, share, device and volume roots in
 * plain and prefixed spellings, the current drive's root, working folders, and named folders that
 * must pass. Slash rows cover the POSIX root and working folder. They also show that backslashes,
 * drive letters and a leading double slash are ordinary names there.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/WholeDriveRule.h"

namespace {

// Name becomes the test-name suffix, Delimiter selects which platform's rules apply, and Refused
// is the expected return value.
struct TRuleCase {
    const char* Name;
    char16_t Delimiter;
    std::u16string Path;
    bool Refused;
};

// Parameterized over TRuleCase rows so every path is reported under its own name.
class WholeDriveRule : public testing::TestWithParam<TRuleCase> {};

TEST_P(WholeDriveRule, RefusesRootsAndTheWorkingFolder)
{
    // A refused path is one for which the function returns true.
    EXPECT_EQ(NamesWholeDriveOrNothing(GetParam().Path, GetParam().Delimiter), GetParam().Refused);
}

// Backslash rows stand for Windows and slash rows for POSIX.
constexpr char16_t Win = u'\\';
constexpr char16_t Posix = u'/';

// In the Windows rows, dot and dot-dot steps are folded and trailing dots and blanks are dropped.
// So C:\... and C:\Windows\.. followed by a blank still name the root, while C:\Data. names a
// folder. C:, C:. and C:.. name the drive's working folder or one above it, so they are refused,
// while C:Data is a folder in it. POSIX keeps the blank in /tmp/. and treats ... as a name.
INSTANTIATE_TEST_SUITE_P(BothPlatforms, WholeDriveRule,
    testing::Values(
        // Windows: drive roots in every spelling.
        TRuleCase { "WinDriveRoot", Win, u"C:\\", true },
        TRuleCase { "WinDriveRootSlash", Win, u"C:/", true },
        TRuleCase { "WinDriveRootLower", Win, u"z:\\", true },
        TRuleCase { "WinDriveRootDot", Win, u"C:\\.", true },
        TRuleCase { "WinDriveRootDotDelimiter", Win, u"C:\\.\\", true },
        TRuleCase { "WinDriveRootUpAgain", Win, u"C:\\Windows\\..", true },
        TRuleCase { "WinDriveRootUpAgainDelimiter", Win, u"C:\\Windows\\..\\", true },
        TRuleCase { "WinDriveRootAboveRoot", Win, u"C:\\..\\..", true },
        TRuleCase { "WinDriveRootTwoDelimiters", Win, u"C:\\\\", true },
        TRuleCase { "WinDriveRootTrailingDots", Win, u"C:\\...", true },
        TRuleCase { "WinDriveRootDotBlank", Win, u"C:\\Windows\\.. ", true },
        TRuleCase { "WinLongPrefixDriveRoot", Win, u"\\\\?\\C:\\", true },
        TRuleCase { "WinLongPrefixDriveAlone", Win, u"\\\\?\\C:", true },
        TRuleCase { "WinDevicePrefixDriveRoot", Win, u"\\\\.\\C:\\", true },
        TRuleCase { "WinDevicePrefixDrive", Win, u"\\\\.\\C:", true },
        TRuleCase { "WinDevicePrefixSlashes", Win, u"//./C:/", true },
        TRuleCase { "WinVolumeGuidRoot", Win, u"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\", true },
        TRuleCase { "WinPhysicalDrive", Win, u"\\\\.\\PhysicalDrive0", true },
        TRuleCase { "WinGlobalRootVolume", Win, u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\", true },
        // Windows: share roots.
        TRuleCase { "WinShareRoot", Win, u"\\\\server\\share", true },
        TRuleCase { "WinShareRootDelimiter", Win, u"\\\\server\\share\\", true },
        TRuleCase { "WinShareRootUpAgain", Win, u"\\\\server\\share\\dir\\..", true },
        TRuleCase { "WinServerAlone", Win, u"\\\\server", true },
        TRuleCase { "WinTwoDelimitersAlone", Win, u"\\\\", true },
        TRuleCase { "WinLongPrefixShareRoot", Win, u"\\\\?\\UNC\\server\\share\\", true },
        TRuleCase { "WinLongPrefixServerAlone", Win, u"\\\\?\\unc\\server", true },
        // Windows: the current drive's root, the working folders, nothing.
        TRuleCase { "WinLoneDelimiter", Win, u"\\", true },
        TRuleCase { "WinLoneSlash", Win, u"/", true },
        TRuleCase { "WinRootUpAgain", Win, u"\\Windows\\..", true },
        TRuleCase { "WinDriveAlone", Win, u"C:", true },
        TRuleCase { "WinDriveDot", Win, u"C:.", true },
        TRuleCase { "WinDriveUp", Win, u"C:..", true },
        TRuleCase { "WinDot", Win, u".", true },
        TRuleCase { "WinDotDelimiter", Win, u".\\", true },
        TRuleCase { "WinUp", Win, u"..", true },
        TRuleCase { "WinUpTwice", Win, u"..\\..\\", true },
        TRuleCase { "WinNameUpAgain", Win, u"Data\\..", true },
        TRuleCase { "WinEmpty", Win, u"", true },
        // Windows: a named folder anywhere is an item.
        TRuleCase { "WinFolder", Win, u"C:\\Data", false },
        TRuleCase { "WinFolderDelimiter", Win, u"C:\\Data\\", false },
        TRuleCase { "WinFolderAfterUp", Win, u"C:\\Windows\\..\\Data", false },
        TRuleCase { "WinDriveRelative", Win, u"C:Data", false },
        TRuleCase { "WinRelative", Win, u"Data", false },
        TRuleCase { "WinRelativeDot", Win, u".\\Data\\", false },
        TRuleCase { "WinSibling", Win, u"..\\Data", false },
        TRuleCase { "WinRooted", Win, u"\\Data", false },
        TRuleCase { "WinTrailingDotName", Win, u"C:\\Data.", false },
        TRuleCase { "WinShareFolder", Win, u"\\\\server\\share\\Data", false },
        TRuleCase { "WinLongPrefixFolder", Win, u"\\\\?\\C:\\Data", false },
        TRuleCase { "WinDevicePrefixFolder", Win, u"\\\\.\\C:\\Data\\", false },
        TRuleCase { "WinLongPrefixShareFolder", Win, u"\\\\?\\UNC\\server\\share\\Data", false },
        TRuleCase { "WinVolumeGuidFolder", Win, u"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\Data", false },
        // POSIX: the root, the working folder and its parents.
        TRuleCase { "PosixRoot", Posix, u"/", true },
        TRuleCase { "PosixRootTwice", Posix, u"//", true },
        TRuleCase { "PosixRootDot", Posix, u"/.", true },
        TRuleCase { "PosixRootUpAgain", Posix, u"/tmp/..", true },
        TRuleCase { "PosixRootUpAgainDelimiter", Posix, u"/tmp/../", true },
        TRuleCase { "PosixAboveRoot", Posix, u"/../..", true },
        TRuleCase { "PosixDot", Posix, u".", true },
        TRuleCase { "PosixDotDelimiter", Posix, u"./", true },
        TRuleCase { "PosixUp", Posix, u"..", true },
        TRuleCase { "PosixNameUpAgain", Posix, u"a/..", true },
        TRuleCase { "PosixEmpty", Posix, u"", true },
        // POSIX: names, including ones that only Windows would read as roots.
        TRuleCase { "PosixFolder", Posix, u"/tmp/a", false },
        TRuleCase { "PosixRelative", Posix, u"a/", false },
        TRuleCase { "PosixSibling", Posix, u"../a", false },
        TRuleCase { "PosixThreeDots", Posix, u"...", false },
        TRuleCase { "PosixDotBlank", Posix, u"/tmp/. ", false },
        TRuleCase { "PosixBackslashIsAName", Posix, u"\\", false },
        TRuleCase { "PosixDriveIsAName", Posix, u"C:", false },
        TRuleCase { "PosixDriveRootIsAName", Posix, u"C:\\", false },
        TRuleCase { "PosixDoubleSlashIsNoShare", Posix, u"//server/share", false }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
