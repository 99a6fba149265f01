/*
 * Tests the profile INI reader and writer by writing raw bytes into a temporary folder, then
 * comparing the file byte for byte after WriteProfileInt or WriteProfileInts, or reading it back
 * through ProfileFile::Load, ReadProfileInt and ParseProfileInt. The expected texts pin down how a
 * save keeps untouched lines, case, line ends and a UTF-8 mark, and where it places a new key or
 * section. Each read goes through a fresh Load, so it sees what the last save left on disk.
 */
#include "platform/profile_ini.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/qt_temp_dir.h"

namespace orvel {
namespace {

// Fixture giving each test a QtTempDir plus helpers that write and read files in binary mode, so
// CR and LF bytes reach the assertions unchanged.
class ProfileIniTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return dir.filePath(name).toStdString(); }

  std::string Write(const char* name, const std::string& text) const {
    const std::string path = PathOf(name);
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before the path is handed to the code under test.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file raw; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::QtTempDir dir;
};

TEST_F(ProfileIniTest, SaveKeepsOtherSectionsCommentsAndBlankLines) {
  const std::string path = Write("werte.ini",
                                 "; meine Einstellungen\r\n"
                                 "[Auto]\r\n"
                                 "Farbe = rot\r\n"
                                 "\r\n"
                                 "[OrvelSetup]\r\n"
                                 "Version=122\r\n"
                                 "; vom Winter\r\n"
                                 "128=7\r\n"
                                 "\r\n"
                                 "[Sonst]\r\n"
                                 "x=1\r\n");
  // Version and 128 are rewritten in their own lines; 129 is new and lands right after 128, the
  // section's last key line, so it comes before the blank line and the comment of the other
  // sections is kept.
  ASSERT_TRUE(WriteProfileInts(path, "OrvelSetup", {{"Version", 130}, {"128", 255}, {"129", 3}}));
  EXPECT_EQ(Contents(path),
            "; meine Einstellungen\r\n"
            "[Auto]\r\n"
            "Farbe = rot\r\n"
            "\r\n"
            "[OrvelSetup]\r\n"
            "Version=130\r\n"
            "; vom Winter\r\n"
            "128=255\r\n"
            "129=3\r\n"
            "\r\n"
            "[Sonst]\r\n"
            "x=1\r\n");
}

TEST_F(ProfileIniTest, ReplacesInPlaceWhateverTheCaseOfSectionAndKey) {
  const std::string path = Write("werte.ini", "[orvelsetup]\n  VERSION = 121\n128=1\n");
  // Section and key match regardless of case; the rewritten line keeps the file's spelling VERSION
  // but loses the spaces around '=' and the old value's padding.
  ASSERT_TRUE(WriteProfileInt(path, "OrvelSetup", "version", 130));
  EXPECT_EQ(Contents(path), "[orvelsetup]\nVERSION=130\n128=1\n");  // the file's spelling and LF stay
  EXPECT_EQ(ReadProfileInt(path, "ORVELSETUP", "Version"), 130);
}

TEST_F(ProfileIniTest, NewKeysGoAfterTheLastKeyLineOfTheirSection) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"[A]\r\nk=1\r\n\r\n; next\r\n[B]\r\n", "[A]\r\nk=1\r\nneu=5\r\n\r\n; next\r\n[B]\r\n"},
      {"[A]\r\n\r\n[B]\r\n", "[A]\r\nneu=5\r\n\r\n[B]\r\n"},        // a section without keys
      {"[B]\r\n[A]\r\nk=1\r\n", "[B]\r\n[A]\r\nk=1\r\nneu=5\r\n"},  // the last section
      {"[A]\nk=1", "[A]\nk=1\nneu=5"},                              // no line end at the end stays so
      {"[B]\r\nx=1\r\n", "[B]\r\nx=1\r\n[A]\r\nneu=5\r\n"},         // a missing section at the end
      {"[B]\nx=1", "[B]\nx=1\n[A]\nneu=5"},
      {"[A]\r\nk=1\r\n[a]\r\n", "[A]\r\nk=1\r\nneu=5\r\n[a]\r\n"},  // the first of equal sections
  };
  // Every case writes the same file name, and Write truncates it, so no case sees an earlier
  // case's result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string path = Write("werte.ini", c.before);
    // Traced on the first case: the key goes after k=1, the last key line of [A], ahead of the
    // blank line and comment that lead to [B]; a section not found is appended at the file's end.
    ASSERT_TRUE(WriteProfileInt(path, "A", "neu", 5));
    EXPECT_EQ(Contents(path), c.after);
  }
}

TEST_F(ProfileIniTest, EveryLineKeepsItsOwnEnd) {
  // Each file gets 128 replaced and 129 appended in [OrvelSetup]; the other lines stay byte for byte.
  const struct {
    const char* what;
    const char* before;
    const char* after;
  } cases[] = {
      {"last section in LF, the rest in CR LF", "[Auto]\r\nFarbe=rot\r\n\r\n[OrvelSetup]\n128=7\n",
       "[Auto]\r\nFarbe=rot\r\n\r\n[OrvelSetup]\n128=9\n129=4\n"},
      {"first section in LF, the last in CR LF", "[Auto]\nFarbe=rot\n\n[OrvelSetup]\r\n128=7\r\n",
       "[Auto]\nFarbe=rot\n\n[OrvelSetup]\r\n128=9\r\n129=4\r\n"},
      {"ends mixed inside the section", "[OrvelSetup]\r\n128=7\n130=1\r\n",
       "[OrvelSetup]\r\n128=9\n130=1\r\n129=4\r\n"},
      {"CR alone", "[OrvelSetup]\r128=7\r; Kommentar\r", "[OrvelSetup]\r128=9\r129=4\r; Kommentar\r"},
      {"a last CR without LF", "[OrvelSetup]\r\n128=7\r\n[Sonst]\r\nx=1\r",
       "[OrvelSetup]\r\n128=9\r\n129=4\r\n[Sonst]\r\nx=1\r"},
      {"the replaced line is the last, without an end", "[OrvelSetup]\n130=1\n128=7",
       "[OrvelSetup]\n130=1\n128=9\n129=4"},
      {"a missing section after an LF section", "[Auto]\r\nFarbe=rot\r\n[Sonst]\nx=1\n",
       "[Auto]\r\nFarbe=rot\r\n[Sonst]\nx=1\n[OrvelSetup]\n128=9\n129=4\n"},
      {"a missing section after a CR alone at the end", "[Sonst]\r\nx=1\r",
       "[Sonst]\r\nx=1\r[OrvelSetup]\r128=9\r129=4\r"},
      {"a missing section after a last line without an end", "[Sonst]\nx=1",
       "[Sonst]\nx=1\n[OrvelSetup]\n128=9\n129=4"},
      {"one line without an end", "x=1", "x=1\r\n[OrvelSetup]\r\n128=9\r\n129=4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("werte.ini", c.before);
    // The new line takes the end of the key line it follows; in the mixed case 129=4 copies the CR
    // LF of 130=1, not the LF of 128. If that key line ends the file without an end, it borrows
    // the previous line's LF and the file still ends without one. A lone line without an end gives
    // CR LF.
    ASSERT_TRUE(WriteProfileInts(path, "OrvelSetup", {{"128", 9}, {"129", 4}}));
    EXPECT_EQ(Contents(path), c.after);
  }
}

TEST_F(ProfileIniTest, ACarriageReturnEndsALineBeforeAndAfterASave) {
  // CR CR LF is a line ended by a CR alone and an empty line: the CR is no part of the value.
  const std::string before = "[OrvelSetup]\n128=5\r\r\n129=6\r\n130=7\r";
  const std::string path = Write("werte.ini", before);
  // Loads the file anew on each call, so the second call checks the values after the save.
  const auto values = [&] {
    const ProfileFile file = ProfileFile::Load(path);
    return std::vector<std::optional<std::string>>{file.ReadString("OrvelSetup", "128"),
                                                   file.ReadString("OrvelSetup", "129"),
                                                   file.ReadString("OrvelSetup", "130")};
  };
  const std::vector<std::optional<std::string>> expected{"5", "6", "7"};
  EXPECT_EQ(values(), expected);
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "128"), 5);

  ASSERT_TRUE(WriteProfileInt(path, "OrvelSetup", "131", 1));
  // The file ends in a lone CR, so the appended line also ends in CR alone, and the CR CR LF
  // sequence stays as it was.
  EXPECT_EQ(Contents(path), before + "131=1\r");
  EXPECT_EQ(values(), expected);
}

// With no file at all, the section and every key are written with CR LF, the last line included.
TEST_F(ProfileIniTest, AMissingFileIsCreatedWithCrLf) {
  const std::string path = PathOf("neu.ini");
  ASSERT_TRUE(WriteProfileInts(path, "OrvelSetup", {{"Version", 130}, {"128", 0}, {"245", 44}}));
  EXPECT_EQ(Contents(path), "[OrvelSetup]\r\nVersion=130\r\n128=0\r\n245=44\r\n");
}

// Accepted: surrounding spaces, a sign, decimal, and hex with 0x or $ in either case. A hex value
// is taken as 32 bits, so $FFFFFFFF is -1, while decimal beyond the int32 range, hex beyond 32
// bits, trailing text or an incomplete prefix give 0.
TEST_F(ProfileIniTest, ReadsIntegersAsTheIniClassDoes) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"130", 130},
      {"  44  ", 44},
      {"+7", 7},
      {"-1", -1},
      {"300", 300},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"-0x10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"$100000000", 0},
      {"", 0},
      {"abc", 0},
      {"12abc", 0},
      {"5 ; Kommentar", 0},
      {"1.5", 0},
      {"0x", 0},
      {"$", 0},
      {"-", 0},
      {"0xG1", 0},
      {"1e3", 0},
  };
  for (const auto& c : cases) {
    // The text is printed inside quotes so an empty or padded case can be told apart in a failure.
    EXPECT_EQ(ParseProfileInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST_F(ProfileIniTest, MissingFileSectionOrKeyReadsZero) {
  const std::string path = Write("werte.ini", "[OrvelSetup]\r\n128=9\r\n129\r\n[Andere]\r\n130=4\r\n");
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "128"), 9);
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "129"), 0);  // a key without '='
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "130"), 0);  // only in another section
  EXPECT_EQ(ReadProfileInt(path, "Fehlt", "128"), 0);
  EXPECT_EQ(ReadProfileInt(PathOf("fehlt.ini"), "OrvelSetup", "128"), 0);

  const ProfileFile file = ProfileFile::Load(path);
  // Reading a section name needs no matching case either.
  EXPECT_EQ(file.ReadString("orvelsetup", "128"), "9");
  // A key line without '=' reads as an empty string, which is not the nullopt of a key that is
  // absent; both read as 0 through the integer readers.
  EXPECT_EQ(file.ReadString("OrvelSetup", "129"), "");
  EXPECT_EQ(file.ReadString("OrvelSetup", "245"), std::nullopt);
}

TEST_F(ProfileIniTest, AnUnwritablePathReportsFalse) {
  const std::string missingFolder = PathOf("fehlt/werte.ini");
  const std::string folder = dir.path().toStdString();
  // One path lies in a folder that does not exist, the other is a folder itself; both writers must
  // return false for each.
  for (const std::string& path : {missingFolder, folder}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(WriteProfileInt(path, "OrvelSetup", "Version", 130));
    EXPECT_FALSE(WriteProfileInts(path, "OrvelSetup", {{"128", 1}}));
  }
}

TEST_F(ProfileIniTest, AUtf8MarkIsPassedOverAndKept) {
  const std::string path = Write("bom.ini", "\xEF\xBB\xBF[OrvelSetup]\r\n128=5\r\n");
  const ProfileFile file = ProfileFile::Load(path);
  // The mark is skipped for parsing, so the first line is still seen as the section header.
  EXPECT_EQ(file.state(), ProfileFile::State::Read);
  EXPECT_TRUE(file.HasSection("OrvelSetup"));
  EXPECT_EQ(file.ReadInt("OrvelSetup", "128"), 5);

  ASSERT_TRUE(WriteProfileInts(path, "OrvelSetup", {{"128", 6}, {"129", 7}}));
  // The save keeps the mark at the start of the file.
  EXPECT_EQ(Contents(path), "\xEF\xBB\xBF[OrvelSetup]\r\n128=6\r\n129=7\r\n");
}

TEST_F(ProfileIniTest, QuotesAroundAValueAreNotPartOfIt) {
  const std::string path = Write("quotes.ini",
                                 "[OrvelSetup]\r\n128=\"2\"\r\n129 = ' 0x1F'\r\n130=\"7\r\n131=\"\"\r\n"
                                 "132=\"3'\r\n133=\"\r\n");
  const ProfileFile file = ProfileFile::Load(path);
  // Quotes are stripped only as a pair at both ends, either kind, and the inside is then parsed,
  // so ' 0x1F' gives 31 after its space is trimmed.
  EXPECT_EQ(file.ReadInt("OrvelSetup", "128"), 2);
  EXPECT_EQ(file.ReadInt("OrvelSetup", "129"), 31);
  EXPECT_EQ(file.ReadString("OrvelSetup", "130"), "\"7");  // one quote alone stays
  EXPECT_EQ(file.ReadString("OrvelSetup", "131"), "");
  // A double quote closed by a single quote is no pair, so both stay.
  EXPECT_EQ(file.ReadString("OrvelSetup", "132"), "\"3'");
  EXPECT_EQ(file.ReadString("OrvelSetup", "133"), "\"");
}

TEST_F(ProfileIniTest, Utf16FilesAreNeitherReadNorWritten) {
  // "[OrvelSetup]" and "128=5" in UTF-16, each byte order with its mark.
  auto wide = [](const std::string& text, bool little) {
    // Each ASCII byte is paired with a zero byte in the chosen order, after that order's mark.
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "little endian" : "big endian");
    const std::string text = wide("[OrvelSetup]\r\n128=5\r\n", little);
    const std::string path = Write("wide.ini", text);
    const ProfileFile file = ProfileFile::Load(path);
    // Such a file loads with no sections, so the read gives 0, and the write refuses and leaves
    // every byte as it was.
    EXPECT_EQ(file.state(), ProfileFile::State::Utf16);
    EXPECT_FALSE(file.HasSection("OrvelSetup"));
    EXPECT_EQ(file.ReadInt("OrvelSetup", "128"), 0);
    EXPECT_FALSE(WriteProfileInts(path, "OrvelSetup", {{"128", 1}}));
    EXPECT_EQ(Contents(path), text);
  }
}

TEST_F(ProfileIniTest, LoadTellsAMissingFileFromOneThatCannotBeRead) {
  EXPECT_EQ(ProfileFile::Load(PathOf("fehlt.ini")).state(), ProfileFile::State::Missing);
  // A path that is a folder exists but cannot be read, which Load tells apart from a missing file;
  // an empty file still counts as read.
  EXPECT_EQ(ProfileFile::Load(dir.path().toStdString()).state(), ProfileFile::State::Unreadable);
  EXPECT_EQ(ProfileFile::Load(Write("leer.ini", "")).state(), ProfileFile::State::Read);
}

}  // namespace
}  // namespace orvel
