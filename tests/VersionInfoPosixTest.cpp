/*
 * Tests the version-information functions on ELF programs. BlockOf reads a program's version block
 * through VersionInfoSize and VersionInfoRead, and MakeElf wraps a reference block, taken from the
 * FT_PROBE_TERVANO program, in a minimal ELF image. The fixtures write such images to a temporary
 * folder and read them back. Parameterized tables damage either the ELF layout or the block
 * itself, and expect the size, read, query and QvAppInfo paths to fail without stepping outside
 * the data. A last suite compares the blocks embedded in the probe programs with the RT_VERSION
 * resource that windres compiled from the same script.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/QvAppInfo.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "platform/VersionInfo.h"
#include "tests/SkipOrFail.h"
#include "tests/TempFolder.h"

#ifndef FT_WINDRES_TERVANO
// Without the build's paths to windres output, both resource paths are empty strings, which
// VersionWindres reads as windres not being installed.
#define FT_WINDRES_TERVANO ""
#define FT_WINDRES_QUISTEL ""
#endif

namespace {

using TBytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// VersionResource then treats as holding no version resource.
TBytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so a shorter mutilated image written under the same name leaves no tail of the
// previous one behind.
void WriteFile(const std::string& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sizes the buffer by VersionInfoSize and fills it with VersionInfoRead at handle 0. It returns an
// empty vector when the size is zero or the read fails, so callers either compare against the
// reference block or test for emptiness; the handle is only an output and is not used.
TBytes BlockOf(const std::string& path)
{
    const std::u16string file = Utf8ToUtf16(path);
    std::uint32_t handle = 0;
    TBytes block(platform::VersionInfoSize(file, handle));
    if (block.empty() || !platform::VersionInfoRead(file, 0, static_cast<std::uint32_t>(block.size()), block.data())) {
        block.clear();
    }
    return block;
}

// A minimal ELF file: null section, ".shstrtab", ".ft_version" holding the
// block, then the section table. Offsets are kept for the mutilations.
struct TElf {
    // The whole file image; every offset below indexes into it.
    TBytes Bytes;
    bool Is64 = true;
    bool BigEndian = false;
    // Start of the section-name string table, right after the ELF header.
    std::size_t NamesOffset = 0;
    // Start of the copied version block, 4-aligned after the names.
    std::size_t BlockOffset = 0;
    std::size_t SectionTable = 0;
    // Size of one section header: 64 bytes in 64-bit files, 40 in 32-bit ones.
    std::size_t EntrySize = 0;

    // Stores the low width bytes of value at at, least significant byte first or last as BigEndian
    // says. For width 2 and 0x1234 in big-endian order, byte at gets 0x12 and at+1 gets 0x34. The
    // caller keeps at+width within Bytes.
    void Put(std::size_t at, std::uint64_t value, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i) {
            Bytes[at + (BigEndian ? width - 1 - i : i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    // Header fields
    std::size_t ShOff() const { return Is64 ? 0x28 : 0x20; }
    // Offsets of e_shentsize, e_shnum and e_shstrndx. They sit 12 bytes further on in 64-bit
    // headers because e_entry, e_phoff and e_shoff are each 4 bytes wider there.
    std::size_t ShEntSize() const { return Is64 ? 0x3A : 0x2E; }
    std::size_t ShNum() const { return Is64 ? 0x3C : 0x30; }
    std::size_t ShStrNdx() const { return Is64 ? 0x3E : 0x32; }
    // Width of address and offset fields such as e_shoff, sh_offset and sh_size.
    std::size_t Word() const { return Is64 ? 8 : 4; }
    // Section header fields of entry index
    std::size_t Entry(std::size_t index) const { return SectionTable + index * EntrySize; }
    // sh_name, an offset into the names table, starts each entry and sh_type follows at 4.
    // sh_offset, sh_size and sh_link lie further on in 64-bit entries because sh_flags and sh_addr
    // are 8 bytes wide there.
    std::size_t Name(std::size_t index) const { return Entry(index); }
    std::size_t Type(std::size_t index) const { return Entry(index) + 4; }
    std::size_t Offset(std::size_t index) const { return Entry(index) + (Is64 ? 24 : 16); }
    std::size_t Size(std::size_t index) const { return Entry(index) + (Is64 ? 32 : 20); }
    std::size_t Link(std::size_t index) const { return Entry(index) + (Is64 ? 40 : 24); }
};

// Lays out the image. For a 64-bit file the names start at 64 and, with sizeof names being 23, end
// at 87. The block starts at 88, and the section table starts at the next multiple of 8 after the
// block. The table holds three entries: an all-zero null section, the names at index 1 and the
// block at index 2.
TElf MakeElf(const TBytes& block, bool is64, bool bigEndian)
{
    TElf elf;
    elf.Is64 = is64;
    elf.BigEndian = bigEndian;
    elf.EntrySize = is64 ? 64 : 40;
    const std::size_t header = is64 ? 64 : 52;
    const char names[] = "\0.shstrtab\0.ft_version";
    const std::size_t namesOffset = header;
    elf.NamesOffset = namesOffset;
    // Rounds up to 4: 64 + 23 = 87 becomes 88.
    elf.BlockOffset = (namesOffset + sizeof names + 3) & ~std::size_t { 3 };
    // Rounds up to 8 past the end of the block.
    elf.SectionTable = (elf.BlockOffset + block.size() + 7) & ~std::size_t { 7 };
    elf.Bytes.assign(elf.SectionTable + 3 * elf.EntrySize, 0);
    // Identification bytes: the magic, class 1 or 2, data encoding 1 (little) or 2 (big), and
    // version 1. All other header fields stay zero.
    std::memcpy(elf.Bytes.data(), "\x7F" "ELF", 4);
    elf.Bytes[4] = is64 ? 2 : 1;
    elf.Bytes[5] = bigEndian ? 2 : 1;
    elf.Bytes[6] = 1;
    std::memcpy(elf.Bytes.data() + namesOffset, names, sizeof names);
    std::memcpy(elf.Bytes.data() + elf.BlockOffset, block.data(), block.size());
    elf.Put(elf.ShOff(), elf.SectionTable, elf.Word());
    elf.Put(elf.ShEntSize(), elf.EntrySize, 2);
    elf.Put(elf.ShNum(), 3, 2);
    elf.Put(elf.ShStrNdx(), 1, 2);
    // Name offset 1 is .shstrtab within names.
    elf.Put(elf.Name(1), 1, 4);
    elf.Put(elf.Type(1), 3, 4); // SHT_STRTAB
    elf.Put(elf.Offset(1), namesOffset, elf.Word());
    elf.Put(elf.Size(1), sizeof names, elf.Word());
    // Name offset 11 is .ft_version, after the 9 characters of .shstrtab and the NUL that ends
    // them.
    elf.Put(elf.Name(2), 11, 4);
    elf.Put(elf.Type(2), 1, 4); // SHT_PROGBITS
    elf.Put(elf.Offset(2), elf.BlockOffset, elf.Word());
    elf.Put(elf.Size(2), block.size(), elf.Word());
    return elf;
}

// Reads the reference block from the built probe program once per test; SetUp's assertion stops
// the test when that program carries no block.
class VersionElf : public testing::Test {
protected:
    void SetUp() override
    {
        Block = BlockOf(FT_PROBE_TERVANO);
        ASSERT_FALSE(Block.empty());
    }
    // Writes the image to the same file name in the temporary folder on each call, then reads it
    // back through BlockOf.
    TBytes ReadBack(const TBytes& file)
    {
        const std::string path = Dir.File("program");
        WriteFile(path, file);
        return BlockOf(path);
    }
    TBytes Block;
    TTempFolder Dir { "ft-version-" };
};

TEST_F(VersionElf, ReadsEveryClassAndByteOrder)
{
    for (const bool is64 : { false, true }) {
        for (const bool big : { false, true }) {
            EXPECT_EQ(ReadBack(MakeElf(Block, is64, big).Bytes), Block) << "64-bit " << is64 << " big " << big;
        }
    }
}

TEST_F(VersionElf, FollowsExtendedSectionNumbering)
{
    for (const bool is64 : { false, true }) {
        TElf elf = MakeElf(Block, is64, false);
        // Extended numbering: e_shnum 0 moves the section count into section 0's sh_size, and
        // e_shstrndx 0xFFFF moves the names index into section 0's sh_link.
        elf.Put(elf.ShNum(), 0, 2);
        elf.Put(elf.Size(0), 3, elf.Word());
        elf.Put(elf.ShStrNdx(), 0xFFFF, 2);
        elf.Put(elf.Link(0), 1, 4);
        EXPECT_EQ(ReadBack(elf.Bytes), Block) << "64-bit " << is64;
    }
}

// One mutilation. Its name becomes the test-name suffix, and Apply edits an image made by MakeElf.
struct TElfDamage {
    const char* Name;
    std::function<void(TElf&)> Apply;
};

// Lets googletest print the case by its name instead of as raw bytes.
void PrintTo(const TElfDamage& c, std::ostream* os) { *os << c.Name; }

class VersionElfDamage : public VersionElf, public testing::WithParamInterface<TElfDamage> {};

// Each mutilation is applied to a little-endian image of both classes. The size query must give 0,
// reading into a buffer of the reference block's size must fail, and building QvAppInfo from the
// file must throw Exception.
TEST_P(VersionElfDamage, GivesNoVersionInformation)
{
    for (const bool is64 : { false, true }) {
        TElf elf = MakeElf(Block, is64, false);
        GetParam().Apply(elf);
        const std::string path = Dir.File("program");
        WriteFile(path, elf.Bytes);
        std::uint32_t handle = 0;
        EXPECT_EQ(platform::VersionInfoSize(Utf8ToUtf16(path), handle), 0u) << "64-bit " << is64;
        TBytes buffer(Block.size());
        EXPECT_FALSE(platform::VersionInfoRead(Utf8ToUtf16(path), 0, static_cast<std::uint32_t>(buffer.size()), buffer.data()));
        EXPECT_THROW(QvAppInfo(Utf8ToUtf16(path)), Exception);
    }
}

// Some worked values. NameUnterminated gives the names table 22 of its 23 bytes, dropping the NUL
// after .ft_version. SectionRenamed overwrites names byte 12, the f of .ft_version.
// NameTableIndexTooLarge points at section 7 of 3. SectionWithoutBytes turns the block section
// into SHT_NOBITS. BlockLengthPastSection and BlockLengthZero rewrite the block's own first 16-bit
// length. BlockKeyWrong changes the block's first key character at byte 6.
INSTANTIATE_TEST_SUITE_P(Mutilations, VersionElfDamage,
    testing::Values(
        TElfDamage { "Empty", [](TElf& e) { e.Bytes.clear(); } },
        TElfDamage { "IdentOnly", [](TElf& e) { e.Bytes.resize(16); } },
        TElfDamage { "NotElf", [](TElf& e) { e.Bytes[1] = 'X'; } },
        TElfDamage { "UnknownClass", [](TElf& e) { e.Bytes[4] = 3; } },
        TElfDamage { "UnknownByteOrder", [](TElf& e) { e.Bytes[5] = 0; } },
        TElfDamage { "SectionTableCut", [](TElf& e) { e.Bytes.resize(e.Entry(2) + 10); } },
        TElfDamage { "SectionTablePastEnd", [](TElf& e) { e.Put(e.ShOff(), e.Bytes.size() - 8, e.Word()); } },
        TElfDamage { "SectionTableFarAway", [](TElf& e) { e.Put(e.ShOff(), ~std::uint64_t { 0 } - 16, e.Word()); } },
        TElfDamage { "EntrySizeTiny", [](TElf& e) { e.Put(e.ShEntSize(), 1, 2); } },
        TElfDamage { "NoSectionTable", [](TElf& e) { e.Put(e.ShOff(), 0, e.Word()); } },
        TElfDamage { "NameTableIndexTooLarge", [](TElf& e) { e.Put(e.ShStrNdx(), 7, 2); } },
        TElfDamage { "NameTablePastEnd", [](TElf& e) { e.Put(e.Offset(1), e.Bytes.size() - 2, e.Word()); } },
        TElfDamage { "NameOffsetPastTable", [](TElf& e) { e.Put(e.Name(2), 0x7FFFFFFF, 4); } },
        TElfDamage { "NameUnterminated", [](TElf& e) { e.Put(e.Size(1), 22, e.Word()); } },
        TElfDamage { "SectionRenamed", [](TElf& e) { e.Bytes[e.NamesOffset + 12] = 'X'; } },
        TElfDamage { "SectionWithoutBytes", [](TElf& e) { e.Put(e.Type(2), 8, 4); } }, // SHT_NOBITS
        TElfDamage { "SectionPastEnd", [](TElf& e) { e.Put(e.Offset(2), e.Bytes.size() - 100, e.Word()); } },
        TElfDamage { "SectionHuge", [](TElf& e) { e.Put(e.Size(2), 0xFFFFFFFF, e.Word()); } },
        TElfDamage { "SectionTooSmall", [](TElf& e) { e.Put(e.Size(2), 6, e.Word()); } },
        TElfDamage { "BlockCut", [](TElf& e) { e.Put(e.Size(2), 200, e.Word()); } },
        TElfDamage { "BlockLengthPastSection", [](TElf& e) { e.Put(e.BlockOffset, 0xFFFF, 2); } },
        TElfDamage { "BlockLengthZero", [](TElf& e) { e.Put(e.BlockOffset, 0, 2); } },
        TElfDamage { "BlockKeyWrong", [](TElf& e) { e.Bytes[e.BlockOffset + 6] = 'W'; } }),
    [](const auto& info) { return std::string(info.param.Name); });

// A FIFO, a folder and /dev/zero are not regular files, and each must give size 0; the FIFO must
// be created before any check runs.
TEST_F(VersionElf, FilesThatAreNoProgramsGiveNone)
{
    const std::string fifo = Dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Dir.File("folder");
    std::filesystem::create_directory(folder);
    for (const std::string& path : { fifo, folder, std::string("/dev/zero") }) {
        std::uint32_t handle = 0;
        EXPECT_EQ(platform::VersionInfoSize(Utf8ToUtf16(path), handle), 0u) << path;
    }
}

// A buffer one byte smaller than the block, and a null buffer given the full size, must each be
// refused.
TEST_F(VersionElf, ReadRefusesShortOrMissingBuffer)
{
    const std::u16string path = Utf8ToUtf16(FT_PROBE_TERVANO);
    TBytes buffer(Block.size() - 1);
    EXPECT_FALSE(platform::VersionInfoRead(path, 0, static_cast<std::uint32_t>(buffer.size()), buffer.data()));
    EXPECT_FALSE(platform::VersionInfoRead(path, 0, static_cast<std::uint32_t>(Block.size()), nullptr));
}

// Damage inside the block: the look-ups stay within it and fail cleanly.
// Each row names the node by its key and the field it breaks.
std::size_t NodeOf(const TBytes& block, std::u16string_view key)
{
    // Scans even offsets from 6 for the key's UTF-16 units. At the first match it returns the
    // offset 6 bytes earlier, past the length, value-length and type words. A miss records a test
    // failure and returns 0, the root.
    for (std::size_t at = 6; at + 2 * key.size() <= block.size(); at += 2) {
        if (std::memcmp(block.data() + at, key.data(), 2 * key.size()) == 0) {
            return at - 6;
        }
    }
    ADD_FAILURE() << "key not in block";
    return 0;
}

// Stores v little-endian, the byte order used when the node length is read back below.
void Put16(TBytes& block, std::size_t at, std::uint16_t v)
{
    block[at] = static_cast<std::uint8_t>(v);
    block[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct TBlockDamage {
    const char* Name;
    std::function<void(TBytes&)> Apply;
    // The query that must fail once Apply has damaged the block.
    std::u16string FailingPath;
};

void PrintTo(const TBlockDamage& c, std::ostream* os) { *os << c.Name; }

class VersionBlockDamage : public VersionElf, public testing::WithParamInterface<TBlockDamage> {};

TEST_P(VersionBlockDamage, LookupFailsInsideTheBlock)
{
    // Exactly the block's size on the heap, so a sanitizer sees any overrun.
    auto block = std::make_unique<TBytes>(Block);
    GetParam().Apply(*block);
    const void* value = nullptr;
    std::uint32_t length = 0;
    // Only FailingPath is required to fail.
    EXPECT_FALSE(platform::VersionQueryValue(block->data(), GetParam().FailingPath, value, length));
    // Queries that still succeed must give either a zero length or a value lying wholly within the
    // damaged block.
    for (const char16_t* path : { u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\041103A4\\Comments",
             u"\\StringFileInfo\\041103A4\\FileVersion", u"\\StringFileInfo\\041103A4\\" }) {
        if (platform::VersionQueryValue(block->data(), path, value, length)) {
            const auto* p = static_cast<const std::uint8_t*>(value);
            EXPECT_TRUE(length == 0 || (p >= block->data() && p + length <= block->data() + block->size()));
        }
    }
}

// Each row breaks one 16-bit field or one text, located through NodeOf. The rows set a root length
// of 100, a root value length of 8 that is too short for the fixed part, a child length of 0, and
// a child length of 0xFFF0 that runs past its parent. They also set a node length of 10 that ends
// inside its key, and a value length of 0x100 that runs past its node.
INSTANTIATE_TEST_SUITE_P(Mutilations, VersionBlockDamage,
    testing::Values(
        TBlockDamage { "RootCutShort", [](TBytes& b) { Put16(b, 0, 100); }, u"\\StringFileInfo\\041103A4\\FileVersion" },
        TBlockDamage { "FixedPartTooShort", [](TBytes& b) { Put16(b, 2, 8); }, u"\\" },
        TBlockDamage { "ChildLengthZero", [](TBytes& b) { Put16(b, NodeOf(b, u"StringFileInfo"), 0); },
            u"\\VarFileInfo\\Translation" },
        TBlockDamage { "ChildPastParent", [](TBytes& b) { Put16(b, NodeOf(b, u"041103A4"), 0xFFF0); },
            u"\\StringFileInfo\\041103A4\\FileVersion" },
        TBlockDamage { "KeyPastNode", [](TBytes& b) { Put16(b, NodeOf(b, u"Comments"), 10); },
            u"\\StringFileInfo\\041103A4\\Comments" },
        TBlockDamage { "TextWithoutNul",
            [](TBytes& b) {
                const std::size_t node = NodeOf(b, u"FileVersion");
                // The node's little-endian length minus 2 is the offset of its last UTF-16 unit;
                // for a length of 0x40, bytes 0x3E and 0x3F are overwritten.
                Put16(b, node + (b[node] | b[node + 1] << 8) - 2, u'x'); // its final NUL
            },
            u"\\StringFileInfo\\041103A4\\FileVersion" },
        TBlockDamage { "KeyRunsToBlockEnd",
            [](TBytes& b) {
                // The last node: its key's NUL, padding and value all become text.
                for (std::size_t at = NodeOf(b, u"Translation") + 6 + 22; at < b.size(); ++at) {
                    // Translation's 11 key characters take 22 bytes after the 6-byte head, so the
                    // filling starts at the key's NUL and runs to the end of the block.
                    b[at] = 'x';
                }
            },
            u"\\VarFileInfo\\Translation" },
        TBlockDamage { "BinaryValuePastNode", [](TBytes& b) { Put16(b, NodeOf(b, u"Translation") + 2, 0x100); },
            u"\\VarFileInfo\\Translation" }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VersionElf, TrailingBackslashNamesTheTableWithEmptyValue)
{
    const void* value = nullptr;
    // Preset to 7, so the check sees the length actually overwritten with 0.
    std::uint32_t length = 7;
    ASSERT_TRUE(platform::VersionQueryValue(Block.data(), u"\\StringFileInfo\\041103A4\\", value, length));
    EXPECT_EQ(length, 0u);
    // The returned pointer can be read and points at a NUL character.
    EXPECT_EQ(*static_cast<const char16_t*>(value), u'\0');
}

// The resource compiler's block for the same script, from its .res output.
TBytes VersionResource(const std::string& path)
{
    const TBytes res = ReadFile(path);
    const auto dword = [&](std::size_t at) {
        return static_cast<std::uint32_t>(res[at] | res[at + 1] << 8 | res[at + 2] << 16 | res[at + 3] << 24);
    };
    std::size_t at = 0;
    // Each record starts with its data size and header size as dwords, followed by the type, so 16
    // bytes are needed to read them.
    while (at + 16 <= res.size()) {
        const std::uint32_t dataSize = dword(at);
        const std::uint32_t headerSize = dword(at + 4);
        // A header shorter than 16 bytes, or a record reaching past the file, ends the scan with
        // an empty result.
        if (headerSize < 16 || at + headerSize + dataSize > res.size()) {
            break;
        }
        // Type as an ordinal: 0xFFFF, then RT_VERSION (16).
        if (dword(at + 8) == 0x0010FFFFu) {
            // Returns only the data part, skipping headerSize bytes of header.
            return TBytes(res.begin() + static_cast<long>(at + headerSize),
                res.begin() + static_cast<long>(at + headerSize + dataSize));
        }
        // Records start on 4-byte boundaries. From 0, with a 32-byte header and 861 data bytes,
        // the next record starts at 896 rather than 893.
        at = (at + headerSize + dataSize + 3) & ~std::size_t { 3 };
    }
    return {};
}

// Program is the built probe; Resource is the path of its .res file, empty when windres was not
// available.
struct TWindresCase {
    const char* Name;
    const char* Program;
    const char* Resource;
};

void PrintTo(const TWindresCase& c, std::ostream* os) { *os << c.Name; }

class VersionWindres : public testing::TestWithParam<TWindresCase> {};

TEST_P(VersionWindres, EmbeddedBlockEqualsCompiledResource)
{
    // An empty resource path means windres is missing; FT_SKIP_OR_FAIL decides whether that skips
    // the test or fails it.
    if (std::string(GetParam().Resource).empty()) {
        FT_SKIP_OR_FAIL << "windres is not installed";
    }
    const TBytes compiled = VersionResource(GetParam().Resource);
    ASSERT_FALSE(compiled.empty());
    // The block read from the program must equal the compiled resource byte for byte.
    EXPECT_EQ(BlockOf(GetParam().Program), compiled);
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionWindres,
    testing::Values(TWindresCase { "Tervano", FT_PROBE_TERVANO, FT_WINDRES_TERVANO },
        TWindresCase { "Quistel", FT_PROBE_QUISTEL, FT_WINDRES_QUISTEL }),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
