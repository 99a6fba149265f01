/*
 * Tests the conversion of UTF-8 text to the Windows-1252 code page and the writing of text files
 * in it. Each encoding case pairs a UTF-8 input with the exact bytes expected. The file tests
 * write lines through WriteAnsiTextFile into a temporary folder and read the raw bytes back.
 */
#include "platform/ansi_text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/file_kinds.h"
#include "support/qt_temp_dir.h"

namespace orvel {
namespace {

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::string cp1252;
};

class Cp1252Encoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp1252Encoding, Encodes) {
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

// Characters outside the code page, C1 controls, stray bytes, cut sequences and overlong sequences
// each become one question mark per character or broken sequence: the two ideographs give two
// marks, and the four-byte emoji gives one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1252Encoding,
    ::testing::Values(EncodeCase{"Ascii", "Statistik R;7.4L/100km", "Statistik R;7.4L/100km"},
                      EncodeCase{"GermanLetters", "großer Service Übertrage Ä ö",
                                 "gro\xDF"
                                 "er Service \xDC"
                                 "bertrage \xC4 \xF6"},
                      EncodeCase{"Latin1Signs", "°C ±",
                                 "\xB0"
                                 "C \xB1"},
                      EncodeCase{"EuroAndEllipsis", "€ …", "\x80 \x85"},
                      EncodeCase{"QuotesAndDashes", "\u201Ea\u201C \u2013 \u2014",
                                 "\x84"
                                 "a\x93 \x96 \x97"},
                      EncodeCase{"OutsideTheCodePage", "日本 \U0001F600", "?? ?"},
                      EncodeCase{"C1ControlIsNotInIt", "\xC2\x81", "?"},
                      EncodeCase{"StrayByte",
                                 "a\xFF"
                                 "b",
                                 "a?b"},
                      EncodeCase{"TruncatedSequence", "ab\xC3", "ab?"},
                      EncodeCase{"OverlongSlash", "\xC0\xAF", "?"}, EncodeCase{"Empty", "", ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Reads in binary mode so that the CR LF pairs reach the comparison unchanged.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AnsiTextFile : public ::testing::Test {
 protected:
  testing::QtTempDir dir;
  std::string Path(const char* name) { return (dir.path() + "/" + name).toStdString(); }
};

// Each line, the empty last one included, gets its own CR LF, so three lines give three line ends.
TEST_F(AnsiTextFile, EveryLineEndsWithCrLfInCp1252) {
  const std::string path = Path("daten.txt");
  ASSERT_TRUE(WriteAnsiTextFile(path, {"Gesamtstrecke", "großer", ""}));
  EXPECT_EQ(ReadAll(path),
            "Gesamtstrecke\r\ngro\xDF"
            "er\r\n\r\n");
}

// The default mode cuts the file down to the new lines; Append keeps what is there and adds after
// it.
TEST_F(AnsiTextFile, ReplaceEmptiesAndAppendAdds) {
  const std::string path = Path("daten.csv");
  ASSERT_TRUE(WriteAnsiTextFile(path, {"first", "second", "third"}));
  ASSERT_TRUE(WriteAnsiTextFile(path, {"new"}));
  EXPECT_EQ(ReadAll(path), "new\r\n");
  ASSERT_TRUE(WriteAnsiTextFile(path, {"more"}, TextFileMode::Append));
  EXPECT_EQ(ReadAll(path), "new\r\nmore\r\n");
}

// Writing returns false for a path under a folder that does not exist, for a folder, and for a
// writable device in either mode.
TEST_F(AnsiTextFile, ReportsFilesThatCannotBeOpenedOrWritten) {
  EXPECT_FALSE(WriteAnsiTextFile(Path("missing/folder/daten.txt"), {"x"}));
  EXPECT_FALSE(WriteAnsiTextFile(dir.path().toStdString(), {"x"})) << "a folder is no file";
  const std::string device = testing::WritableDevice();
  ASSERT_FALSE(device.empty());
  EXPECT_FALSE(WriteAnsiTextFile(device, {"x"})) << "a device is no file";
  EXPECT_FALSE(WriteAnsiTextFile(device, {"x"}, TextFileMode::Append)) << "a device is no file";
}

}  // namespace
}  // namespace orvel
