#include "fileutil/Tfileutility.h"

#include <algorithm>
#include <atomic>

#include "core/PathRules.h"
#include "core/TStringList.h"
#include "core/Utf.h"
#include "core/WholeDriveRule.h"
#include "platform/FileAttributes.h"
#include "platform/FullPath.h"
#include "platform/PathDelimiter.h"
#include "platform/ShellFileOperation.h"

namespace {

std::atomic<platform::TWindowHandle> OwnerWindow { 0 };

class TSystemShell final : public TShell {
public:
    int FileOperation(platform::TFileOperationRequest& request) override
    {
        return platform::RunFileOperation(request);
    }
};

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// "X:\" or "X:/" on Windows; "/", "//" ... on POSIX.
bool NamesRoot(const std::u16string& path, char16_t delimiter)
{
    if (delimiter == u'\\') {
        return path.size() == 3 && IsDriveLetter(path[0]) && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    }
    return !path.empty() && std::all_of(path.begin(), path.end(), [=](char16_t c) { return c == delimiter; });
}

bool DirectoryTestPasses(const platform::TFileAttributes& attributes)
{
    return attributes.Readable && attributes.Directory;
}

bool FileTestPasses(const std::u16string& path, const platform::TFileAttributes& attributes)
{
    if (attributes.Readable) {
        return !attributes.Directory;
    }
    // Locked or shared files whose attributes cannot be read still count.
    return attributes.Error != platform::TAttributeError::NotThere && platform::SearchFindsFile(path);
}

// The path as the user gave it: the one delimiter a caller appends is cut,
// unless that would change what the text names ("\\", "C:\\", "/").
std::u16string ShownPath(const std::u16string& path, char16_t delimiter)
{
    std::u16string shown = path;
    if (shown.size() > 1 && shown.back() == delimiter && shown[shown.size() - 2] != u':') {
        shown.pop_back();
    }
    return PathDisplayText(shown);
}

// Why the request must not reach the shell, if it must not: the same words
// the POSIX engine uses for "/", "." and "..".
std::optional<std::u16string> Refusal(const std::u16string& path, char16_t delimiter)
{
    if (NamesNothing(path)) {
        return std::nullopt; // dropped by the list builder
    }
    const std::optional<std::u16string> full = platform::FullPath(path);
    if (!NamesWholeDriveOrNothing(path, delimiter) && full && !NamesWholeDriveOrNothing(*full, delimiter)) {
        return std::nullopt;
    }
    std::u16string text = u"「%1」は削除できません。";
    text.replace(text.find(u"%1"), 2, ShownPath(path, delimiter));
    return text;
}

void Tell(std::u16string* reason, std::u16string text)
{
    if (reason) {
        *reason = std::move(text);
    }
}

} // namespace

TShell& SystemShell()
{
    static TSystemShell shell;
    return shell;
}

void SetApplicationWindow(platform::TWindowHandle window) noexcept { OwnerWindow.store(window); }

platform::TWindowHandle ApplicationWindow() noexcept { return OwnerWindow.load(); }

std::uint16_t DeleteRequestFlags(bool recycle) noexcept
{
    using namespace platform;
    return recycle ? FofSimpleProgress | FofAllowUndo | FofNoConfirmation | FofWantNukeWarning
                   : FofSimpleProgress | FofNoConfirmation;
}

std::optional<std::u16string> FolderListEntry(std::u16string path, char16_t delimiter)
{
    if (NamesRoot(path, delimiter) && delimiter == u'\\') {
        return std::nullopt;
    }
    path = ExcludeTrailingDelimiter(std::move(path), delimiter);
    if (NamesRoot(path, delimiter)) {
        return std::nullopt;
    }
    return path;
}

bool ShellDeletePath(const std::u16string& path, bool recycle, TShell& shell, std::u16string* reason)
{
    const auto list = std::make_unique<TStringList>();
    list->Add(path);
    return ShellDeletePaths(*list, recycle, shell, reason);
}

bool ShellDeletePaths(const TStringList& paths, bool recycle, TShell& shell, std::u16string* reason)
{
    return ShellDeletePathVector(StringListToVector(paths), recycle, shell, reason);
}

std::vector<std::u16string> StringListToVector(const TStringList& list)
{
    std::vector<std::u16string> paths;
    paths.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        paths.push_back(list[i]);
    }
    return paths;
}

std::unique_ptr<char16_t[]> BuildPathListBuffer(const std::vector<std::u16string>& paths, int& n)
{
    const char16_t delimiter = platform::PathDelimiter();
    std::vector<std::u16string> kept;
    std::size_t units = 0;
    for (const std::u16string& path : paths) {
        if (NamesNothing(path)) {
            continue; // one path must never become two
        }
        const platform::TFileAttributes attributes = platform::QueryFileAttributes(path);
        std::optional<std::u16string> entry;
        if (DirectoryTestPasses(attributes)) {
            entry = FolderListEntry(path, delimiter);
        } else if (FileTestPasses(path, attributes)) {
            entry = path;
        }
        // The shell recycles only what it is given by its full path. An
        // empty entry (from a lone delimiter) stays empty: it names nothing.
        if (entry && !entry->empty()) {
            entry = platform::FullPath(*entry);
            if (entry && NamesWholeDriveOrNothing(*entry, delimiter)) {
                entry.reset();
            }
        }
        if (entry) {
            units += entry->size() + 1;
            kept.push_back(std::move(*entry));
        }
    }
    auto buffer = std::make_unique<char16_t[]>(units);
    char16_t* out = buffer.get();
    for (const std::u16string& entry : kept) {
        out = std::copy(entry.begin(), entry.end(), out);
        *out++ = u'\0';
    }
    n = static_cast<int>(units);
    return buffer;
}

bool ShellDeletePathVector(std::vector<std::u16string> paths, bool recycle, TShell& shell, std::u16string* reason)
{
    Tell(reason, {});
    // One path that names a drive refuses the whole request: nothing of it
    // is deleted.
    for (const std::u16string& path : paths) {
        if (std::optional<std::u16string> refusal = Refusal(path, platform::PathDelimiter())) {
            Tell(reason, std::move(*refusal));
            return false;
        }
    }
    int n = 0;
    std::unique_ptr<char16_t[]> list;
    {
        const std::unique_ptr<char16_t[]> built = BuildPathListBuffer(paths, n);
        // Value-initialised: the NUL at index n ends the list, and the unit
        // after it is NUL as well, so even an empty list is doubly terminated.
        list = std::make_unique<char16_t[]>(static_cast<std::size_t>(n) + 2);
        std::copy_n(built.get(), n, list.get());
    }
    if (std::all_of(list.get(), list.get() + n, [](char16_t c) { return c == u'\0'; })) {
        // An empty list would be an empty request, which the shell may
        // answer with success.
        Tell(reason, u"削除するものが見つかりませんでした。");
        return false;
    }
    platform::TFileOperationRequest request;
    request.Owner = ApplicationWindow();
    request.Function = platform::FoDelete;
    request.From = list.get();
    request.To = nullptr;
    request.Flags = DeleteRequestFlags(recycle);
    request.ProgressTitle = nullptr;
    const int result = shell.FileOperation(request);
    list.reset();
    paths = {};
    // Declining the question before a permanent deletion, or cancelling the
    // progress window, may still return 0.
    if (request.AnyOperationsAborted) {
        Tell(reason, u"削除は中止されました。");
        return false;
    }
    return result == 0;
}
