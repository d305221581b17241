#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileutil/Tfileutility.h"
#include "platform/ShellFileOperation.h"

// A shell that deletes nothing: it records what reached it (the members of
// the request, and the list up to and including its first pair of NULs) and
// answers with Result.
class TFakeShell final : public TShell {
public:
    explicit TFakeShell(int result = 0) : Result(result) {}

    int FileOperation(platform::TFileOperationRequest& request) override
    {
        ++Calls;
        request.AnyOperationsAborted = Aborts;
        Owner = request.Owner;
        Function = request.Function;
        Flags = request.Flags;
        ToIsNull = request.To == nullptr;
        TitleIsNull = request.ProgressTitle == nullptr;
        List.clear();
        for (std::size_t i = 0;; ++i) {
            List += request.From[i];
            if (request.From[i] == u'\0' && request.From[i + 1] == u'\0') {
                List += u'\0';
                break;
            }
        }
        return Result;
    }

    int Result;
    int Calls = 0;
    platform::TWindowHandle Owner = 0;
    std::uint32_t Function = 0;
    std::uint16_t Flags = 0;
    bool ToIsNull = false;
    bool TitleIsNull = false;
    std::u16string List;
    bool Aborts = false; // written back, as the shell does when the user declined
};
