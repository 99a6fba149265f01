/*
 * Runs the whole firmware update from the bbUpdate click, using the fixture's scripted dialogs,
 * simulated unit, transport, clock and event log. The flow asks for confirmation, takes a file
 * path and queries the unit's version. It then writes a tank reference value or the bar shape
 * table when that version calls for them, sends the start frame, and hands the padded pages to the
 * bootloader. Watch runs on every logged event and captures the log, the enabled state and the
 * progress colour while writes go out, so tests check the window during the flow as well as after
 * it. Refused files, a failed link and a declined question end before the unit gets any frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalBlocker>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <optional>

#include "dialogs/clock_dialog.h"
#include "main/bar_shape_table.h"
#include "main/main_window.h"
#include "support/file_kinds.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Made-up firmware: any bytes do, the program never looks inside.
std::vector<std::uint8_t> MadeUpFirmware(std::size_t size) {
  // Deterministic bytes that vary by position, so a byte copied to the wrong place changes the
  // comparison with the unit's firmware.
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

// The cases of the parameterised tests print and name themselves by their name.
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
// Constrained to case types with a name member, so gtest prints a failing parameter by its name
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
// Names each instantiated case after its name field, so those names must be valid gtest test
// names: letters, digits and underscores only.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Matches ReadFirmware's padding: the size is rounded up to whole 128-byte pages filled with 0xFF,
// so 200 bytes become 256 and 256 stays 256.
std::vector<std::uint8_t> PaddedToPages(std::vector<std::uint8_t> bytes) {
  bytes.resize((bytes.size() + 127) / 128 * 128, 0xFF);
  return bytes;
}

// Every table byte may set only bits 2 to 6, the bits in mask 0x7C.
TEST(BarShapeTableBytes, UseOnlyTheFiveRowsOfTheDigitFont) {
  for (std::size_t i = 0; i < BarShapeTable.size(); ++i)
    EXPECT_EQ(BarShapeTable[i] & ~0x7C, 0) << "byte " << i;
}

class FirmwareUpdateTest : public testing::ProgramFixture {
 public:
  // A comma expression, so CreateWindows runs while this member initialises. Members initialise in
  // declaration order, so it must stay above form and controls, which bind to the windows it
  // creates.
  bool created_ = (CreateWindows(), true);
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;
  testing::TempDir dir;

  FirmwareUpdateTest() {
    // Unticks chkUseClock so the clock dialog follows an update only in tests that tick it, and
    // routes every logged event to Watch.
    controls.chkUseClock->setChecked(false);
    log.onEvent = [this](const std::string& e) { Watch(e); };
  }

  // Writes the bytes in binary mode under the temp directory and returns the path for Choose.
  std::string WriteFile(const std::vector<std::uint8_t>& bytes, const char* name = "bc.enc") {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Confirms the question and chooses the file.
  void Choose(const std::string& path) {
    // Both answers are queued, IDYES for the confirmation box and the path for the open dialog,
    // and the next Run consumes them.
    ui.messageBoxAnswers.push_back(IDYES);
    ui.openAnswers.push_back(path);
  }
  void Run() { controls.bbUpdate->click(); }

  std::vector<std::string> Memo() const { return testing::MemoLines(*controls.Memo1); }
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    // Only the first four bytes of each frame, as hex text such as 20 00 05 25.
    for (const auto& f : unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
  // The events without the bootloader's byte traffic and the legend frames.
  std::vector<std::string> Outline() const {
    std::vector<std::string> out;
    // Drops three kinds of event. It drops writes of one hex byte, which are exactly eight
    // characters, and any write whose text starts with write 1, which also covers the 18 frames.
    // It also drops reads starting with read 1.
    for (const auto& e : log.events) {
      const bool oneByteWrite = e.rfind("write ", 0) == 0 && e.size() == 8;
      const bool legendWrite = e.rfind("write 1", 0) == 0;
      if (!oneByteWrite && !legendWrite && e.rfind("read 1 ", 0) != 0) out.push_back(e);
    }
    return out;
  }
  bool Pin(const std::string& e) const { return e.rfind("pin ", 0) == 0; }

  // The log as it stood when the start command went out; the bootloader's success clears it later.
  std::optional<std::vector<std::string>> memoAtStart;
  // Whether the window or its button was ever usable while the flow wrote to the unit.
  bool enabledWhileWriting = false;
  // Highlight colour of the progress bar at the moment the slope frame 18 AC 64 28 went out.
  QColor colourAtSlopeWrite;
  void Watch(const std::string& e) {
    if (e.rfind("write", 0) != 0) return;
    // Any write while the window or bbUpdate is enabled sets the flag for good, because nothing
    // resets it.
    if (form.isEnabled() || controls.bbUpdate->isEnabled()) enabledWhileWriting = true;
    // The start frame is matched by its full text; a second write of the same frame would replace
    // the snapshot.
    if (e == "write 20 00 06 26") memoAtStart = Memo();
    if (e == "write 18 AC 64 28") colourAtSlopeWrite = controls.pbAktiv->palette().color(QPalette::Highlight);
  }
};

// A 200-byte file on a unit that reports V1.30. Only the version query and start frames go out,
// and the unit ends up with the file padded to 256 bytes.
TEST_F(FirmwareUpdateTest, CurrentFirmwareGetsTheFileStraightAway) {
  const std::vector<std::uint8_t> file = MadeUpFirmware(200);
  const std::string path = WriteFile(file);
  Choose(path);
  Run();

  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "ACHTUNG:\nSoll das -BC Update- wirklich gestartet werden?\n");
  EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(ui.messageBoxes[0].flags, 0x134u);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_FALSE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[0].options.filter, "Orvel (*.enc)|*.enc");
  EXPECT_EQ(ui.fileDialogs[0].options.defaultExt, "enc");
  EXPECT_TRUE(ui.fileDialogs[0].options.fileMustExist);

  EXPECT_THAT(Frames(), ElementsAre("20 00 05 25", "20 00 06 26"));
  EXPECT_THAT(*memoAtStart, ElementsAre("aktuelle Version V1.30", "Starte BC Update..."));
  EXPECT_EQ(unit.firmware, PaddedToPages(file));
  EXPECT_TRUE(unit.updateEnded);
  EXPECT_THAT(Memo(), ElementsAre("Programmierung erfolgreich!"));

  // This is the full order the flow must keep. The question and the open dialog come first, then
  // the pin and pause pattern around the version query and around the start frame. The flow ends
  // with the closing pauses and the pin set back.
  EXPECT_THAT(Outline(),
              ElementsAre("messagebox ACHTUNG:\nSoll das -BC Update- wirklich gestartet werden?\n",
                          "open dialog", "open 1 9600", "sleep 800", "pin 1/0", "sleep 1000",
                          "write 20 00 05 25", "read 5 -> 5", "sleep 750", "pin 1/1", "pin 1/0", "sleep 850",
                          "write 20 00 06 26", "sleep 1700", "sleep 3000", "pin 1/1"));
  // Watch saw no write while the window or bbUpdate was enabled, and both are enabled again once
  // the flow returns.
  EXPECT_FALSE(enabledWhileWriting);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbUpdate->isEnabled());
  EXPECT_EQ(controls.pbAktiv->palette().color(QPalette::Highlight), QColor(0, 0, 255));
  EXPECT_EQ(controls.pbAktiv->value(), controls.pbAktiv->minimum());
  EXPECT_THAT(ui.modalWindows, IsEmpty());
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(FirmwareUpdateTest, TheFilePathIsLoggedAfterTheStart) {
  const std::string path = WriteFile(MadeUpFirmware(300));
  Choose(path);
  unit.faults.refusePage = 0;  // keeps the log
  Run();
  // 300 bytes pad to 384, hence 3 blocks. Refusing page 0 fails the first block, so the log keeps
  // the path written after the start line and ends with the page error.
  EXPECT_THAT(Memo(), ElementsAre("aktuelle Version V1.30", "Starte BC Update...", path, "Antwort", "b8",
                                  "Schreibe Block   1 von   3 Blöcken", "Warte auf Blockprogrammierung...",
                                  "15", "Fehler: Page Programmierung fehlgeschlagen"));
}

TEST_F(FirmwareUpdateTest, TheLargestFileGoesOutWhole) {
  const std::vector<std::uint8_t> file = MadeUpFirmware(61951);
  Choose(WriteFile(file));
  Run();
  // 61951 bytes pad to 61952, which the unit receives as 484 pages of 128, with one 0xFF fill byte
  // at the very end.
  EXPECT_EQ(unit.pagesProgrammed.size(), 484u);
  ASSERT_EQ(unit.firmware.size(), 61952u);
  EXPECT_EQ(unit.firmware, PaddedToPages(file));
  EXPECT_EQ(unit.firmware.back(), 0xFF);
  EXPECT_TRUE(unit.updateEnded);
}

// What comes before the bootloader, by the unit's firmware version.
struct VersionCase {
  const char* name;
  const char* reply;  // the unit's five version bytes
  // When set, this is how many of the five reply bytes the unit sends. In the NoReply case, 4
  // leaves no version line and neither extra step.
  std::optional<std::size_t> shortReply;
  std::vector<std::string> versionLines;
  // Whether the tank reference frame 18 00 3C 54 is expected; it writes 60 into unit memory 0.
  bool tank;
  // Whether the slope frame and the bar shape table are expected. The table lands at unit memory
  // 512 onward, and the slope sets memory 172 to 100.
  bool legends;
};

class UpdateByVersion : public FirmwareUpdateTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateByVersion, WritesWhatTheFirmwareLacks) {
  const VersionCase& c = GetParam();
  unit.firmwareVersion = c.reply;
  unit.faults.shortReply = c.shortReply;
  // 0xEE marks memory the flow must leave alone, so a skipped step shows as untouched bytes.
  unit.memory.fill(0xEE);
  // 256 bytes are exactly two pages, so the unit's firmware must equal the file with no padding.
  const std::vector<std::uint8_t> file = MadeUpFirmware(256);
  Choose(WriteFile(file));
  Run();

  std::vector<std::string> expectedLines = c.versionLines;
  std::vector<std::string> expectedFrames{"20 00 05 25"};
  // Each extra step adds pauses of 1000 and 750 ms after the base 800, 1000 and 750. The start
  // always adds 850, 1700 and 3000.
  std::vector<int> expectedSleeps{800, 1000, 750};
  if (c.tank) {
    expectedLines.push_back("Übertrage Tankreferenzwert, bitte warten ...");
    expectedFrames.push_back("18 00 3C 54");
    expectedSleeps.insert(expectedSleeps.end(), {1000, 750});
  }
  if (c.legends) {
    expectedLines.push_back("Übertrage Balkenformen, bitte warten ...");
    for (int i = 0; i < kBarShapeTableSize; ++i)
      expectedLines.push_back(FormatText("#:%d D:%d OK", i, BarShapeTable[static_cast<std::size_t>(i)]));
    expectedLines.push_back("Die Übertragung zum BC war erfolgreich!");
    expectedFrames.push_back("18 AC 64 28");
    expectedSleeps.insert(expectedSleeps.end(), {1000, 750});
  }
  expectedLines.push_back("Starte BC Update...");
  expectedSleeps.insert(expectedSleeps.end(), {850, 1700, 3000});
  ASSERT_TRUE(memoAtStart);
  EXPECT_THAT(*memoAtStart, ElementsAreArray(expectedLines));
  EXPECT_THAT(clock.sleeps, ElementsAreArray(expectedSleeps));

  std::vector<std::string> frames = Frames();
  if (c.legends) {
    // Between the slope and the start: one frame per table byte, from 1A 00 to 1D CB.
    const auto slope = std::find(frames.begin(), frames.end(), "18 AC 64 28");
    ASSERT_NE(slope, frames.end());
    // The slope frame, then one frame per table byte, then the start frame, with nothing after it.
    ASSERT_EQ(frames.end() - slope, 1 + kBarShapeTableSize + 1);
    EXPECT_EQ(slope[1], "1A 00 00 1A");
    EXPECT_EQ(slope[kBarShapeTableSize], "1D CB 00 E8");
    // The table frames are removed so the remaining list can be compared with expectedFrames.
    frames.erase(slope + 1, slope + 1 + kBarShapeTableSize);
    EXPECT_TRUE(std::equal(BarShapeTable.begin(), BarShapeTable.end(), unit.memory.begin() + 512));
    EXPECT_EQ(unit.memory[172], 100);
    // The progress bar was red while the slope went out, against the blue it returns to once the
    // flow ends.
    EXPECT_EQ(colourAtSlopeWrite, QColor(255, 0, 0));
  } else {
    EXPECT_EQ(unit.memory[172], 0xEE);
    EXPECT_EQ(unit.memory[512], 0xEE);
  }
  expectedFrames.push_back("20 00 06 26");
  EXPECT_THAT(frames, ElementsAreArray(expectedFrames));
  EXPECT_EQ(unit.memory[0], c.tank ? 60 : 0xEE);
  EXPECT_EQ(unit.firmware, file) << "the bootloader runs whatever came before";
  EXPECT_EQ(ui.beeps, 0);
}

// By these cases, the bar shape table is sent for V1.22 and below and the tank value for V1.06 and
// below. V1.23 and V1.30 get neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateByVersion,
    ::testing::Values(VersionCase{"V130", "1.30 ", {}, {"aktuelle Version V1.30"}, false, false},
                      VersionCase{"V123", "1.23 ", {}, {"aktuelle Version V1.23"}, false, false},
                      VersionCase{"V122", "1.22 ", {}, {"aktuelle Version V1.22"}, false, true},
                      VersionCase{"V107", "1.07 ", {}, {"aktuelle Version V1.07"}, false, true},
                      VersionCase{"V106", "1.06 ", {}, {"aktuelle Version V1.06"}, true, true},
                      // Digits are not checked: '/' is one below '0' and gives a negative version.
                      VersionCase{"Negative", "/.00 ", {}, {"aktuelle Version V-1.00"}, true, true},
                      VersionCase{"NoReply", "1.06 ", 4, {}, false, false}),
    CaseName());

TEST_F(FirmwareUpdateTest, AMissingLegendAcknowledgeStopsTheLegendsButNotTheUpdate) {
  // V1.22 gets the table but not the tank value. The unit withholds the acknowledge for table byte
  // 500, which is written at 512 + 500.
  unit.firmwareVersion = "1.22 ";
  unit.faults.noAckAtAddress = 512 + 500;
  const std::vector<std::uint8_t> file = MadeUpFirmware(128);
  Choose(WriteFile(file));
  Run();

  ASSERT_TRUE(memoAtStart);
  const std::vector<std::string>& lines = *memoAtStart;
  // The expected lines are the version line and the table header, 500 OK lines for bytes 0 to 499,
  // the failure line for byte 500 and the start line: 504 lines in all.
  ASSERT_EQ(lines.size(), 2u + 500u + 2u);
  EXPECT_EQ(lines[501], FormatText("#:499 D:%d OK", BarShapeTable[499]));
  EXPECT_EQ(lines[502], FormatText("#:500 D:%d Fehler bei der Lesekontrolle!", BarShapeTable[499]));
  EXPECT_EQ(lines[503], "Starte BC Update...");
  // The failure beeps once, yet the 128-byte file still reaches the unit as one whole page and the
  // update ends.
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(unit.firmware, file);
  EXPECT_TRUE(unit.updateEnded);
}

TEST_F(FirmwareUpdateTest, ASilentUnitGetsTheStartAndFailsTheHandshake) {
  // A unit that never answers gets no version line and no extra steps. The start frame still goes
  // out, and the bootloader receives only its first byte, 0x80, before the handshake fails.
  unit.faults.silent = true;
  const std::string path = WriteFile(MadeUpFirmware(128));
  Choose(path);
  Run();
  EXPECT_THAT(Memo(), ElementsAre("Starte BC Update...", path, "Antwort",
                                  "Fehler: Ungültige oder keine Antwort beim Verbindungsaufbau"));
  EXPECT_THAT(Frames(), ElementsAre("20 00 05 25", "20 00 06 26"));
  EXPECT_THAT(unit.bootloaderInput, ElementsAre(0x80));
  // Even on failure, the flow ends with the closing 3000 ms pause and the pin set back, and it
  // hides bbTastL.
  EXPECT_EQ(log.events.back(), "pin 1/1");
  EXPECT_EQ(clock.sleeps.back(), 3000);
  EXPECT_TRUE(controls.bbTastL->isHidden());
  EXPECT_TRUE(form.isEnabled());
}

TEST_F(FirmwareUpdateTest, WithoutLinkNothingIsSent) {
  // With the link failing to open, no log line, frame or pause appears, and the window stays
  // usable.
  transport.openFails = true;
  Choose(WriteFile(MadeUpFirmware(128)));
  Run();
  EXPECT_THAT(Memo(), IsEmpty());
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(transport.opens, 2) << "the version query and the start each try";
  EXPECT_THAT(clock.sleeps, IsEmpty());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbUpdate->isEnabled());
}

// The clock dialog follows every page transfer when chkUseClock is ticked, also a failed one.
struct ClockCase {
  const char* name;
  bool useClock;
  bool pageRefused;
};

class UpdateThenClock : public FirmwareUpdateTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(UpdateThenClock, OpensTheClockDialogWhenTicked) {
  const ClockCase& c = GetParam();
  controls.chkUseClock->setChecked(c.useClock);
  // Refusing page 1 fails the second of the three pages that 384 bytes fill.
  if (c.pageRefused) unit.faults.refusePage = 1;
  // Remote-key mode and bbTastL are switched on before the update, so the checks after it show
  // that the flow turns both off in every case.
  controls.cbEnable->setChecked(true);
  controls.bbTastL->setVisible(true);
  Choose(WriteFile(MadeUpFirmware(384)));
  bool mainEnabledDuringClock = true;
  // Records whether the main window was enabled when the modal clock dialog appeared.
  ui.onShowModal = [&](QWidget*) { mainEnabledDuringClock = form.isEnabled(); };
  Run();

  // A refused page leaves the update unended, yet the clock dialog still opens when it is ticked.
  EXPECT_EQ(unit.updateEnded, !c.pageRefused);
  if (c.useClock) {
    EXPECT_THAT(ui.modalWindows, ElementsAre(app.Form4));
    EXPECT_FALSE(mainEnabledDuringClock);
    // After the closing pause and the pin, never while the unit is still in the bootloader.
    const std::vector<std::string> outline = Outline();
    EXPECT_THAT(std::vector<std::string>(outline.end() - 3, outline.end()),
                ElementsAre("sleep 3000", "pin 1/1", "modal TForm4"));
  } else {
    EXPECT_THAT(ui.modalWindows, IsEmpty());
  }
  EXPECT_FALSE(controls.cbEnable->isChecked());
  EXPECT_TRUE(controls.bbTastL->isHidden());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbUpdate->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateThenClock,
                         ::testing::Values(ClockCase{"GoodWithClock", true, false},
                                           ClockCase{"RefusedWithClock", true, true},
                                           ClockCase{"GoodWithoutClock", false, false},
                                           ClockCase{"RefusedWithoutClock", false, true}),
                         CaseName());

// A file that cannot go to the unit is refused before the unit is touched at all.
struct BadFileCase {
  const char* name;
  std::function<std::string(FirmwareUpdateTest&)> file;
  const char* line;
};

class RefusedFile : public FirmwareUpdateTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(RefusedFile, BeforeAnythingIsSent) {
  const BadFileCase& c = GetParam();
  // chkUseClock is ticked, so the test also shows that a refused file opens no clock dialog.
  controls.chkUseClock->setChecked(true);
  {
    // Remote-key mode shown as on without its own link traffic, which this test does not watch.
    const QSignalBlocker quiet(controls.cbEnable);
    controls.cbEnable->setChecked(true);
  }
  Choose(c.file(*this));
  Run();
  EXPECT_THAT(Memo(), ElementsAre(c.line));
  EXPECT_EQ(transport.opens, 0);
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_FALSE(unit.inBootloader);
  EXPECT_THAT(clock.sleeps, IsEmpty());
  EXPECT_TRUE(std::none_of(log.events.begin(), log.events.end(), [this](const auto& e) { return Pin(e); }));
  EXPECT_THAT(ui.modalWindows, IsEmpty());
  // Unlike the runs in UpdateThenClock that reach the unit, a refused file leaves remote-key mode
  // on.
  EXPECT_TRUE(controls.cbEnable->isChecked());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbUpdate->isEnabled());
}

// Something at the chosen path that is no regular file.
std::function<std::string(FirmwareUpdateTest&)> PathOfKind(testing::PathKind kind) {
  // Builds the path when the case runs, because the temp directory belongs to each fixture
  // instance.
  return [kind](FirmwareUpdateTest& test) {
    return testing::MakePath(test.dir.path(), kind, testing::Use::Read, "bc.enc");
  };
}

// Folder, fifo, device and socket paths all share the open failure line. 61952 bytes is one past
// the largest accepted size.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        BadFileCase{"Missing",
                    [](FirmwareUpdateTest& test) { return (test.dir.path() / "none.enc").string(); },
                    "Fehler: kann Datei nicht öffnen"},
        BadFileCase{"Folder", PathOfKind(testing::PathKind::Folder), "Fehler: kann Datei nicht öffnen"},
        BadFileCase{"Fifo", PathOfKind(testing::PathKind::Fifo), "Fehler: kann Datei nicht öffnen"},
        BadFileCase{"Device", PathOfKind(testing::PathKind::Device), "Fehler: kann Datei nicht öffnen"},
        BadFileCase{"Socket", PathOfKind(testing::PathKind::Socket), "Fehler: kann Datei nicht öffnen"},
        BadFileCase{"TooLarge",
                    [](FirmwareUpdateTest& test) { return test.WriteFile(MadeUpFirmware(61952)); },
                    "Fehler: Datei ist zu groß"},
        BadFileCase{"Empty", [](FirmwareUpdateTest& test) { return test.WriteFile({}); },
                    "Fehler: Datei ist leer"}),
    CaseName());

// IDNO stops the flow before the file dialog, while IDYES followed by a cancelled dialog (no path)
// stops it after. Neither opens the link nor writes the log.
TEST_F(FirmwareUpdateTest, NoAnswerOrNoFileEndsQuietly) {
  struct Case {
    const char* name;
    int answer;
    std::optional<std::string> file;
    std::size_t dialogs;
  };
  const std::string path = WriteFile(MadeUpFirmware(128));
  for (const Case& c : {Case{"No", IDNO, path, 0}, Case{"Cancel", IDYES, std::nullopt, 1}}) {
    // Dialog records and answer queues are reset so each case runs on its own answers alone.
    ui.fileDialogs.clear();
    ui.messageBoxAnswers = {c.answer};
    ui.openAnswers = {c.file};
    Run();
    EXPECT_EQ(ui.fileDialogs.size(), c.dialogs) << c.name;
    EXPECT_EQ(transport.opens, 0) << c.name;
    EXPECT_THAT(Memo(), IsEmpty()) << c.name;
    EXPECT_TRUE(form.isEnabled()) << c.name;
    EXPECT_TRUE(controls.bbUpdate->isEnabled()) << c.name;
  }
}

}  // namespace
}  // namespace orvel
