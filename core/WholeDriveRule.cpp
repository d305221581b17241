/*
 * Decides, from the text of a path alone, whether it reaches nothing below a root or the working
 * folder. Components splits at separators and drops empty pieces, StepOf classifies each piece,
 * and NothingBelow tracks depth, which never drops below zero. On Windows,
 * WindowsWholeDriveOrNothing first takes off the prefix that names a root (drive, share or device
 * volume), and RootBelowNothing requires that root's own components to be plain names before
 * counting what lies below.
 */
#include "core/WholeDriveRule.h"

#include <cstddef>
#include <vector>

namespace {

bool IsSeparator(char16_t c, bool windows)
{
    return c == u'/' || (windows && c == u'\\');
}

bool IsDriveLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool StartsWithDrive(std::u16string_view text)
{
    return text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':';
}

// ASCII-only upper-casing, which is enough for the fixed words "UNC" and "GLOBALROOT".
char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::u16string_view> Components(std::u16string_view text, bool windows)
{
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    // i runs one past the end so the last piece is pushed; doubled or trailing separators yield
    // nothing: "/a//b/" gives "a", "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSeparator(text[i], windows)) {
            if (i > start) {
                parts.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

enum class TStep { Stay, Up, Down };

TStep StepOf(std::u16string_view part, bool windows)
{
    if (part == u".") {
        return TStep::Stay;
    }
    if (part == u"..") {
        return TStep::Up;
    }
    // "...", ". ", ".. ": Windows trims such a name away; climbing is the
    // reading that refuses the most.
    if (windows && part.find_first_not_of(u". ") == std::u16string_view::npos) {
        return TStep::Up;
    }
    return TStep::Down;
}

// True when nothing below the starting point is left once "." and ".."
// are resolved; ".." at the starting point stays there.
bool NothingBelow(const std::vector<std::u16string_view>& parts, std::size_t from, bool windows)
{
    std::size_t depth = 0;
    for (std::size_t i = from; i < parts.size(); ++i) {
        switch (StepOf(parts[i], windows)) {
        case TStep::Stay:
            break;
        case TStep::Up:
            // Depth never drops below zero: "a/../../b" ends at depth 1 (it names b), while
            // "../.." ends at 0.
            depth -= depth > 0 ? 1 : 0;
            break;
        case TStep::Down:
            ++depth;
            break;
        }
    }
    return depth == 0;
}

// The first `count` components name the root itself: each must be a plain name.
bool RootBelowNothing(std::u16string_view rest, std::size_t count)
{
    const std::vector<std::u16string_view> parts = Components(rest, true);
    if (parts.size() < count) {
        // Too few components for the root, such as "\\server" with no share, is treated as naming
        // nothing.
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A "." or ".." where the root's own name belongs cannot name that root, so the path is
        // refused.
        if (StepOf(parts[i], true) != TStep::Down) {
            return true;
        }
    }
    return NothingBelow(parts, count, true);
}

bool WindowsWholeDriveOrNothing(std::u16string_view path)
{
    if (path.size() >= 2 && IsSeparator(path[0], true) && IsSeparator(path[1], true)) {
        // Covers "\\?\" and "\\.\", with '/' accepted wherever '\' is.
        const bool device = path.size() >= 4 && (path[2] == u'?' || path[2] == u'.') && IsSeparator(path[3], true);
        if (!device) {
            return RootBelowNothing(path.substr(2), 2); // \\server\share
        }
        std::u16string_view rest = path.substr(4);
        if (StartsWithDrive(rest)) {
            // "\\?\C:\x" leaves "\x" after the drive, one component deep, so the answer is false.
            return NothingBelow(Components(rest.substr(2), true), 0, true);
        }
        const std::vector<std::u16string_view> parts = Components(rest, true);
        if (!parts.empty() && SameIgnoringCase(parts[0], u"UNC")) {
            // substr(3) drops "UNC" and leaves "\server\share", whose two components are the
            // share's root.
            return RootBelowNothing(rest.substr(3), 2);
        }
        if (!parts.empty() && SameIgnoringCase(parts[0], u"GLOBALROOT")) {
            return RootBelowNothing(rest, 3); // GLOBALROOT\Device\HarddiskVolume1
        }
        return RootBelowNothing(rest, 1); // Volume{...}, PhysicalDrive0
    }
    if (StartsWithDrive(path)) {
        // "C:\" is the drive's root, "C:" its working folder: both need a name below.
        return NothingBelow(Components(path.substr(2), true), 0, true);
    }
    // "\", "" and "." have no component left below their start, so they count.
    return NothingBelow(Components(path, true), 0, true);
}

} // namespace

bool NamesWholeDriveOrNothing(std::u16string_view path, char16_t delimiter)
{
    if (delimiter == u'\\') {
        return WindowsWholeDriveOrNothing(path);
    }
    // On POSIX only '/' separates and dots are never reread: "/..." names an entry, so the answer
    // is false.
    return NothingBelow(Components(path, false), 0, false);
}
