/*
 * Finds the socket of the first unix entry in a D-Bus server address list. Split cuts the list at
 * ';' and each entry's pairs at ','. Unescaped turns each value into bytes, with HexValue and
 * OptionallyEscaped. UnixSocketOfBusAddress checks every entry and pair, and any malformed one
 * turns the whole answer into nullopt, even after a socket was found.
 */
#include "core/BusAddress.h"

#include <vector>

namespace {

// The value of one hex digit in either case, or -1 for any other character, so callers test a
// single sign.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool OptionallyEscaped(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'
        || c == '/' || c == '.' || c == '\\' || c == '*';
}

std::optional<std::string> Unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%') {
            // A '%' needs two more characters: for "ab%4" (size 4) at i = 2, i + 2 is 4, which is
            // past the end, so the value is refused.
            if (i + 2 >= value.size()) {
                return std::nullopt;
            }
            const int high = HexValue(value[i + 1]);
            const int low = HexValue(value[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For "%2F", high is 2 and low is 15, so the byte is 2 * 16 + 15 = 47.
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own ++i then steps past the escape.
            i += 2;
        } else if (OptionallyEscaped(value[i])) {
            out += value[i];
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Every separator yields a part, so empty parts survive: "a;;b" gives "a", "", "b", and "" gives
// one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> UnixSocketOfBusAddress(std::string_view addresses)
{
    std::optional<std::string> socket;
    for (const std::string_view entry : Split(addresses, ';')) {
        // Leading, trailing or doubled ';' leave empty entries, which are passed over rather than
        // refused.
        if (entry.empty()) {
            continue;
        }
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        const std::string_view transport = entry.substr(0, colon);
        const std::string_view pairs = entry.substr(colon + 1);
        std::optional<std::string> found;
        // "unix:" with nothing after the colon has no pairs, and so no socket; Split would
        // otherwise yield one empty pair that fails the '=' test.
        for (const std::string_view pair : pairs.empty() ? std::vector<std::string_view>() : Split(pairs, ',')) {
            const std::size_t equals = pair.find('=');
            // Key and value must both be non-empty: "path=" and "=x" refuse the whole list.
            if (equals == std::string_view::npos || equals == 0 || equals + 1 == pair.size()) {
                return std::nullopt;
            }
            const std::optional<std::string> value = Unescaped(pair.substr(equals + 1));
            if (!value) {
                return std::nullopt;
            }
            const std::string_view key = pair.substr(0, equals);
            // The first path or abstract pair of an entry wins; later pairs are still parsed, so
            // their escapes can still refuse the list.
            if (!found && key == "path") {
                found = *value;
            } else if (!found && key == "abstract") {
                // The NUL is built as a one-character string because a string literal would end at
                // it.
                found = std::string(1, '\0') + *value;
            }
        }
        // The whole list is read: libdbus refuses it for a fault in any entry.
        if (!socket && transport == "unix" && found) {
            // A unix entry without path or abstract, such as "unix:tmpdir=/tmp", sets nothing, so
            // a later unix entry can still supply the socket.
            socket = found;
        }
    }
    return socket;
}
