/*
 * Tests the BMP decoder on pictures built in memory by the test writer and on files on disk.
 * Decoding cases cover depths 1, 4, 8, 16, 24 and 32, colour tables, top-down rows, the old
 * header, bit masks and run-length data, and they compare every pixel with the colour the builder
 * was given. Refusal cases patch or cut a valid file and expect the matching BitmapError. Further
 * tests check that overlong runs are dropped, that every prefix of a valid file is refused, and
 * that LoadBitmapFile reports paths it cannot read.
 */
#include "platform/bitmap_file.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/bmp_writer.h"
#include "support/qt_temp_dir.h"

namespace orvel {
namespace {

using testing::BmpLayout;
using testing::MakeBmp;
using Bytes = std::vector<std::uint8_t>;

// Colours whose channels are all 0 or 255 survive every depth unchanged.
constexpr std::uint32_t kColours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// An odd width, so every depth has row padding.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// Cycles through the six colours so that neighbouring pixels and rows differ: at (3, 1) the index
// is (3 + 2) % 6 = 5.
std::uint32_t ColourAt(int x, int y) {
  return kColours[(x + 2 * y) % 6];
}

// Takes the bytes by value and returns the changed copy, so one valid file can feed many cases;
// size 2 writes a 16-bit field, and any other size writes a 32-bit one.
Bytes Patched(Bytes bytes, std::size_t at, std::uint32_t value, int size = 4) {
  if (size == 2) {
    testing::PutU16(bytes, at, value);
  } else {
    testing::PutU32(bytes, at, value);
  }
  return bytes;
}

// A one-bit picture whose pixel values alternate 0 and 1 as a checkerboard, (x + y) % 2.
Bytes Mono(int width = kWidth, int height = kHeight) {
  return MakeBmp(width, height, [](int x, int y) { return static_cast<std::uint32_t>(x + y) % 2; });
}

struct DecodeCase {
  const char* name;
  Bytes file;
  int bits;
  // The colour the decoder must give at (x, y).
  std::function<std::uint32_t(int, int)> expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

// The builder receives palette indices for the palette depths and colours for the rest; expected
// maps the same coordinates to the colour the decoder must return.
std::vector<DecodeCase> DecodeCases() {
  // index(m) gives the palette index (x + 2 * y) % m, which follows the same cycle as ColourAt.
  auto index = [](int modulo) {
    return [modulo](int x, int y) { return static_cast<std::uint32_t>((x + 2 * y) % modulo); };
  };
  std::vector<std::uint32_t> ramp16;
  std::vector<std::uint32_t> ramp256;
  // Grey ramps: multiplying by 0x010101 copies one level into all three channels, and the factor
  // 17 spreads the 16 levels over 0 to 255, so entry 15 is 0xFFFFFF.
  for (std::uint32_t i = 0; i < 16; ++i) ramp16.push_back(i * 17 * 0x010101);
  for (std::uint32_t i = 0; i < 256; ++i) ramp256.push_back(i * 0x010101);
  // Turns a colour table into the expected colour at each pixel by indexing it with index of the
  // table's size; for FourBits at (3, 1) that is entry 5, which is 0x555555.
  auto fromTable = [index](const std::vector<std::uint32_t>& table) {
    return [table, index](int x, int y) { return table[index(static_cast<int>(table.size()))(x, y)]; };
  };
  const std::vector<std::uint32_t> blackWhite{0x000000, 0xFFFFFF};
  const std::vector<std::uint32_t> whiteBlack{0xFFFFFF, 0x000000};
  const std::vector<std::uint32_t> redBlue{0xFF0000, 0x0000FF};

  std::vector<DecodeCase> cases;
  cases.push_back({"Mono", MakeBmp(kWidth, kHeight, index(2)), 1, fromTable(blackWhite)});
  cases.push_back({"MonoWithInvertedTable",
                   MakeBmp(kWidth, kHeight, index(2), BmpLayout().Colours(whiteBlack)), 1,
                   fromTable(whiteBlack)});
  cases.push_back({"MonoInTwoColours", MakeBmp(kWidth, kHeight, index(2), BmpLayout().Colours(redBlue)), 1,
                   fromTable(redBlue)});
  cases.push_back(
      {"MonoTopDown", MakeBmp(kWidth, kHeight, index(2), BmpLayout().TopDown()), 1, fromTable(blackWhite)});
  cases.push_back({"MonoOldHeader", MakeBmp(kWidth, kHeight, index(2), BmpLayout().OldHeader()), 1,
                   fromTable(blackWhite)});
  cases.push_back({"FourBits", MakeBmp(kWidth, kHeight, index(16), BmpLayout().Bits(4).Colours(ramp16)), 4,
                   fromTable(ramp16)});
  cases.push_back({"EightBits", MakeBmp(kWidth, kHeight, index(256), BmpLayout().Bits(8).Colours(ramp256)), 8,
                   fromTable(ramp256)});
  cases.push_back({"SixteenBits", MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(16)), 16, ColourAt});
  // Compression 3 is BMP bit-field compression, where the header carries channel masks; the 32-bit
  // case gives those masks explicitly.
  cases.push_back({"SixteenBitsWithMasks",
                   MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(16).Compressed(3)), 16, ColourAt});
  cases.push_back({"TwentyFourBits", MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(24)), 24, ColourAt});
  cases.push_back({"TwentyFourBitsTopDown",
                   MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(24).TopDown()), 24, ColourAt});
  cases.push_back({"ThirtyTwoBits", MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(32)), 32, ColourAt});
  cases.push_back({"ThirtyTwoBitsWithMasks",
                   MakeBmp(kWidth, kHeight, ColourAt,
                           BmpLayout().Bits(32).Compressed(3).Masks(0xFF0000, 0x00FF00, 0x0000FF)),
                   32, ColourAt});
  // Run-length rows, bottom row first: a run of 3, a row end; a literal run of 3 (padded), a row end;
  // a jump 2 right, a run of 2; the end. Skipped pixels take colour 0 of the table.
  const std::vector<std::uint32_t> four{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Compression 1 is the 8-bit run-length scheme of BMP, and compression 2 below is the 4-bit one;
  // the expected tables give each row's palette indices by y.
  cases.push_back({"RunLength8",
                   MakeBmp(4, 3, nullptr,
                           BmpLayout().Bits(8).Compressed(1).Colours(four).Raw(
                               {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1})),
                   8, [four](int x, int y) {
                     const int rows[3][4] = {{0, 0, 3, 3}, {2, 3, 1, 0}, {1, 1, 1, 0}};
                     return four[static_cast<std::size_t>(rows[y][x])];
                   }});
  cases.push_back(
      {"RunLength4",
       MakeBmp(4, 2, nullptr,
               BmpLayout().Bits(4).Compressed(2).Colours(four).Raw({4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1})),
       4, [four](int x, int y) {
         const int rows[2][4] = {{3, 2, 1, 0}, {1, 2, 1, 2}};
         return four[static_cast<std::size_t>(rows[y][x])];
       }});
  return cases;
}

class BitmapDecoding : public ::testing::TestWithParam<DecodeCase> {};

// Checks the reported depth, that only one-bit pictures count as monochrome, the colour of every
// pixel, and that coordinates outside the picture give kNoPixel.
TEST_P(BitmapDecoding, GivesEveryPixelItsColour) {
  const DecodeCase& c = GetParam();
  const BitmapLoad load = DecodeBitmap(c.file);
  ASSERT_TRUE(load.picture) << static_cast<int>(load.error);
  const BitmapPicture& p = *load.picture;
  EXPECT_EQ(p.bitsPerPixel, c.bits);
  EXPECT_EQ(p.Monochrome(), c.bits == 1);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      ASSERT_EQ(p.Pixel(x, y), c.expected(x, y)) << "x " << x << " y " << y;
    }
  }
  EXPECT_EQ(p.Pixel(-1, 0), kNoPixel);
  EXPECT_EQ(p.Pixel(p.width, 0), kNoPixel);
  EXPECT_EQ(p.Pixel(0, p.height), kNoPixel);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDecoding, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A negative height in the header only marks top-down rows, so both row orders must report the
// same positive 122 by 21.
TEST(BitmapDecodingSize, WidthAndHeightAsTheHeaderSays) {
  for (const bool topDown : {false, true}) {
    BmpLayout layout;
    if (topDown) layout.TopDown();
    const BitmapLoad load = DecodeBitmap(MakeBmp(
        122, 21, [](int, int) { return 1u; }, layout));
    ASSERT_TRUE(load.picture);
    EXPECT_EQ(load.picture->width, 122);
    EXPECT_EQ(load.picture->height, 21);
  }
}

// Runs and jumps that leave the picture are dropped, not written anywhere.
TEST(BitmapDecodingSize, RunsBeyondThePictureAreDropped) {
  // Every pixel of row 1 must be white and every pixel of row 0 black, so no overrunning run may
  // have written into the other row.
  const BitmapLoad load =
      DecodeBitmap(MakeBmp(4, 2, nullptr,
                           BmpLayout()
                               .Bits(8)
                               .Compressed(1)
                               .Colours({0x000000, 0xFFFFFF})
                               .Raw({255, 1, 0, 0, 0, 2, 255, 255, 255, 1, 0, 0, 0, 0, 0, 1})));
  ASSERT_TRUE(load.picture);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(load.picture->Pixel(x, 1), 0xFFFFFFu);
    EXPECT_EQ(load.picture->Pixel(x, 0), 0x000000u);
  }
}

struct RefusalCase {
  const char* name;
  Bytes file;
  BitmapError error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// Starts from valid files and patches standard BMP header fields: offset 10 holds where the pixels
// start, 14 the info header size, 18 and 22 the width and height, 28 the 16-bit depth and 30 the
// compression.
std::vector<RefusalCase> RefusalCases() {
  const Bytes mono = Mono();
  const Bytes rgb = MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(24));
  const Bytes eight = MakeBmp(
      kWidth, kHeight, [](int, int) { return 0u; }, BmpLayout().Bits(8));
  const Bytes rle = MakeBmp(2, 1, nullptr, BmpLayout().Bits(8).Compressed(1).Raw({2, 1, 0, 1}));
  // The low byte of the pixel offset field, used to cut the file just before its pixels.
  const std::size_t pixelsAt = mono[10];
  // Compression 4 and 5 mean JPEG and PNG data inside the file and are unsupported. Masks or
  // run-length on 24 bits, and run-length with a negative top-down height, count as malformed. A
  // height of INT_MIN cannot be negated, and 100000 by 100000 or INT_MAX sides are too large. A
  // pixel offset past the end is a truncation, while an offset of 20 falls inside the headers.
  // ColourTableCut keeps the 14- and 40-byte headers plus only 100 bytes.
  std::vector<RefusalCase> cases = {
      {"Empty", {}, BitmapError::NotABitmap},
      {"PngSignature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, BitmapError::NotABitmap},
      {"Text", {'1', '2', '2', ' ', 'x', ' ', '2', '1'}, BitmapError::NotABitmap},
      {"SignatureOnly", {'B', 'M'}, BitmapError::Truncated},
      {"HeaderCut", Bytes(mono.begin(), mono.begin() + 30), BitmapError::Truncated},
      {"UnknownHeaderSize", Patched(mono, 14, 64), BitmapError::Unsupported},
      {"NoWidth", Patched(mono, 18, 0), BitmapError::NotABitmap},
      {"NegativeWidth", Patched(mono, 18, static_cast<std::uint32_t>(-13)), BitmapError::NotABitmap},
      {"NoHeight", Patched(mono, 22, 0), BitmapError::NotABitmap},
      {"TwoBits", Patched(mono, 28, 2, 2), BitmapError::Unsupported},
      {"NoBits", Patched(mono, 28, 0, 2), BitmapError::Unsupported},
      {"JpegInside", Patched(rgb, 30, 4), BitmapError::Unsupported},
      {"PngInside", Patched(rgb, 30, 5), BitmapError::Unsupported},
      {"MasksOn24Bits", Patched(rgb, 30, 3), BitmapError::NotABitmap},
      {"RunLengthOn24Bits", Patched(rgb, 30, 1), BitmapError::NotABitmap},
      {"RunLengthTopDown", Patched(rle, 22, static_cast<std::uint32_t>(-1)), BitmapError::NotABitmap},
      {"HugePicture", Patched(Patched(mono, 18, 100000), 22, 100000), BitmapError::TooLarge},
      {"LargestDimensions", Patched(Patched(mono, 18, INT_MAX), 22, INT_MAX), BitmapError::TooLarge},
      {"LowestHeight", Patched(mono, 22, static_cast<std::uint32_t>(INT_MIN)), BitmapError::TooLarge},
      {"PixelsBehindTheEnd", Patched(mono, 10, static_cast<std::uint32_t>(mono.size() + 1)),
       BitmapError::Truncated},
      {"PixelsFarBehindTheEnd", Patched(mono, 10, 0xFFFFFFF0), BitmapError::Truncated},
      {"PixelsInsideTheHeader", Patched(mono, 10, 20), BitmapError::NotABitmap},
      {"LastByteMissing", Bytes(mono.begin(), mono.end() - 1), BitmapError::Truncated},
      {"OnlyTheHeaders", Bytes(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(pixelsAt)),
       BitmapError::Truncated},
      {"ColourTableCut", Bytes(eight.begin(), eight.begin() + 54 + 100), BitmapError::Truncated},
      {"RunLengthWithoutEnd", Bytes(rle.begin(), rle.end() - 2), BitmapError::Truncated},
      {"RunLengthLiteralPastTheEnd",
       MakeBmp(4, 1, nullptr, BmpLayout().Bits(8).Compressed(1).Raw({0, 200, 1, 2, 3})),
       BitmapError::Truncated},
      {"RunLengthJumpCut", MakeBmp(4, 1, nullptr, BmpLayout().Bits(8).Compressed(1).Raw({0, 2, 1})),
       BitmapError::Truncated},
  };
  return cases;
}

class BitmapRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BitmapRefusal, GivesNoPictureAndTellsWhy) {
  const RefusalCase& c = GetParam();
  const BitmapLoad load = DecodeBitmap(c.file);
  EXPECT_FALSE(load.picture);
  EXPECT_EQ(load.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Files, BitmapRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A file cut anywhere is refused, never decoded from bytes it does not have.
TEST(BitmapRefusalCut, EveryShorterFileIsRefused) {
  // Covers the one-bit, 24-bit and 16-bit bit-field layouts; each whole file must decode first, so
  // any refusal below comes from the cut alone.
  for (const Bytes& whole : {Mono(122, 21), MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(24)),
                             MakeBmp(kWidth, kHeight, ColourAt, BmpLayout().Bits(16).Compressed(3))}) {
    ASSERT_TRUE(DecodeBitmap(whole).picture);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      // Tries every length from 0 up to one short of the whole file; the span views the first n
      // bytes without copying them.
      ASSERT_FALSE(DecodeBitmap(std::span(whole.data(), n)).picture) << n << " of " << whole.size();
    }
  }
}

// Writes a 122 by 21 checkerboard whose pixel at (1, 0) holds value 1 and must load as white; a
// missing file and a folder both give CannotRead.
TEST(BitmapFile, LoadsWhatWasWrittenAndRefusesWhatCannotBeRead) {
  testing::QtTempDir dir;
  const std::string path = (dir.path() + "/logo.bmp").toStdString();
  testing::WriteBytes(path, Mono(122, 21));
  const BitmapLoad load = LoadBitmapFile(path);
  ASSERT_TRUE(load.picture);
  EXPECT_EQ(load.picture->width, 122);
  EXPECT_EQ(load.picture->Pixel(1, 0), 0xFFFFFFu);

  EXPECT_EQ(LoadBitmapFile((dir.path() + "/missing.bmp").toStdString()).error, BitmapError::CannotRead);
  EXPECT_EQ(LoadBitmapFile(dir.path().toStdString()).error, BitmapError::CannotRead);
}

}  // namespace
}  // namespace orvel
