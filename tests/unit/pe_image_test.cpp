// The checker's PE reader on images built in memory: good ones, and files
// cut or pointing outside themselves.
#include "host/base/pe_image.h"

#include <gtest/gtest.h>

#include "tests/unit/pe_builder.h"

namespace {

// Builds images with BuildPe, hands their bytes to ReadPeImage and checks the fields of the
// PeImage that comes back. Good images must return the spec's names in order with an empty error.
// Damaged ones fall into two kinds: isPe is false when the headers cannot be accepted, while a
// sound header with a broken table keeps isPe true and fills error. The last test covers the text
// MachineName gives for a machine number.
TEST(ReadPeImage, ReadsFormatExportsAndImports)
{
    PeSpec spec;
    spec.exports = {"KalvosH_Command", "KalvosH_Load"};
    spec.imports = {"KERNEL32.dll", "msvcrt.dll"};
    const PeImage image = ReadPeImage(BuildPe(spec));
    ASSERT_TRUE(image.isPe) << image.error;
    EXPECT_EQ(image.error, "");
    EXPECT_EQ(image.machine, kMachineI386);
    EXPECT_EQ(image.magic, kMagicPe32);
    EXPECT_TRUE(image.isDll);
    EXPECT_EQ(image.exports, spec.exports);
    EXPECT_EQ(image.imports, spec.imports);
}

TEST(ReadPeImage, ReadsA64BitImageAndAProgram)
{
    PeSpec spec;
    spec.machine = kMachineAmd64;
    // The magic also moves the data directories, from 96 to 112 bytes into the optional header, so
    // a reader with one fixed offset would miss both tables here.
    spec.magic = kMagicPe32Plus;
    spec.dll = false;
    spec.exports = {"KalvosH_Load"};
    spec.imports = {"KERNEL32.dll"};
    const PeImage image = ReadPeImage(BuildPe(spec));
    ASSERT_TRUE(image.isPe) << image.error;
    EXPECT_EQ(image.machine, kMachineAmd64);
    EXPECT_EQ(image.magic, kMagicPe32Plus);
    EXPECT_FALSE(image.isDll);
    EXPECT_EQ(image.exports, spec.exports);
    EXPECT_EQ(image.imports, spec.imports);
}

TEST(ReadPeImage, AnImageWithoutTablesHasNoExportsOrImports)
{
    const PeImage image = ReadPeImage(BuildPe(PeSpec{}));
    ASSERT_TRUE(image.isPe);
    // A missing table is not an error, unlike one that points outside the file.
    EXPECT_EQ(image.error, "");
    EXPECT_TRUE(image.exports.empty());
    EXPECT_TRUE(image.imports.empty());
}

TEST(ReadPeImage, RejectsWhatIsNoPeFile)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> noSignature = BuildPe(PeSpec{});
    // 0x40 is where BuildPe puts the P of the signature.
    noSignature[0x40] = 'X';
    std::vector<unsigned char> farSignature = BuildPe(PeSpec{});
    // The highest byte of the little-endian offset at 0x3C, so 0x40 turns into 0x7F000040.
    farSignature[0x3F] = 0x7F;  // e_lfanew far past the end
    // "MZ only" has the right first two bytes but ends long before the signature offset at 0x3C.
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {'M'}},
        {"ELF", {0x7F, 'E', 'L', 'F', 1, 1, 1, 0}},
        {"MZ only", {'M', 'Z'}},
        {"no PE signature", noSignature},
        {"signature offset past the end", farSignature},
    };
    for (const Case& c : cases) {
        const PeImage image = ReadPeImage(c.bytes);
        EXPECT_FALSE(image.isPe) << c.what;
        EXPECT_NE(image.error, "") << c.what;
    }
}

TEST(ReadPeImage, EveryCutOfAGoodImageIsReadWithoutOverrun)
{
    PeSpec spec;
    spec.exports = {"KalvosH_Command", "KalvosH_Load"};
    spec.imports = {"KERNEL32.dll"};
    const std::vector<unsigned char> whole = BuildPe(spec);
    // Sizes run from 0 to one byte short of the whole image, so the cuts pass through the headers,
    // the tables, the strings and the zeros behind them.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A heap copy of exactly that size, so AddressSanitizer sees any read past it.
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const PeImage image = ReadPeImage(cut);
        EXPECT_LE(image.exports.size(), spec.exports.size()) << size;
        // A cut may lose exports, but not silently. Cuts behind the last name can still give the
        // full list, and cuts in the headers may leave isPe false, so neither is held to an error.
        if (image.isPe && image.exports.size() < spec.exports.size()) {
            EXPECT_NE(image.error, "") << "cut at " << size;
        }
    }
}

TEST(ReadPeImage, TablesPointingOutsideTheFileAreErrors)
{
    struct Case {
        const char* what;
        std::size_t offset;  // of a 32-bit field in the built image
    };
    PeSpec spec;
    spec.exports = {"KalvosH_Load"};
    spec.imports = {"KERNEL32.dll"};
    const PeLayout layout = LayoutOf(spec);
    // The offsets name one link each in the chain from directory to table to name, so every step
    // of the reader meets a bad address.
    const Case cases[] = {
        {"export directory", layout.exportDirectoryEntry}, {"export name table", layout.exportNamesField},
        {"export name", layout.firstExportName},           {"import directory", layout.importDirectoryEntry},
        {"import name", layout.firstImportName},
    };
    for (const Case& c : cases) {
        // A fresh image for each case, so that just one field is wrong.
        std::vector<unsigned char> bytes = BuildPe(spec);
        // The section covers RVAs 0x1000 to 0x1FFF, far below this one. Adding 16 or more to it
        // also passes the largest signed 32-bit number.
        Put32(bytes, c.offset, 0x7FFFFFF0);
        const PeImage image = ReadPeImage(bytes);
        EXPECT_TRUE(image.isPe) << c.what;
        EXPECT_NE(image.error, "") << c.what;
    }
}

TEST(MachineName, NamesTheCommonMachines)
{
    EXPECT_EQ(MachineName(kMachineI386), "i386");
    EXPECT_EQ(MachineName(kMachineAmd64), "x86-64");
    EXPECT_EQ(MachineName(kMachineArm64), "ARM64");
    // A number without a name is shown as four upper-case hex digits, padded with a zero.
    EXPECT_EQ(MachineName(0x1C4), "0x01C4");
}

}  // namespace
