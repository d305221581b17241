#pragma once

#include <string_view>

// Whether a path names a whole drive or nothing that one deletion could
// take: a root ("/", "\", "C:\"), a share root ("\\server\share"), a
// volume behind "\\?\" or "\\.\", the working folder ("", ".", "C:") or one
// of its parents (".."). Judged on the text alone, after "." and ".." are
// resolved; ".." never climbs above a root. The delimiter picks the
// platform: with '\\' both '\' and '/' separate, drive letters and the
// "\\?\" and "\\.\" prefixes count, and a component of dots and blanks
// beyond "." is read as ".." (the system trims trailing dots and blanks).
bool NamesWholeDriveOrNothing(std::u16string_view path, char16_t delimiter);
