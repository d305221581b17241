/*
 * Turns error codes into text for the user: the program's own opener codes get fixed messages,
 * with their low byte as the number, and every other code goes to strerror_l under a locale built
 * from the user's environment.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>

#include "core/Utf.h"

namespace platform {

std::uint32_t LastSystemError() noexcept { return static_cast<std::uint32_t>(errno); }

std::u16string SystemErrorText(std::uint32_t code)
{
    if (code & OwnErrorBit) {
        const std::u16string number = Utf8ToUtf16(std::to_string(code & 0xffu));
        // Without this check OpenerMissingError (low byte 0, bit 0x100 clear) would fall through
        // to the exit-code text and show 0.
        if (code == OpenerMissingError) {
            return u"ファイルマネージャーを呼び出せません（xdg-open が見つかりません）";
        }
        if (code & 0x100u) {
            return u"ファイルマネージャーでフォルダーを開けませんでした（xdg-open がシグナル " + number + u" で終了）";
        }
        return u"ファイルマネージャーでフォルダーを開けませんでした（xdg-open の終了コード " + number + u"）";
    }
    // The user's locale, not whatever the process happens to have set.
    locale_t user = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    // When the environment names no usable locale, the C locale is used so strerror_l still gets
    // one.
    if (user == static_cast<locale_t>(0)) {
        user = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }
    std::u16string text = Utf8ToUtf16(::strerror_l(static_cast<int>(code), user));
    ::freelocale(user);
    return text;
}

} // namespace platform
