/*
 * Checks the round trip between the configuration image and the main window's controls. Each test
 * loads byte values, reads what a control shows, may change a control, and compares the bytes
 * stored back. The edge-case table covers values a control cannot show exactly: these are clamped,
 * rounded or masked on the way out. Lists with no matching item must leave their bytes untouched.
 * Engine-type clicks must set defaults, while loads must not. Random showable images must come
 * back byte for byte, with and without the OBD dialog.
 */
#include <QCheckBox>
#include <QRadioButton>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "main/config_image.h"
#include "main_window_fixture.h"
#include "ui_extra_settings_dialog.h"
#include "ui_main_window.h"
#include "ui_obd_dialog.h"

namespace orvel::testing {
namespace {

using ImageMappingTest = MainWindowTest;

// An item index below zero means no selection, so the helper returns "(none)" instead of indexing
// the item list with -1; a failure message then names the missing selection.
std::string Text(const RadioGroup* group) {
  return group->itemIndex() < 0 ? std::string("(none)") : group->items()[group->itemIndex()].toStdString();
}
std::string Text(const DropDownList* list) {
  return list->itemIndex() < 0 ? std::string("(none)") : list->currentText().toStdString();
}
std::string Text(const UpDown* upDown) {
  return std::to_string(upDown->position());
}
std::string Text(const QCheckBox* box) {
  return box->isChecked() ? "checked" : "clear";
}

// A value loaded into the controls, what they show, an optional user change, and the bytes stored back.
struct EdgeCase {
  // Used only as the scoped trace label, so a failing case can be found by name.
  const char* what;
  ByteValues loaded;
  // Reads one control from either the main window's UI or the OBD dialog, rendered by one of the
  // Text overloads.
  std::function<std::string(Ui::TForm1&, TForm7&)> shown;
  std::string expectedShown;
  // Runs after the shown value is checked and before the image is stored, so it models a user edit
  // made on top of the loaded value.
  std::function<void(Ui::TForm1&, TForm7&)> change;
  // Only the listed positions are compared; the rest of the stored image is not checked by this
  // table.
  ByteValues stored;
};

TEST_F(ImageMappingTest, ValuesAtAndBeyondTheEdgesOfTheControls) {
  // Placeholder change for the cases that store the loaded value back without any edit.
  const auto none = [](Ui::TForm1&, TForm7&) {};
  // Two-byte values are high byte first: {15, 39}, {16, 16} is 39*256+16 = 10000, clamped to 9999
  // = 39*256+15, and {17, 1}, {18, 244} is 500, stored as 1000 = 3*256+232. Signed bytes wrap: 156
  // is -100, clamped to -50 and stored as 206. Byte 13 keeps bits 0, 4 and 7, so 255 & 0x91 = 145.
  // Clearing the OBD page drops bit 6 of byte 34, turning 127 into 63.
  const EdgeCase cases[] = {
      {"EngineType 7 is the last item",
       {{1, 7}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.rgTyp); },
       "Diesel mit Lader",
       none,
       {{1, 2}}},
      {"ClockHourMax 12 reads as 24 h",
       {{25, 12}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cb12h24h); },
       "24h Anzeige",
       none,
       {{25, 23}}},
      {"ClockHourMax 11",
       {{25, 11}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cb12h24h); },
       "12h Anzeige",
       none,
       {{25, 11}}},
      {"LeftHandDrive 255 reads as left",
       {{98, 255}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.rgLenker); },
       "Linkslenker",
       none,
       {{98, 1}}},
      {"LeftHandDrive 0",
       {{98, 0}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.rgLenker); },
       "Rechtslenker",
       none,
       {{98, 0}}},
      {"LcdFrequency 251",
       {{9, 251}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cbFreqLCD); },
       "2",
       none,
       {{9, 251}}},
      {"LcdFrequency 249",
       {{9, 249}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cbFreqLCD); },
       "0",
       none,
       {{9, 249}}},
      {"LcdFrequency 254",
       {{9, 254}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cbFreqLCD); },
       "5",
       none,
       {{9, 254}}},
      {"IceWarningBlink 120 rounds down",
       {{69, 120}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cbEisBlinkAnzeige); },
       "10s blinken",
       none,
       {{69, 100}}},
      {"RpmWarning 10000 is clamped",
       {{15, 39}, {16, 16}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.upRPM); },
       "9999",
       none,
       {{15, 39}, {16, 15}}},
      {"RpmWarning 6000",
       {{15, 23}, {16, 112}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.upRPM); },
       "6000",
       none,
       {{15, 23}, {16, 112}}},
      {"ServiceIntervalDays 350",
       {{19, 1}, {20, 94}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownDays); },
       "350",
       none,
       {{19, 1}, {20, 94}}},
      {"ServiceIntervalKm 500 is clamped",
       {{17, 1}, {18, 244}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownKm); },
       "1000",
       none,
       {{17, 3}, {18, 232}}},
      {"ClockTrim 0 is clamped",
       {{10, 0}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownTrimmen); },
       "34",
       none,
       {{10, 34}}},
      {"SpeedCorrection -1",
       {{12, 255}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownTacho); },
       "-1",
       none,
       {{12, 255}}},
      {"SpeedCorrection -100 is clamped",
       {{12, 156}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownTacho); },
       "-50",
       none,
       {{12, 206}}},
      {"ConsumptionCorrection -126",
       {{11, 130}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownVerbrauch); },
       "-126",
       none,
       {{11, 130}}},
      {"ConsumptionCorrection 127 is clamped",
       {{11, 127}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.UpDownVerbrauch); },
       "126",
       none,
       {{11, 126}}},
      {"UseClock 7 reads as 1",
       {{24, 7}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.chkUseClock); },
       "checked",
       none,
       {{24, 1}}},
      {"byte 34 = 127 kept with the OBD page",
       {{34, 127}},
       [](Ui::TForm1&, TForm7& f7) { return Text(f7.ui->chkUseOBD); },
       "checked",
       none,
       {{34, 127}}},
      {"byte 34 = 127, OBD page cleared",
       {{34, 127}},
       [](Ui::TForm1&, TForm7& f7) { return Text(f7.ui->chkUseOBD); },
       "checked",
       [](Ui::TForm1&, TForm7& f7) { f7.ui->chkUseOBD->setChecked(false); },
       {{34, 63}}},
      {"byte 34 bit 7 is dropped",
       {{34, 0x80 | 0x05}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.chkPage1); },
       "checked",
       none,
       {{34, 0x05}}},
      {"byte 79 = 254 unchecked",
       {{79, 254}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.chkStatistikTClr); },
       "clear",
       none,
       {{79, 254}}},
      {"byte 79 = 254 checked",
       {{79, 254}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.chkStatistikTClr); },
       "clear",
       [](Ui::TForm1& u, TForm7&) { u.chkStatistikTClr->setChecked(true); },
       {{79, 255}}},
      {"byte 13 = 255 keeps bits 0, 4, 7",
       {{13, 255}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.chkStatistikTmaxKmh); },
       "checked",
       none,
       {{13, 145}}},
      {"byte 28 bits 5-7 are dropped",
       {{28, 0xE0 | 0x15}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.cbVerbrauch); },
       "MPG (US/UK)",
       none,
       {{28, 0x15}}},
      {"PressureUnit 9 is the last item",
       {{26, 9}},
       [](Ui::TForm1& u, TForm7&) { return Text(u.rgBar); },
       "psi",
       none,
       {{26, 1}}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.loaded);
    EXPECT_EQ(c.shown(controls, form7), c.expectedShown);
    c.change(controls, form7);
    const ConfigImageBytes image = Stored();
    // Each mismatch names its byte position in addition to the case's trace label.
    for (const auto& [position, value] : c.stored) EXPECT_EQ(image[position], value) << "byte " << position;
  }
}

// --- a list that shows no selection ------------------------------------------------------------------

struct UnselectedCase {
  const char* what;
  ByteValues loaded;
  // Picks the list that must end up without a selection for this case's loaded value.
  std::function<DropDownList*(Ui::TForm1&)> list;
};

// Every loaded value here has no item in its list, so the list stays at index -1 and the whole
// image, apart from the steering byte, must come back exactly as loaded.
TEST_F(ImageMappingTest, AListWithoutSelectionStoresTheImageBackUnchanged) {
  const UnselectedCase cases[] = {
      {"boost sensor 3", {{0, 3}}, [](Ui::TForm1& u) { return u.cbDruckArt; }},
      {"frost warning 200", {{2, 200}}, [](Ui::TForm1& u) { return u.cbEis; }},
      {"small info content 11", {{3, 11}}, [](Ui::TForm1& u) { return u.cbKleinesInfoFeld; }},
      {"bar shape 13", {{4, 13}}, [](Ui::TForm1& u) { return u.cbBalken; }},
      {"dim light 4", {{5, 4}}, [](Ui::TForm1& u) { return u.cbDimmLCD; }},
      {"rpm resolution 6", {{7, 6}}, [](Ui::TForm1& u) { return u.cbRPM; }},
      {"LCD frequency 248", {{9, 248}}, [](Ui::TForm1& u) { return u.cbFreqLCD; }},
      {"LCD frequency 255", {{9, 255}}, [](Ui::TForm1& u) { return u.cbFreqLCD; }},
      {"LCD frequency 0", {{9, 0}}, [](Ui::TForm1& u) { return u.cbFreqLCD; }},
      {"volume unit 3 among km and MPG",
       {{28, 3 | 4 | (2 << 3)}},
       [](Ui::TForm1& u) { return u.cbLiterGallonen; }},
      {"volume unit 3 alone", {{28, 3}}, [](Ui::TForm1& u) { return u.cbLiterGallonen; }},
      {"gear symbols 2", {{29, 2}}, [](Ui::TForm1& u) { return u.cbSymbole; }},
      {"page 1 position 4 is 15", {{38, 15}}, [](Ui::TForm1& u) { return u.cbPage14; }},
      {"page 2 position 1 is 255", {{39, 255}}, [](Ui::TForm1& u) { return u.cbPage21; }},
      {"time mode R 4", {{67, 4}}, [](Ui::TForm1& u) { return u.cbStatistikTimeR; }},
      {"time mode S 9", {{68, 9}}, [](Ui::TForm1& u) { return u.cbStatistikTimeS; }},
      {"blink time 250", {{69, 250}}, [](Ui::TForm1& u) { return u.cbEisBlinkAnzeige; }},
      {"page 3 value 8", {{72, 8}}, [](Ui::TForm1& u) { return u.cbPage3; }},
      {"page 3 font 2", {{73, 2}}, [](Ui::TForm1& u) { return u.cbPage3Font; }},
      {"page 3 info 12", {{74, 12}}, [](Ui::TForm1& u) { return u.cbPage3InfoFeld; }},
      {"max light 4", {{76, 4}}, [](Ui::TForm1& u) { return u.cbLCDMax; }},
      {"time mode T 200", {{78, 200}}, [](Ui::TForm1& u) { return u.cbStatistikTimeT; }},
  };
  for (const UnselectedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.loaded);
    // ASSERT rather than EXPECT, because the byte comparison only tests the unselected path when
    // the list really has no selection.
    ASSERT_EQ(c.list(controls)->itemIndex(), -1);
    // Taken after Load, so the expectation is the image as it stands once the controls are filled.
    ConfigImageBytes expected = app.ConfigImage;
    expected[98] = 1;  // the default 255 is stored as 1
    EXPECT_EQ(Stored(), expected);
  }
}

// Byte 28 is 3 | 4 | 16 = 23: volume unit 3 in bits 0-1 (no item), bit 2 set, consumption 2 in
// bits 3-4. Index 0 on the km list clears bit 2 and index 3 on the consumption list puts 3 into
// bits 3-4. The unshowable bits 0-1 stay 3, giving 3 | 24 = 27.
TEST_F(ImageMappingTest, AVolumeUnitWithoutSelectionKeepsItsBitsWhileTheNeighboursChange) {
  Load({{28, 3 | 4 | (2 << 3)}});
  controls.cbKmMilen->setItemIndex(0);
  controls.cbVerbrauch->setItemIndex(3);
  EXPECT_EQ(Stored()[28], 3 | (3 << 3));
}

TEST_F(ImageMappingTest, AFontListWithoutSelectionKeepsOnlyItsOwnBit) {
  Load({{30, 0xFF}});
  // Bit 2 of the image changes under the controls; only the unselected list keeps the image's bit.
  app.ConfigImage[30] = 0x00;
  // The list for bit 2 is forced unselected, so its bit comes from the image, now zero. The list
  // for bit 5 is set to index 0, which stores a zero bit. The other six bits come from the
  // controls loaded from 0xFF, so the result is 0xDB.
  controls.cbFont2->setItemIndex(-1);
  controls.cbFont5->setItemIndex(0);
  EXPECT_EQ(Stored()[30], 0xFF & ~(1 << 2) & ~(1 << 5));
}

TEST_F(ImageMappingTest, AFrostWarningWithoutSelectionStaysUnselectedInEitherUnit) {
  // Byte 27 set to 1 refills the frost list in the other unit; value 200 still has no item there.
  Load({{2, 200}, {27, 1}});
  EXPECT_EQ(controls.cbEis->itemIndex(), -1);
  // Item 0 carries the other unit's text, which shows the list was refilled even though nothing is
  // selected.
  EXPECT_EQ(controls.cbEis->itemText(0).toStdString(), "32°F blinkend");
  EXPECT_EQ(Stored()[2], 200);
}

// Until the first load fills the lists, every list is unselected, so storing must leave each
// listed byte as it was, including the altered bytes 28 and 30.
TEST_F(ImageMappingTest, ListsNeverLoadedStoreNothingOfTheirOwn) {
  // Before the first load every list is without selection.
  ApplyDefaultImage(app.ConfigImage);
  app.ConfigImage[30] = 0xA5;
  app.ConfigImage[28] = 0x1F;
  const ConfigImageBytes before = app.ConfigImage;
  const ConfigImageBytes after = Stored();
  // The bytes held by list controls: two bytes per list would show up as a mismatch here.
  for (int byte : {0, 2, 3, 4, 5, 7, 9, 28, 29, 30, 35, 42, 67, 68, 69, 72, 73, 74, 76, 78}) {
    EXPECT_EQ(after[byte], before[byte]) << "byte " << byte;
  }
}

// --- the engine type ---------------------------------------------------------------------------------

struct EngineLoadCase {
  int shownType;
  std::uint8_t loadedType;
  std::uint8_t loadedBarStep;
};

// Loading a new engine type must not apply the defaults a click applies, so bar step, RPM warning
// and bar end all keep the loaded values.
TEST_F(ImageMappingTest, LoadingAnotherEngineTypeKeepsTheLoadedBarStepAndWarning) {
  const EngineLoadCase cases[] = {{0, 2, 200}, {2, 0, 77}, {1, 2, 50}, {2, 1, 1}, {0, 1, 255}};
  for (const EngineLoadCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shownType << " -> " << int{c.loadedType});
    Load({{1, static_cast<std::uint8_t>(c.shownType)}});
    // Set between the two loads, so only a default triggered by the second load could move it away
    // from 3000.
    form2.ui->UpDownRPMend->setPosition(3000);
    // Bytes 15 and 16 give 11*256+184 = 3000, matching the bar end set above.
    Load({{1, c.loadedType}, {43, c.loadedBarStep}, {15, 11}, {16, 184}});
    EXPECT_EQ(controls.rgTyp->itemIndex(), c.loadedType);
    EXPECT_EQ(app.ConfigImage[43], c.loadedBarStep);
    EXPECT_EQ(controls.upRPM->position(), 3000);
    EXPECT_EQ(form2.ui->UpDownRPMend->position(), 3000);
    EXPECT_EQ(Stored()[43], c.loadedBarStep);
  }
}

struct EngineClickCase {
  int shownType;
  int clicked;
  int rpmWarning;
  int barEnd;
  std::uint8_t barStep;
};

// A click applies fixed defaults per engine type: index 2 gives warning 4000, bar end 5000 and
// step 96; indices 0 and 1 give 6000, 7000 and 135. Each case starts from a different loaded type
// so a switch in either direction is covered.
TEST_F(ImageMappingTest, AClickOnTheEngineTypeSetsItsDefaults) {
  const EngineClickCase cases[] = {
      {0, 2, 4000, 5000, 96},
      {2, 1, 6000, 7000, 135},
      {2, 0, 6000, 7000, 135},
      {0, 1, 6000, 7000, 135},
  };
  for (const EngineClickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shownType << " -> " << c.clicked);
    // Step 10 and warning 100 differ from every default, so each expected value can only come from
    // the click.
    Load({{1, static_cast<std::uint8_t>(c.shownType)}, {43, 10}, {15, 0}, {16, 100}});
    form2.ui->UpDownRPMend->setPosition(100);
    controls.rgTyp->button(c.clicked)->click();
    EXPECT_EQ(controls.upRPM->position(), c.rpmWarning);
    EXPECT_EQ(form2.ui->UpDownRPMend->position(), c.barEnd);
    // The bar step reaches the image right away, unlike the engine type checked next.
    EXPECT_EQ(app.ConfigImage[43], c.barStep);
    // The engine type itself reaches the image with the next store only.
    EXPECT_EQ(app.ConfigImage[1], c.shownType);
  }
}

// Called without a sender, the handler uses the type the radio group shows, here 2, and gives the
// same defaults as clicking item 2.
TEST_F(ImageMappingTest, TheExtraSettingsCallTakesTheShownEngineType) {
  Load({{1, 2}, {43, 10}});
  form1.rgTypClick(nullptr);
  EXPECT_EQ(controls.upRPM->position(), 4000);
  EXPECT_EQ(form2.ui->UpDownRPMend->position(), 5000);
  EXPECT_EQ(app.ConfigImage[43], 96);
}

// --- whole images -----------------------------------------------------------------------------------

TEST_F(ImageMappingTest, TheDefaultsComeBackUnchangedButForTheSteeringSide) {
  Load({});
  ConfigImageBytes expected{};
  ApplyDefaultImage(expected);
  // Guards the premise of the next line: the default steering byte is 255, which is stored as 1.
  ASSERT_EQ(expected[98], 255);
  expected[98] = 1;
  EXPECT_EQ(Stored(), expected);
}

// An image whose every main-window byte holds a value its control can show; all other bytes random.
class ShowableImages {
 public:
  // A fixed seed makes std::mt19937 produce the same images on every run, so a failing round can
  // be reproduced.
  explicit ShowableImages(unsigned seed) : random_(seed) {}

  ConfigImageBytes Next() {
    ConfigImageBytes image{};
    // Fills the whole block with random bytes first; the steps below then overwrite only the bytes
    // a main-window control owns.
    for (int k = 0; k < kSettingsBlockSize; ++k) image[k] = In(0, 255);
    // Each pair is a byte position and the last item index its control can show; values from 0 to
    // that index have a matching item.
    const std::pair<int, int> indexRanges[] = {
        {0, 2},  {1, 2},   {2, 12},  {3, 10},  {4, 12},  {5, 3},   {7, 5},   {24, 1},  {26, 1},  {27, 1},
        {29, 1}, {35, 14}, {36, 14}, {37, 14}, {38, 14}, {39, 14}, {40, 14}, {41, 14}, {42, 14}, {67, 3},
        {68, 3}, {72, 7},  {73, 1},  {74, 11}, {76, 3},  {78, 3},  {98, 1},  {102, 3},
    };
    for (const auto& [byte, last] : indexRanges) image[byte] = In(0, last);
    // Only 249 to 254 have an LCD frequency item, as the edge cases with 248, 249, 254 and 255
    // show.
    image[9] = In(249, 254);
    image[10] = In(34, 64);
    // Gives -126 to 126 as a wrapped byte, the range the consumption correction keeps without
    // clamping.
    image[11] = static_cast<std::uint8_t>(In(0, 252) - 126);
    image[12] = static_cast<std::uint8_t>(In(0, 100) - 50);
    image[13] = In(0, 255) & 0x91;
    image[14] = In(0, 250);
    PutWord(image, 15, InWide(0, 9999));
    PutWord(image, 17, InWide(1000, 25000));
    PutWord(image, 19, InWide(10, 1000));
    image[23] = In(0, 250);
    // Only 11 and 23 store back as loaded; 12 is shown as 24 h and stored as 23.
    image[25] = In(0, 1) ? 11 : 23;
    image[28] = static_cast<std::uint8_t>(In(0, 2) | In(0, 1) << 2 | In(0, 3) << 3);
    image[31] = In(0, 250);
    image[33] = In(0, 250);
    // Bit 7 is dropped on store, so only 0 to 127 survive.
    image[34] = In(0, 127);
    // Multiples of 50 from 0 to 200; other values round down, as 120 becomes 100.
    image[69] = static_cast<std::uint8_t>(In(0, 4) * 50);
    return image;
  }

 private:
  int InWide(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // Truncates to a byte; every caller's range stays inside what the byte position can hold.
  std::uint8_t In(int low, int high) { return static_cast<std::uint8_t>(InWide(low, high)); }
  // Stores high byte first at the given position, so 6000 becomes 23 then 112.
  static void PutWord(ConfigImageBytes& image, int high, int value) {
    image[high] = static_cast<std::uint8_t>(value >> 8);
    image[high + 1] = static_cast<std::uint8_t>(value);
  }

  std::mt19937 random_;
};

// Loads by writing the image directly and calling ImageToControls, then requires every byte of the
// settings block to come back; ASSERT stops at the first mismatch and reports its round.
TEST_F(ImageMappingTest, EveryShowableImageComesBackUnchanged) {
  ShowableImages images(20261213);
  for (int round = 0; round < 200; ++round) {
    const ConfigImageBytes loaded = images.Next();
    app.ConfigImage = loaded;
    form1.ImageToControls();
    const ConfigImageBytes stored = Stored();
    for (int byte = 0; byte < kSettingsBlockSize; ++byte) {
      ASSERT_EQ(stored[byte], loaded[byte]) << "byte " << byte << " in round " << round;
    }
  }
}

TEST_F(ImageMappingTest, WithoutTheObdDialogItsPageBitStaysAsLoaded) {
  // Without the OBD dialog, byte 34's bit 6 has no control, so a standalone window must keep it
  // whether it is set (0x7F) or clear (0x3F).
  app.Form7 = nullptr;
  TForm1 alone(app);
  for (const std::uint8_t pages : {std::uint8_t{0x7F}, std::uint8_t{0x3F}}) {
    ApplyDefaultImage(app.ConfigImage);
    app.ConfigImage[34] = pages;
    alone.ImageToControls();
    alone.ControlsToImage();
    EXPECT_EQ(app.ConfigImage[34], pages);
  }
}

}  // namespace
}  // namespace orvel::testing
