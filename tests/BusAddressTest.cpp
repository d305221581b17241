/*
 * Table-driven checks of UnixSocketOfBusAddress, where each case pairs a bus address string with
 * the socket it must yield, or with none. The single parameterized test compares the function's
 * result with the expected optional. The instantiation names every generated test after its case's
 * Name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/BusAddress.h"

namespace {

// One row of the table. Socket is std::nullopt where nothing may come back, as for a string with a
// malformed escape in any of its entries.
struct TBusAddressCase {
    const char* Name;
    std::string Addresses;
    std::optional<std::string> Socket;
};

// gtest finds this through argument-dependent lookup, so failure messages show the case name
// instead of the struct's raw bytes.
void PrintTo(const TBusAddressCase& c, std::ostream* os) { *os << c.Name; }

class BusAddress : public testing::TestWithParam<TBusAddressCase> {};

TEST_P(BusAddress, FirstUnixSocketOrNone)
{
    EXPECT_EQ(UnixSocketOfBusAddress(GetParam().Addresses), GetParam().Socket);
}

// A one-character string holding a NUL byte. The abstract case expects it in front of the name,
// and an empty literal could not express it.
const std::string Abstract(1, '\0');

// Strings with embedded NULs are built with explicit lengths, because a plain literal would stop
// at the first NUL. The lambda turns each Name into the test's name, so Names must be unique and
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Table, BusAddress,
    testing::Values(
        TBusAddressCase { "Path", "unix:path=/run/user/1000/bus", "/run/user/1000/bus" },
        TBusAddressCase { "PathWithGuid", "unix:path=/tmp/b,guid=0123abcd", "/tmp/b" },
        TBusAddressCase { "GuidFirst", "unix:guid=0123abcd,path=/tmp/b", "/tmp/b" },
        TBusAddressCase { "AbstractGetsLeadingNul", "unix:abstract=/tmp/dbus-x", Abstract + "/tmp/dbus-x" },
        TBusAddressCase { "FirstOfTwoKeysCounts", "unix:path=/a,abstract=b", "/a" },
        TBusAddressCase { "EscapedBlankAndPercent", "unix:path=/tmp/a%20b%25c", "/tmp/a b%c" },
        TBusAddressCase { "UpperCaseHex", "unix:path=/tmp/%E3%81%82", "/tmp/\xE3\x81\x82" },
        TBusAddressCase { "EscapedNulKeptAsByte", "unix:path=/tmp/a%00", std::string("/tmp/a\0", 7) },
        TBusAddressCase { "TcpFirstThenUnix", "tcp:host=localhost,port=1;unix:path=/tmp/b", "/tmp/b" },
        TBusAddressCase { "FirstUnixOfTwo", "unix:path=/first;unix:path=/second", "/first" },
        TBusAddressCase { "EmptyEntriesIgnored", ";;unix:path=/tmp/b;", "/tmp/b" },
        TBusAddressCase { "OnlyTcp", "tcp:host=localhost,port=1", std::nullopt },
        TBusAddressCase { "UnixWithoutSocket", "unix:tmpdir=/tmp", std::nullopt },
        TBusAddressCase { "Disabled", "disabled:", std::nullopt },
        TBusAddressCase { "Empty", "", std::nullopt },
        TBusAddressCase { "BadHexRefusesAll", "unix:path=/tmp/%zz", std::nullopt },
        TBusAddressCase { "BadHexLaterRefusesAll", "unix:path=/a;unix:path=/b%g1", std::nullopt },
        TBusAddressCase { "ShortEscape", "unix:path=/tmp/%4", std::nullopt },
        TBusAddressCase { "PercentAtEnd", "unix:path=/tmp/%", std::nullopt },
        TBusAddressCase { "UnescapedBlank", "unix:path=/tmp/a b", std::nullopt },
        TBusAddressCase { "PairWithoutEquals", "unix:path", std::nullopt },
        TBusAddressCase { "EmptyValue", "unix:path=", std::nullopt },
        TBusAddressCase { "NoTransport", "/run/user/1000/bus", std::nullopt }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
