/*
 * Carries out delete requests on POSIX. The NUL-separated source list is split into paths, and
 * each path is converted to its exact bytes and split into parent and name. It is then moved to
 * the trash when undo is allowed, or removed permanently otherwise. A failure becomes a message
 * built from its refusal reason, or else from the system error text, and is shown through the
 * registered UI unless error UI is suppressed. The first nonzero code becomes the result, and a
 * cancel ends the list. With a UI, simple progress and no silence, the work runs under the UI's
 * progress display; otherwise it runs inline.
 */
#include "platform/ShellFileOperation.h"

#include <atomic>
#include <cerrno>
#include <vector>

#include "core/MessageText.h"
#include "core/Utf.h"
#include "platform/ShellFileOperation_posix.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

// Set and read through the atomic from any thread; null means no UI is registered, so neither
// progress nor error dialogs are shown.
std::atomic<TFileOperationUi*> RegisteredUi { nullptr };

// The paths of a NUL-separated list; an empty entry ends it.
std::vector<std::u16string> ParsePathList(const char16_t* list)
{
    std::vector<std::u16string> paths;
    // Each path's length plus its terminator moves the cursor on: for u"a\0bc\0\0" the loop takes
    // "a", then "bc", then stops at the empty entry. A null list gives no paths.
    while (list && *list) {
        std::u16string path(list);
        list += path.size() + 1;
        paths.push_back(std::move(path));
    }
    return paths;
}

std::u16string Fill(std::u16string pattern, const std::u16string& path, const std::u16string& reason)
{
    for (const auto& [key, value] : { std::pair { u"%1", path }, std::pair { u"%2", reason } }) {
        // Only the first occurrence of each placeholder is replaced, %1 before %2; a pattern
        // without one keeps its text as it is.
        const auto at = pattern.find(key);
        if (at != std::u16string::npos) {
            pattern.replace(at, 2, value);
        }
    }
    return pattern;
}

std::u16string RefusalText(posix::TRefusal refusal)
{
    // Each refusal has a fixed message; None gives an empty text, which makes FailureText fall
    // back to the system error.
    switch (refusal) {
    case posix::TRefusal::Mounted:
        return u"別のファイルシステムがマウントされている場所です。";
    case posix::TRefusal::MountBelow:
        return u"中に別のファイルシステムがマウントされています。";
    case posix::TRefusal::MountedElsewhere:
        return u"このフォルダーまたはその中のフォルダーが、別の場所にもマウントされています。";
    case posix::TRefusal::OtherDevice:
        return u"別のファイルシステム（btrfs のサブボリュームなど）が始まる場所です。";
    case posix::TRefusal::TrashOnOtherDevice:
        return u"このマウントのゴミ箱とは別のサブボリュームにあります。";
    case posix::TRefusal::NoRename:
        return u"このファイルシステムでは、名前の変更でゴミ箱に移動できません（overlayfs "
               u"の下の層にあるフォルダーなど）。";
    case posix::TRefusal::TrashFolder:
        return u"ゴミ箱のフォルダーそのものです。";
    case posix::TRefusal::InsideTrash:
        return u"ゴミ箱の中にあります。";
    case posix::TRefusal::None:
        break;
    }
    return {};
}

std::u16string FailureText(bool trash, const posix::TItemFailure& failure)
{
    std::u16string reason = RefusalText(failure.Refusal);
    if (reason.empty()) {
        reason = TrimSystemErrorText(SystemErrorText(static_cast<std::uint32_t>(failure.Error)));
    }
    return Fill(trash ? u"「%1」をゴミ箱に移動できませんでした。\n%2" : u"「%1」を削除できませんでした。\n%2",
        PathDisplayText(PathBytesToText(failure.Path)), reason);
}

} // namespace

namespace posix {

// A lone "/" is kept: "a//" becomes "a", while "/" stays "/".
std::string TrimTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string ParentOf(const std::string& path)
{
    // A name without a slash lies in the working directory, and one directly under the root has
    // "/" as its parent: "/x" gives "/", "a/b" gives "a".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<TItemPath> SplitItemPath(std::string path)
{
    // The root, an empty path and the names "." and ".." are refused, because none of them is an
    // entry that can be removed from a parent; "dir/sub/" gives parent "dir" and name "sub".
    path = TrimTrailingSlashes(std::move(path));
    if (path.empty() || path == "/") {
        return std::nullopt;
    }
    const auto slash = path.rfind('/');
    TItemPath item { ParentOf(path), slash == std::string::npos ? path : path.substr(slash + 1) };
    if (item.Name == "." || item.Name == "..") {
        return std::nullopt;
    }
    return item;
}

int Fail(TItemFailure& failure, const std::string& path, int error, TRefusal refusal)
{
    // A zero error is stored as EIO, so a recorded failure never reads as success; the stored code
    // is returned.
    failure = { path, error != 0 ? error : EIO, refusal };
    return failure.Error;
}

} // namespace posix

void SetFileOperationUi(TFileOperationUi* ui) noexcept { RegisteredUi.store(ui); }

TFileOperationUi* FileOperationUi() noexcept { return RegisteredUi.load(); }

int RunFileOperation(TFileOperationRequest& request)
{
    // Reset first, so a rejected request also reports that nothing was aborted.
    request.AnyOperationsAborted = false;
    if (request.Function != FoDelete) {
        return EINVAL;
    }
    const std::vector<std::u16string> paths = ParsePathList(request.From);
    if (paths.empty()) {
        return EINVAL;
    }
    const bool trash = (request.Flags & FofAllowUndo) != 0;
    const bool silent = (request.Flags & FofSilent) != 0;
    TFileOperationUi* ui = FileOperationUi();
    // Errors are shown only when a UI is registered and the caller did not ask for no error UI.
    const bool showErrors = ui && (request.Flags & FofNoErrorUi) == 0;

    int result = 0;
    auto work = [&](const TCancelToken& cancel, TProgressCount& progress) {
        for (const std::u16string& path : paths) {
            if (cancel.Cancelled()) {
                request.AnyOperationsAborted = true;
                result = ECANCELED;
                return;
            }
            // The exact bytes of the name; a text that names none is refused.
            const std::optional<std::string> native = PathTextToBytes(path);
            // A path with no byte form gives an empty display text and no item, so it falls to the
            // EINVAL branch below.
            const std::string display = posix::TrimTrailingSlashes(native.value_or(std::string()));
            posix::TItemFailure failure;
            int code = 0;
            std::u16string text;
            if (const auto item = native ? posix::SplitItemPath(*native) : std::nullopt) {
                if (trash) {
                    code = posix::TrashItem(display, *item, failure);
                    // TrashItem moves one item, so one unit of progress is added here; RemoveItem
                    // adds its own counts.
                    if (code == 0) {
                        progress.Add(1);
                    }
                } else {
                    code = posix::RemoveItem(display, *item, cancel, progress, failure);
                }
                // A cancel seen inside a removal stops the whole list, just like a cancel seen
                // between items.
                if (code == ECANCELED) {
                    request.AnyOperationsAborted = true;
                    result = ECANCELED;
                    return;
                }
                if (code != 0) {
                    text = FailureText(trash, failure);
                }
            } else {
                code = EINVAL;
                text = Fill(u"「%1」は削除できません。", PathDisplayText(path), {});
            }
            if (code != 0) {
                // Only the first failure's code is returned; later failures are still shown.
                if (result == 0) {
                    result = code;
                }
                if (showErrors) {
                    ui->ShowError(request.Owner, text);
                }
            }
        }
    };

    if (ui && (request.Flags & FofSimpleProgress) && !silent) {
        const std::u16string title = request.ProgressTitle ? std::u16string(request.ProgressTitle)
            : trash ? u"ゴミ箱に移動しています" : u"削除しています";
        ui->RunWithProgress(request.Owner, title, work);
    } else {
        // Without the progress UI the work runs on this thread, with a default token and a counter
        // that nothing displays.
        const TCancelToken never;
        TProgressCount unseen;
        work(never, unseen);
    }
    return result;
}

} // namespace platform
