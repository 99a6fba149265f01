/*
 * Tests the logger's file helpers: AsciiRecordLines turns a record into one line per chosen column
 * plus "End", CsvHeaderLine and CsvDataLine join the chosen column names or texts with a
 * separator, and AppendLogLines adds lines to a file. The column texts (LiveColumns) and the
 * chosen flags (ColumnChoice) are both indexed by column number. The checks cover which line ends
 * carry a separator, the exact bytes and CR LF endings in the file, and which paths the append
 * refuses.
 */
#include "logger/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/file_kinds.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

// Column i's text is "vi"; the cruise column's text is empty, as it often is.
LiveColumns Texts() {
  LiveColumns t;
  // The cast is needed because the loop counts with an int constant while the array index is a
  // size_t.
  for (int i = 0; i < kLiveColumnCount; ++i) t[static_cast<std::size_t>(i)] = "v" + std::to_string(i);
  t[20] = "";
  return t;
}

ColumnChoice Only(std::initializer_list<int> columns) {
  // The braces value-initialise every flag to false, so only the listed columns end up chosen; a
  // column listed twice just sets the same flag again.
  ColumnChoice c{};
  for (int i : columns) c[static_cast<std::size_t>(i)] = true;
  return c;
}

ColumnChoice All() {
  // No braces are needed here because fill overwrites every element.
  ColumnChoice c;
  c.fill(true);
  return c;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The file is read in binary mode so CR LF pairs and single bytes come back unchanged for exact
  // comparison; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogFileTest, AsciiRecordIsOneLinePerChosenColumnThenEnd) {
  // With nothing chosen only the closing "End" line remains. The empty cruise text still yields
  // its own empty line, so an empty column is never dropped.
  EXPECT_THAT(AsciiRecordLines(Texts(), Only({})), ElementsAre("End"));
  EXPECT_THAT(AsciiRecordLines(Texts(), Only({0, 13, 20})), ElementsAre("v0", "v13", "", "End"));
  // 22 lines are the 21 columns named in the full header below plus "End".
  EXPECT_EQ(AsciiRecordLines(Texts(), All()).size(), 22u);
}

TEST(LogFileTest, CsvHeaderAndDataLines) {
  const struct {
    const char* what;
    ColumnChoice chosen;
    std::string separator;
    const char* header;
    const char* data;
  } cases[] = {
      {"cruise chosen: the header ends without separator", Only({0, 9, 20}), ";",
       "Datensatz;Tankinhalt [L];Tempomat", "v0;v9;;"},
      {"cruise not chosen: both end with the separator", Only({1, 2, 12}), ";",
       "PC Zeit;PC Datum;Innentemperatur [°C];", "v1;v2;v12;"},
      {"cruise alone", Only({20}), ";", "Tempomat", ";"},
      {"nothing chosen", Only({}), ";", "", ""},
      {"longer separator", Only({3, 4}), ", ", "BC Zeit, Geschwindigkeit [kmh], ", "v3, v4, "},
      {"empty separator joins", Only({5, 6, 7}), "", "Drehzahl [UPM]Gesamtkilometer [km]PID", "v5v6v7"},
  };
  // The cruise column comes last. Whether it is chosen decides if the header ends with a
  // separator, while every chosen data text is always followed by one. For example, Only({0, 9,
  // 20}) gives a header with two separators but data "v0;v9;;" with three, the last after the
  // empty cruise text.
  for (const auto& c : cases) {
    EXPECT_EQ(CsvHeaderLine(c.chosen, c.separator), c.header) << c.what;
    EXPECT_EQ(CsvDataLine(Texts(), c.chosen, c.separator), c.data) << c.what;
  }
}

TEST(LogFileTest, AllColumnsGiveTwentySeparatorsInTheHeaderAndTwentyOneInEachDataLine) {
  const std::string header = CsvHeaderLine(All(), ";");
  // 21 names with nothing after the last one give 20 separators.
  EXPECT_EQ(std::count(header.begin(), header.end(), ';'), 20);
  EXPECT_EQ(
      header,
      "Datensatz;PC Zeit;PC Datum;BC Zeit;Geschwindigkeit [kmh];Drehzahl [UPM];Gesamtkilometer [km];PID;"
      "PID Wert;Tankinhalt [L];Aktueller Verbrauch [L/100km];Verbrauchsmittelwert [L/100km];"
      "Innentemperatur [°C];Aussentemperatur [°C];Motortemperatur [°C];Spannung [V];Ladedruck [bar];"
      "Tankrohwert;Ganganzeige;Warnungen;Tempomat");
  const std::string data = CsvDataLine(Texts(), All(), ";");
  // Each of the 21 texts is followed by the separator, so the data line has one more than the
  // header.
  EXPECT_EQ(std::count(data.begin(), data.end(), ';'), 21);
}

TEST(LogFileTest, AppendKeepsWhatTheFileHeldAndWritesCp1252WithCrLf) {
  testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "Log1.csv";
  {
    // A line written beforehand lets the test show that appending keeps it instead of truncating
    // the file.
    std::ofstream existing(path, std::ios::binary);
    existing << "old\r\n";
  }
  // Two appends in a row: the second continues where the first ended, and every line gets a CR LF.
  ASSERT_TRUE(AppendLogLines(path.string(), {"Öl,;°C", "End"}));
  ASSERT_TRUE(AppendLogLines(path.string(), {"Tür L,"}));
  // The expected bytes are the single-byte CP1252 forms of the non-ASCII letters, as the test name
  // states.
  EXPECT_EQ(ReadBytes(path),
            "old\r\n\xD6l,;\xB0"
            "C\r\nEnd\r\nT\xFCr L,\r\n");

  // A path that does not exist yet is created and holds only the new lines.
  const std::filesystem::path fresh = dir.path() / "new.txt";
  ASSERT_TRUE(AppendLogLines(fresh.string(), {"End"}));
  EXPECT_EQ(ReadBytes(fresh), "End\r\n");
}

TEST(LogFileTest, AppendReportsAFileThatCannotBeOpened) {
  testing::TempDir dir;
  // A missing parent folder makes the append fail, and the last check shows the folder is not
  // created; an empty path fails too.
  EXPECT_FALSE(AppendLogLines((dir.path() / "missing" / "Log1.csv").string(), {"End"}));
  EXPECT_FALSE(AppendLogLines("", {"End"}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// Records go to regular files only: anything else is refused at once (a FIFO without a reader would
// otherwise stop every tick, /dev/null would swallow the records), and the caller learns it.
TEST(LogFileTest, AppendWritesOnlyRegularFiles) {
  for (const testing::PathKindCase& c : testing::kPathKinds) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path =
        testing::MakePath(dir.path(), c.kind, testing::Use::Write, "Log1.csv", "old\r\n");
    // Only a missing path, which gets created, and an existing regular file count as writable.
    // Every other kind listed in kPathKinds must make AppendLogLines return false.
    const bool regular = c.kind == testing::PathKind::Missing || c.kind == testing::PathKind::Regular;
    EXPECT_EQ(AppendLogLines(path, {"End"}), regular);
    if (regular) {
      // An existing file keeps the "old" line that MakePath seeded; a missing one holds only the
      // new line.
      EXPECT_EQ(ReadBytes(path), c.kind == testing::PathKind::Regular ? "old\r\nEnd\r\n" : "End\r\n");
    }
    if (c.kind == testing::PathKind::Fifo) {
      // The FIFO must still be a FIFO afterwards, so the refused append did not replace it with a
      // regular file.
      EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
  }
}

}  // namespace
}  // namespace orvel
