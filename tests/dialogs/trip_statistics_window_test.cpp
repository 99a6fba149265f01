/*
 * Tests the trip statistics window end to end. The fixture creates the program's windows and binds
 * references to the form, its generated controls, the main window's controls and the link's
 * receive buffer. Each test writes figures into that buffer, shows the form through the fake UI's
 * ShowModal and reads back edit texts, which are built from the buffer and from the main window's
 * three time-mode lists at the moment of showing. Saves pick a format in rgDaten, queue the file
 * dialog's answer in ui.saveAnswers and click bSaveData, then check the written file and Memo1's
 * lines.
 */
#include "dialogs/trip_statistics_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessibleActionInterface>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

#include "link/unit_data_area.h"
#include "main/main_window.h"
#include "support/accessible_action.h"
#include "support/file_kinds.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/qt_temp_dir.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_trip_statistics_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using Buffer = std::array<std::uint8_t, 256>;

// Reads in binary so the "\r\n" line ends come back exactly as written; a file that cannot be
// opened yields an empty string, because the iterator range is then empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TripStatisticsTest : public testing::ProgramFixture {
 protected:
  // The comma expression runs CreateWindows during member initialisation, and this member is
  // declared before form, controls, main and buffer, so app.Form3 and app.Form1 exist before those
  // references bind to them.
  bool created_ = (CreateWindows(), true);
  TForm3& form = *app.Form3;
  Ui::TForm3& controls = *form.ui;
  Ui::TForm1& main = *app.Form1->ui;
  // The form reads its figures from this buffer, so tests write fields here directly instead of
  // going through a read from the unit.
  Buffer& buffer = app.link.ReceiveBuffer;
  testing::QtTempDir dir;

  // All three lists get the same index; the form reads them each time it is shown, so this must
  // come before Show().
  void SetTimeModes(int mode) {
    for (auto* list : {main.cbStatistikTimeR, main.cbStatistikTimeS, main.cbStatistikTimeT})
      list->setItemIndex(mode);
  }
  void Show() { ui.ShowModal(&form); }
  // The pointer-to-member parameter lets a test case name any edit of the form as plain data.
  std::string Text(QLineEdit* Ui::TForm3::*edit) const { return (controls.*edit)->text().toStdString(); }
  std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  // Runs the save with the given format and answer of the save dialog.
  void Save(int format, const std::optional<std::string>& answer) {
    // The answer is queued before the click because the click opens the save dialog, which takes
    // the next queued answer; std::nullopt answers as a cancelled dialog.
    controls.rgDaten->setItemIndex(format);
    ui.saveAnswers.push_back(answer);
    controls.bSaveData->click();
  }
};

TEST_F(TripStatisticsTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TForm3", "windowTitle", "Daten"},
                                 {"lblGesamtKm", "text", "Gesamtstrecke"},
                                 {"lblTagesKm", "text", "Tagesstrecke"},
                                 {"lblStarter", "text", "Starter"},
                                 {"edGesamtKm", "text", "0"},
                                 {"edTagesKm", "text", "0"},
                                 {"edStarter", "text", "0"},
                                 {"gbStatistikR", "title", "Statistik R"},
                                 {"gbStatistikS", "title", "Statistik S"},
                                 {"gbStatistikT", "title", "Statistik T"},
                                 {"rgDaten", "title", "Daten speichern"},
                                 {"bSaveData", "text", "speichern..."},
                                 {"bSaveData", "toolTip", "Alle Daten im ASCII Format speichern"},
                                 {"bbOK", "text", "Beenden"},
                             });
  // CSV, at index 1, is the format selected when the window is created.
  EXPECT_EQ(controls.rgDaten->items(), QStringList({"ASCII (txt)", "CSV(;)"}));
  EXPECT_EQ(controls.rgDaten->itemIndex(), 1);
  EXPECT_FALSE(controls.Memo1->isEnabled());
  EXPECT_TRUE(controls.Memo1->isReadOnly());
  EXPECT_TRUE(controls.Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

  // The window has 18 line edits, one per figure, and none may be edited or reached with Tab.
  const QList<QLineEdit*> edits = form.findChildren<QLineEdit*>();
  EXPECT_EQ(edits.size(), 18);
  for (const QLineEdit* edit : edits) {
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    EXPECT_FALSE(edit->focusPolicy() & Qt::TabFocus) << edit->objectName().toStdString();
  }
}

// Worked example: bytes 00 01 02 03 at offset 13 give 0x00010203 = 66051; all bytes 0xFF at offset
// 63 give 4294967295, so the value is unsigned with no sign extension.
TEST_F(TripStatisticsTest, StatValueReadsFourBytesBigEndianAtAnyOffset) {
  buffer[13] = 0x00, buffer[14] = 0x01, buffer[15] = 0x02, buffer[16] = 0x03;
  EXPECT_EQ(form.StatValue(13), 66051u);
  buffer.fill(0xFF);
  EXPECT_EQ(form.StatValue(63), 4294967295u);
}

// One statistics text per case: the buffer as the unit left it, the main window's time mode, and the
// text the edit must show.
struct TextCase {
  const char* name;
  // Writes the case's fields into a buffer that the test has already zeroed, so every field not
  // written stays 0.
  std::function<void(Buffer&)> fill;
  // One index applied to all three time-mode lists of the main window.
  int mode;
  QLineEdit* Ui::TForm3::*edit;
  const char* expected;
};
// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

// Sets the unit flags byte; the cases show 0x04 switching to miles and mph, 0x08, 0x10 and 0x18
// switching the consumption unit, and 0xE3 leaving L/100km.
void Units(Buffer& b, std::uint8_t flags) {
  b[UnitDataArea::kUnitsFlags] = flags;
}

class StatisticsTexts : public TripStatisticsTest, public ::testing::WithParamInterface<TextCase> {};

// The buffer is zeroed before the case's fill so fields from an earlier case cannot leak into this
// one.
TEST_P(StatisticsTexts, Show) {
  const TextCase& c = GetParam();
  buffer.fill(0);
  c.fill(buffer);
  SetTimeModes(c.mode);
  Show();
  EXPECT_EQ(Text(c.edit), c.expected);
}

// Quotients are integer divisions shown in tenths: 1234/2 = 617 gives "61.7", 1235/2 also gives
// 617, 7/1 gives "0.7" with its leading zero, and 2^31/1 gives "214748364.8". A zero divisor shows
// "--.-". Distances subtract a reset odometer from the odometer in 32 bits, so 5 - 10 wraps to
// 4294967291 and 123456 - 113580 gives 9876. Times print hours and minutes without padding,
// "12:5", followed by "h" or by "/" and a 16-bit value, depending on the mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsTexts,
    ::testing::Values(
        TextCase{"AverageSpeed", [](Buffer& b) { WriteU32BE(b, 13, 1234), WriteU32BE(b, 21, 2); }, 0,
                 &Ui::TForm3::edDurchschnittKmhR, "61.7kmh"},
        TextCase{"AverageSpeedInMiles",
                 [](Buffer& b) { WriteU32BE(b, 13, 1234), WriteU32BE(b, 21, 2), Units(b, 0x04); }, 0,
                 &Ui::TForm3::edDurchschnittKmhR, "61.7mph"},
        TextCase{"RemainderIsDropped", [](Buffer& b) { WriteU32BE(b, 17, 1235), WriteU32BE(b, 25, 2); }, 0,
                 &Ui::TForm3::edDurchschnittKmhS, "61.7kmh"},
        TextCase{"QuotientBelowTenKeepsItsZero",
                 [](Buffer& b) { WriteU32BE(b, 33, 7), WriteU32BE(b, 41, 1); }, 0, &Ui::TForm3::edVerbrauchS,
                 "0.7L/100km"},
        TextCase{"DivisorZero", [](Buffer& b) { WriteU32BE(b, 73, 999); }, 0, &Ui::TForm3::edDurchschnittKmhT,
                 "--.-"},
        TextCase{"ConsumptionDivisorZero", [](Buffer& b) { WriteU32BE(b, 81, 999), Units(b, 0x18); }, 0,
                 &Ui::TForm3::edVerbrauchT, "--.-"},
        TextCase{"DayDistanceWrapsAround", [](Buffer& b) { WriteU32BE(b, 63, 5), WriteU32BE(b, 1, 10); }, 0,
                 &Ui::TForm3::edTagesKm, "4294967291km"},
        TextCase{"DistanceR", [](Buffer& b) { WriteU32BE(b, 63, 123456), WriteU32BE(b, 5, 123244); }, 0,
                 &Ui::TForm3::edKmR, "212km"},
        TextCase{"DistanceS", [](Buffer& b) { WriteU32BE(b, 63, 123456), WriteU32BE(b, 9, 123000); }, 0,
                 &Ui::TForm3::edKmS, "456km"},
        TextCase{"DistanceTInMiles",
                 [](Buffer& b) { WriteU32BE(b, 63, 123456), WriteU32BE(b, 69, 113580), Units(b, 0x04); }, 0,
                 &Ui::TForm3::edKmT, "9876Mi"},
        TextCase{"OdometerInFull", [](Buffer& b) { WriteU32BE(b, 63, 4294967295u); }, 0,
                 &Ui::TForm3::edGesamtKm, "4294967295km"},
        TextCase{"MaxSpeedT", [](Buffer& b) { b[89] = 255; }, 0, &Ui::TForm3::edMaxKmhT, "255kmh"},
        TextCase{"MaxSpeedRInMiles", [](Buffer& b) { b[49] = 88, Units(b, 0x04); }, 0, &Ui::TForm3::edMaxKmhR,
                 "88mph"},
        TextCase{"DrivingTime", [](Buffer& b) { WriteU32BE(b, 53, 12), b[51] = 5; }, 1, &Ui::TForm3::edTimeR,
                 "12:5h"},
        TextCase{"DrivingAndStandingTime",
                 [](Buffer& b) { WriteU32BE(b, 53, 12), b[51] = 5, WriteU16BE(b, 95, 300); }, 3,
                 &Ui::TForm3::edTimeR, "12:5/300"},
        TextCase{"TotalAndStandingTimeS",
                 [](Buffer& b) { WriteU32BE(b, 57, 12), b[52] = 5, WriteU16BE(b, 67, 37); }, 2,
                 &Ui::TForm3::edTimeS, "12:5/37"},
        TextCase{"StandingTimeT",
                 [](Buffer& b) { WriteU32BE(b, 91, 120), b[90] = 45, WriteU16BE(b, 97, 65535); }, 2,
                 &Ui::TForm3::edTimeT, "120:45/65535"},
        TextCase{"TotalTimeT", [](Buffer& b) { WriteU32BE(b, 91, 120), b[90] = 45; }, 0, &Ui::TForm3::edTimeT,
                 "120:45h"},
        TextCase{"Starter", [](Buffer& b) { WriteU16BE(b, 100, 1503); }, 0, &Ui::TForm3::edStarter, "1503"},
        TextCase{"LitresPer100Miles",
                 [](Buffer& b) { WriteU32BE(b, 29, 65), WriteU32BE(b, 37, 1), Units(b, 0x08); }, 0,
                 &Ui::TForm3::edVerbrauchR, "6.5L/100Mi"},
        TextCase{"MilesPerGallon",
                 [](Buffer& b) { WriteU32BE(b, 29, 65), WriteU32BE(b, 37, 1), Units(b, 0x10); }, 0,
                 &Ui::TForm3::edVerbrauchR, "6.5mpg"},
        TextCase{"KilometresPerLitre",
                 [](Buffer& b) { WriteU32BE(b, 85, 650), WriteU32BE(b, 81, 65000), Units(b, 0x18); }, 0,
                 &Ui::TForm3::edVerbrauchT, "10.0km/L"},
        TextCase{"LitreBitsDoNotChangeTheUnit",
                 [](Buffer& b) { WriteU32BE(b, 29, 65), WriteU32BE(b, 37, 1), Units(b, 0xE3); }, 0,
                 &Ui::TForm3::edVerbrauchR, "6.5L/100km"},
        TextCase{"QuotientOfTwoToThe31",
                 [](Buffer& b) { WriteU32BE(b, 13, 2147483648u), WriteU32BE(b, 21, 1); }, 0,
                 &Ui::TForm3::edDurchschnittKmhR, "214748364.8kmh"},
        TextCase{"LargestQuotient", [](Buffer& b) { WriteU32BE(b, 33, 4294967295u), WriteU32BE(b, 41, 1); },
                 0, &Ui::TForm3::edVerbrauchS, "429496729.5L/100km"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Changing only the R list between two showings changes only edTimeR, so the modes are read on
// every showing rather than once; S, with zero fields and mode 3, shows "0:0/0".
TEST_F(TripStatisticsTest, TimeModesAreTheMainWindowsListsAtTheMomentOfShowing) {
  WriteU32BE(buffer, 53, 12), buffer[51] = 5, WriteU16BE(buffer, 95, 300);
  main.cbStatistikTimeR->setItemIndex(0);
  main.cbStatistikTimeS->setItemIndex(3);
  Show();
  EXPECT_EQ(Text(&Ui::TForm3::edTimeR), "12:5h");
  EXPECT_EQ(Text(&Ui::TForm3::edTimeS), "0:0/0");
  main.cbStatistikTimeR->setItemIndex(3);
  Show();
  EXPECT_EQ(Text(&Ui::TForm3::edTimeR), "12:5/300");
}

// Gives every field a value that grows with k, so two fillings differ in every text.
void FillEveryField(Buffer& b, std::uint32_t k) {
  // Day reset sits 11k below the odometer, so the day distance is 11k, and trip i's distance is (i
  // + 1)k, e.g. 2 km for S when k is 2.
  WriteU32BE(b, UnitDataArea::kOdometer, 100000 * k);
  WriteU32BE(b, UnitDataArea::kOdoAtDayReset, 100000 * k - 11 * k);
  WriteU16BE(b, UnitDataArea::kStarterCount, static_cast<std::uint16_t>(10 * k));
  for (std::uint32_t i = 0; i < 3; ++i) {
    const TripFieldAddresses& a = UnitDataArea::Addresses(kTrips[i]);
    WriteU32BE(b, a.OdoAtReset, 100000 * k - (i + 1) * k);
    WriteU32BE(b, a.AvgSpeedNum, 100 * k + i);
    // Denominators of 1 make each average and consumption its numerator in tenths, e.g. 100 * 2 +
    // 0 = 200 shows as "20.0" for R.
    WriteU32BE(b, a.AvgSpeedDen, 1);
    WriteU32BE(b, a.ConsumptionNum, 50 * k + i);
    WriteU32BE(b, a.ConsumptionDen, 1);
    b[a.MaxSpeed] = static_cast<std::uint8_t>(20 * k + i);
    b[a.Minutes] = static_cast<std::uint8_t>(k + i);
    WriteU32BE(b, a.Hours, 3 * k + i);
  }
}

TEST_F(TripStatisticsTest, EveryShowingWritesEveryEditAnew) {
  FillEveryField(buffer, 1);
  Units(buffer, 0x00);
  Show();
  std::vector<std::string> before;
  // findChildren returns the edits in the same order on both showings, which the index-wise
  // comparison below relies on.
  for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) before.push_back(edit->text().toStdString());

  // Kilometres per litre included: no edit may keep the earlier showing's text.
  FillEveryField(buffer, 2);
  // Flags 0x18 change the consumption suffix too, so even the consumption edits differ from the
  // first showing.
  Units(buffer, 0x18);
  Show();
  std::size_t i = 0;
  for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) {
    EXPECT_NE(edit->text().toStdString(), before[i++]) << edit->objectName().toStdString();
  }
  // R's consumption with k = 2 is 100 over 1, shown as "10.0" with the km/L suffix.
  EXPECT_EQ(Text(&Ui::TForm3::edVerbrauchR), "10.0km/L");
}

TEST_F(TripStatisticsTest, CloseButtonClosesTheWindow) {
  bool visibleAfterClick = true;
  // The hook runs while the form is shown modally, so the click happens on a visible window.
  ui.onShowModal = [&](QWidget*) {
    controls.bbOK->click();
    visibleAfterClick = form.isVisible();
  };
  Show();
  EXPECT_FALSE(visibleAfterClick);
}

// The save: filters, line counts, the memo.
TEST_F(TripStatisticsTest, EachFormatSetsItsOwnFilterAndExtension) {
  // Three cancelled saves, with the format switched between them, show that the filter and
  // extension follow the format selected at each click.
  Save(1, std::nullopt);
  Save(0, std::nullopt);
  Save(1, std::nullopt);
  ASSERT_EQ(ui.fileDialogs.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"Daten (*.csv)|*.csv", "csv"}, {"Daten (*.txt)|*.txt", "txt"}, {"Daten (*.csv)|*.csv", "csv"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(ui.fileDialogs[i].save);
    EXPECT_EQ(ui.fileDialogs[i].options.filter, expected[i].first) << i;
    EXPECT_EQ(ui.fileDialogs[i].options.defaultExt, expected[i].second) << i;
    // Every dialog is opened without an overwrite prompt.
    EXPECT_FALSE(ui.fileDialogs[i].options.overwritePrompt) << "an existing file is overwritten";
  }
  EXPECT_TRUE(controls.Memo1->toPlainText().isEmpty()) << "a cancelled dialog saves and says nothing";
}

// The edits are written one per line: total, day and starter, then per trip time, distance,
// consumption, average and maximum speed.
TEST_F(TripStatisticsTest, AsciiHasEighteenLinesOfEditTextsInWindowOrder) {
  buffer.fill(0);
  // Only the odometer is non-zero among the odometer fields, so the day and all trip distances are
  // 1000 - 0 = 1000 km.
  WriteU32BE(buffer, 63, 1000), WriteU16BE(buffer, 100, 7), buffer[49] = 1, buffer[50] = 2, buffer[89] = 3;
  WriteU32BE(buffer, 53, 4), WriteU32BE(buffer, 57, 5), WriteU32BE(buffer, 91, 6);
  // R consumption 50/1 gives "5.0L/100km"; every other quotient has a zero divisor and shows
  // "--.-".
  WriteU32BE(buffer, 29, 50), WriteU32BE(buffer, 37, 1);
  Show();
  const std::string path = Path("daten.txt");
  Save(0, path);
  EXPECT_EQ(ReadFile(path),
            "1000km\r\n1000km\r\n7\r\n"
            "4:0h\r\n1000km\r\n5.0L/100km\r\n--.-\r\n1kmh\r\n"
            "5:0h\r\n1000km\r\n--.-\r\n--.-\r\n2kmh\r\n"
            "6:0h\r\n1000km\r\n--.-\r\n--.-\r\n3kmh\r\n");
}

TEST_F(TripStatisticsTest, CsvHasElevenLinesAndOverwritesWithoutAsking) {
  const std::string path = Path("daten.csv");
  { std::ofstream(path) << "an older file with more lines\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"; }
  buffer.fill(0);
  Show();
  Save(1, path);
  EXPECT_EQ(ReadFile(path),
            "Gesamtstrecke;Tagesstrecke;Starter\r\n0km;0km;0\r\n"
            "Statistik R\r\nZeit;Strecke;Verbrauch;Durchschnitt;Max\r\n0:0h;0km;--.-;--.-;0kmh\r\n"
            "Statistik S\r\nZeit;Strecke;Verbrauch;Durchschnitt;Max\r\n0:0h;0km;--.-;--.-;0kmh\r\n"
            "Statistik T\r\nZeit;Strecke;Verbrauch;Durchschnitt;Max\r\n0:0h;0km;--.-;--.-;0kmh\r\n");
  // Success is reported without a message box.
  EXPECT_TRUE(ui.messageBoxes.empty());
}

// A screen reader's user chooses the format with the buttons' toggle action; the save follows the button
// that shows as checked.
TEST_F(TripStatisticsTest, TheFormatCheckedThroughAccessibilityIsTheOneSaved) {
  buffer.fill(0);
  Show();
  struct Case {
    int from;
    int to;
    const char* file;
    int lines;
  };
  // CSV has 11 lines, ASCII 18.
  for (const Case& c : {Case{0, 1, "gewaehlt.csv", 11}, Case{1, 0, "gewaehlt.txt", 18}}) {
    SCOPED_TRACE(c.file);
    controls.rgDaten->setItemIndex(c.from);
    // Goes through the accessibility toggle action rather than setItemIndex, so the saved format
    // must follow the checked button.
    testing::DoAccessibleAction(controls.rgDaten->button(c.to), QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(controls.rgDaten->button(c.to)->isChecked());
    const std::string path = Path(c.file);
    ui.saveAnswers.push_back(path);
    controls.bSaveData->click();
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines);
    // Only the CSV export begins with the header row.
    EXPECT_EQ(text.rfind("Gesamtstrecke;Tagesstrecke;Starter", 0) == 0, c.to == 1);
  }
}

// The figures of one possible unit counting in kilometres with consumption in L/100 km, read through the
// main window's statistics button and saved as CSV with time mode "Gesamtzeit" everywhere.
TEST_F(TripStatisticsTest, CsvOfAUnitReadThroughTheMainWindow) {
  // Figures go into the unit's memory here, not into the receive buffer, so they reach the form
  // through the main window's read.
  auto& m = unit.memory;
  std::span<std::uint8_t> memory(m.data(), m.size());
  WriteU32BE(memory, 63, 123456);                                          // odometer
  WriteU32BE(memory, 1, 123431);                                           // day reset
  WriteU16BE(memory, 100, 1503);                                           // starts
  WriteU32BE(memory, 5, 123244), WriteU32BE(memory, 53, 3), m[51] = 38;    // R: distance, time
  // 14823/200 = 74 tenths gives "7.4"; R's average 12243/21 = 583 gives "58.3" and T's 30265/37 =
  // 817 gives "81.7", the remainder dropped.
  WriteU32BE(memory, 29, 14823), WriteU32BE(memory, 37, 200);              // R: 7.4 L/100km
  WriteU32BE(memory, 13, 12243), WriteU32BE(memory, 21, 21), m[49] = 161;  // R: 58.3 km/h, 161 km/h
  // S's reset odometer equals the odometer, so its distance is 0 km, and its zero denominators
  // show "--.-".
  WriteU32BE(memory, 9, 123456), WriteU32BE(memory, 33, 500), WriteU32BE(memory, 17, 77);  // S: nothing yet
  WriteU32BE(memory, 69, 113580), WriteU32BE(memory, 91, 120), m[90] = 45;                 // T
  WriteU32BE(memory, 81, 8100), WriteU32BE(memory, 85, 100);
  WriteU32BE(memory, 73, 30265), WriteU32BE(memory, 77, 37), m[89] = 203;
  m[156] = 0x00;
  SetTimeModes(0);
  const std::string path = Path("statistik.csv");
  // Saving from the modal hook exports the figures while the form is shown with them.
  ui.onShowModal = [&](QWidget*) { Save(1, path); };

  main.bbReadMore->click();
  // Only the statistics form is shown modally by the button.
  ASSERT_THAT(ui.modalWindows, ElementsAre(&form));
  EXPECT_EQ(ReadFile(path),
            "Gesamtstrecke;Tagesstrecke;Starter\r\n"
            "123456km;25km;1503\r\n"
            "Statistik R\r\n"
            "Zeit;Strecke;Verbrauch;Durchschnitt;Max\r\n"
            "3:38h;212km;7.4L/100km;58.3kmh;161kmh\r\n"
            "Statistik S\r\n"
            "Zeit;Strecke;Verbrauch;Durchschnitt;Max\r\n"
            "0:0h;0km;--.-;--.-;0kmh\r\n"
            "Statistik T\r\n"
            "Zeit;Strecke;Verbrauch;Durchschnitt;Max\r\n"
            "120:45h;9876km;8.1L/100km;81.7kmh;203kmh\r\n");
}

// Each save adds a status line followed by the file's path.
TEST_F(TripStatisticsTest, EverySaveAddsTwoMemoLines) {
  Save(1, Path("a.csv"));
  Save(0, Path("b.txt"));
  EXPECT_THAT(testing::MemoLines(*controls.Memo1),
              ElementsAre("Daten gespeichert!", Path("a.csv"), "Daten gespeichert!", Path("b.txt")));
}

TEST_F(TripStatisticsTest, AFileThatCannotBeWrittenIsReportedInTheMemo) {
  const std::string missingFolder = Path("fehlt/daten.csv");
  Save(1, missingFolder);
  // Both a path in a missing folder and a folder path fail to open for writing.
  Save(0, dir.path().toStdString());  // a folder cannot be opened as a file
  EXPECT_THAT(testing::MemoLines(*controls.Memo1),
              ElementsAre("Fehler: Datei konnte nicht gespeichert werden!", missingFolder,
                          "Fehler: Datei konnte nicht gespeichert werden!", dir.path().toStdString()));
  // A failure is reported only in the memo: no beep and no message box.
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(ui.messageBoxes.empty());
}

// Only a regular file is written, and it is replaced as a whole: the memo reports the refusal as any
// file that cannot be written.
TEST_F(TripStatisticsTest, OnlyARegularFileIsWritten) {
  buffer.fill(0);
  Show();
  for (const testing::PathKindCase& c : testing::kPathKinds) {
    SCOPED_TRACE(c.name);
    controls.Memo1->clear();
    const std::string path =
        testing::MakePath(dir.path().toStdString(), c.kind, testing::Use::Write, c.name, "old\r\n");
    Save(0, path);
    // Of all path kinds, only a missing path or a regular file is written; every other kind is
    // refused.
    const bool saved = c.kind == testing::PathKind::Missing || c.kind == testing::PathKind::Regular;
    EXPECT_THAT(
        testing::MemoLines(*controls.Memo1),
        ElementsAre(saved ? "Daten gespeichert!" : "Fehler: Datei konnte nicht gespeichert werden!", path));
    if (saved) {
      // The zeroed figures replace the "old" content from the start of the file.
      EXPECT_EQ(ReadFile(path).rfind("0km\r\n0km\r\n0\r\n0:0h\r\n", 0), 0u);
    }
    if (c.kind == testing::PathKind::Fifo) {
      // A FIFO is left in place as a FIFO and is not replaced by a regular file.
      EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
  }
}

TEST_F(TripStatisticsTest, ASaveThatFailsPartWayKeepsTheOldFile) {
  const std::string path = Path("daten.txt");
  { std::ofstream(path, std::ios::binary) << "the last export\r\n"; }
  buffer.fill(0);
  Show();
  // The save runs in a child process whose file size limit of 32 bytes is below the size of the
  // ASCII export, so the write fails part way; the child's result reports whether the memo named
  // the failure.
  const int child = testing::RunWithFileSizeLimit(32, [&] {
    Save(0, path);
    const std::vector<std::string> memo = testing::MemoLines(*controls.Memo1);
    return memo == std::vector<std::string>{"Fehler: Datei konnte nicht gespeichert werden!", path} ? 0 : 1;
  });
  EXPECT_EQ(child, 0) << "the failure is reported in the memo";
  EXPECT_EQ(ReadFile(path), "the last export\r\n");
  // Hidden entries are listed too, so a temporary file left behind by the failed save would show
  // up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"daten.txt"});
}

// Root exporting over a user's file (the program started with sudo for the port) leaves it the user's.
TEST_F(TripStatisticsTest, AnExportOverAnotherUsersFileKeepsItsOwnerGroupAndMode) {
  // Changing a file's owner needs root, so the test only runs as root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  const std::string path = Path("daten.csv");
  { std::ofstream(path, std::ios::binary) << "the last export\r\n"; }
  // The file belongs to a different uid and gid than the process, with mode 0664, before the
  // export.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  buffer.fill(0);
  Show();
  Save(1, path);
  EXPECT_THAT(testing::MemoLines(*controls.Memo1), ElementsAre("Daten gespeichert!", path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  // The content is replaced while the owner, group and mode checked above stay as they were.
  EXPECT_NE(ReadFile(path), "the last export\r\n");
}

}  // namespace
}  // namespace orvel
