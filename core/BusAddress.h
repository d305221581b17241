#pragma once

#include <optional>
#include <string>
#include <string_view>

// The socket that a D-Bus client would reach first through a server address
// list ("transport:key=value,...;..."): of the first unix: address, its
// "path=" (a file) or its "abstract=" name, returned with a leading '\0'.
// Other transports are not reached. Values are unescaped: "%" and two hex
// digits is one byte, and only [-0-9A-Za-z_/.\*] may stand unescaped. A list
// that libdbus would refuse whole (a bad escape, a pair without '=', an
// entry without a transport) names no socket: libdbus then fails at once by
// itself.
std::optional<std::string> UnixSocketOfBusAddress(std::string_view addresses);
