/*
 * Tests the extra-settings dialog (TForm2), which edits the config-image bytes listed in
 * kEditedBytes. The fixture creates the windows, then loads the defaults into the image and into
 * the main window's controls. It does this first because the dialog takes its units, engine type,
 * bar shape and unit lists from the main window's controls at each show. WithDialog runs a test's
 * actions while the dialog is shown modally. Table-driven tests check how each byte loads into
 * controls and comes back after an untouched OK. They also check what each user change stores,
 * including bits shared with other controls. Other tests cover cancelling, the engine-scale choice
 * that writes byte 43 at once, and the buttons that open further windows.
 */
#include "dialogs/extra_settings_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/extra_settings_texts.h"
#include "dialogs/logo_window.h"
#include "dialogs/option_dialog_fixture.h"
#include "dialogs/peak_hold_dialog.h"
#include "dialogs/tank_sensor_dialog.h"
#include "support/mapping_table.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_extra_settings_dialog.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

// The bytes the dialog edits.
const std::set<int> kEditedBytes = {6,  8,  21, 22, 32, 43, 45, 46,  47,  48,  49,  50,  51, 52,
                                    53, 54, 55, 56, 57, 58, 59, 60,  61,  62,  63,  64,  65, 66,
                                    70, 71, 75, 77, 80, 96, 99, 104, 105, 114, 115, 116, 117};

using testing::StateOf;

// Collects a combo box's item texts in order, so a whole list can be matched with ElementsAre.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

class ExtraSettingsTest : public testing::ProgramFixture {
 protected:
  // Members are initialised in declaration order, so CreateWindows runs before form, c and main
  // bind to *app.Form2 and the main window's ui. Without it, those references would dereference
  // windows that do not exist yet.
  bool created_ = (CreateWindows(), true);
  TForm2& form = *app.Form2;
  Ui::TForm2& c = *form.ui;
  Ui::TForm1& main = *form1().ui;

  ExtraSettingsTest() { LoadMain({}); }

  // Defaults with the given bytes laid over them, in the image and in the main window's controls.
  void LoadMain(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    ApplyDefaultImage(app.ConfigImage);
    for (const auto& [byte, value] : bytes) app.ConfigImage[byte] = value;
    // The main window's controls are reread from the image because the dialog takes its units and
    // engine type from those controls, not from the bytes.
    form1().ImageToControls();
  }
  void WithDialog(const std::function<void()>& act) { WithModal(&form, act); }
  // Shows the dialog and confirms it at once.
  void ShowAndConfirm() {
    WithDialog([&] { c.bbOK->click(); });
  }
  // What the user's choice of a list item does.
  static void Choose(DropDownList* list, int index) {
    // setItemIndex alone emits no activated signal. Emitting it runs the handlers that react only
    // to a user's choice, such as the engine scale writing byte 43.
    list->setItemIndex(index);
    emit list->activated(index);
  }
  // A missing name fails the test, but null is still returned to the caller.
  QObject* Control(const char* name) {
    QObject* control = form.findChild<QObject*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
};

// Checks the state as created: the four track bars run from 2 to 39, start at 2 and are hidden,
// and the standby interior-temperature list shows its item 1 in bold.
TEST_F(ExtraSettingsTest, WindowTextsAndButtons) {
  testing::ExpectTexts(form, {
                                 {"TForm2", "windowTitle", "Weitere Einstellungen"},
                                 {"bbOK", "text", "Einstellungen übernehmen"},
                                 {"bbOK", "toolTip", "Beenden und Werte übernehmen"},
                                 {"bbAbbruch", "text", "Abbruch"},
                                 {"bbAbbruch", "toolTip", "Dialog schliessen"},
                                 {"bbBMsetup", "text", "Einstellungen"},
                                 {"bbLogo", "text", "Edit Logo"},
                                 {"bbTankManuell", "text", "Bearbeiten"},
                                 {"gbPeakHold", "title", "Balken Maximalwertspeicher (peak hold)"},
                                 {"edAutoExit", "toolTip", "(click->Aus)"},
                                 {"edTankMarkMitte", "toolTip", "Tankmarkierung Mitte"},
                                 {"cbStandbyInnenTemperatur", "toolTip",
                                  "Anzeige der Innentemperatur im Standby (nur wenn Sensor vorhanden!!!)"},
                             });
  EXPECT_TRUE(c.bbAbbruch->isDefault());
  EXPECT_FALSE(c.bbOK->isDefault());
  EXPECT_FALSE(c.bbTankManuell->isEnabled());
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(c.udStarter->position(), 100);
  for (QSlider* track : {c.tbRPM, c.tbBar, c.tbOelTemp, c.tbOelDruck}) {
    EXPECT_EQ(track->minimum(), 2);
    EXPECT_EQ(track->maximum(), 39);
    EXPECT_EQ(track->value(), 2);
    EXPECT_TRUE(track->isHidden());
  }
  EXPECT_THAT(Items(c.cbRPMInhalt), ElementsAre("Leer", "Maßeinheit (RPM/UPM)", "Skala"));
  EXPECT_THAT(Items(c.cbOeltempInhalt), ElementsAre("Leer", "Maßeinheit (°)", "Skala"));
  EXPECT_THAT(Items(c.cbServiceLogo), ElementsAre("Aus", "Service", "Logo"));
  EXPECT_TRUE(c.cbServiceLogo->isEditable());
  EXPECT_TRUE(c.cbStandbyInnenTemperatur->itemData(1, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(c.cbStandbyInnenTemperatur->itemData(0, Qt::FontRole).value<QFont>().bold());
}

TEST_F(ExtraSettingsTest, ValueEditsAreReadOnlyAndOnlyTheTankMarksTakeTheTabKey) {
  for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
    // The editable cbServiceLogo owns a line edit that the user may type into, so it is skipped.
    if (edit->parent() == c.cbServiceLogo) continue;
    const std::string name = edit->objectName().toStdString();
    EXPECT_TRUE(edit->isReadOnly()) << name;
    const bool tabStop = edit == c.edTankMarkMitte || edit == c.edTankMarkBotton;
    EXPECT_EQ(bool(edit->focusPolicy() & Qt::TabFocus), tabStop) << name;
  }
}

// --- load and store of every byte ----------------------------------------------------------------

// What the controls show for a byte, and what an OK that touches nothing leaves in it: the byte as
// loaded, but for a 0 the unit cannot work with.
struct ByteCase {
  int byte;
  std::uint8_t value;
  // Each pair names a control and the state StateOf must read, where -1 means that no item is
  // selected.
  std::vector<std::pair<const char*, int>> shown;
  std::uint8_t stored;
};

// Several cases show a value outside the control's range that OK still keeps. Byte 6 at 255 shows
// 130, byte 52 at 1 shows 3, and byte 21 at 11 selects no item, yet each comes back unchanged.
// Only a 0 in a range end is replaced: byte 43 at 0 shows 100 and stores 2, and byte 45 at 0
// stores 80. Byte 117 reads as signed, so 0xF6 shows -10 and 0x80 shows -128.
TEST_F(ExtraSettingsTest, EachByteLoadsIntoItsControlsAndAnUntouchedOkKeepsIt) {
  const ByteCase cases[] = {
      {6, 118, {{"UpDownWasserMax", 118}}, 118},
      {6, 255, {{"UpDownWasserMax", 130}}, 255},
      {53, 80, {{"UpDownWasserBalkenMax", 80}}, 80},
      {55, 10, {{"UpDownWasserBalkenMarkTop", 81}}, 10},
      {54, 21, {{"UpDownWasserBalkenMarkBotton", 38}}, 21},
      {55, 0, {{"UpDownWasserBalkenMarkTop", 0}}, 0},
      {57, 16, {{"UpDownTankMarkMitte", 16}}, 16},
      {56, 26, {{"UpDownTankMarkBotton", 5}}, 26},
      {56, 0, {{"UpDownTankMarkBotton", 0}}, 0},
      {21, 5, {{"cbTank5", 5}}, 5},
      {21, 11, {{"cbTank5", -1}}, 11},
      {22, 10, {{"cbTank3", 10}}, 10},
      {8, 3, {{"cbRestkm", 3}}, 3},
      {71, 5, {{"cbRestkm5", 5}}, 5},
      {75, 10, {{"cbTankAnzeige", 10}}, 10},
      {52, 0, {{"UpDownAutoExit", 0}}, 0},
      {52, 35, {{"UpDownAutoExit", 35}}, 35},
      {52, 1, {{"UpDownAutoExit", 3}}, 1},
      {52, 255, {{"UpDownAutoExit", 250}}, 255},
      {47,
       0xAA,
       {{"cbStandbyLight", 0},
        {"cbStandbyTank", 1},
        {"cbStandbyRestKm", 0},
        {"cbStandbyTagesKm", 1},
        {"cbStandbyGesamtKm", 0},
        {"cbStandbyUhr", 1},
        {"cbStandbyInnenTemperatur", 2}},
       0xAA},
      {47, 0xC1, {{"cbStandbyLight", 1}, {"cbStandbyInnenTemperatur", -1}}, 0xC1},
      {58, 2, {{"cbVolt", 2}}, 2},
      {59, 1, {{"cbServiceLogo", 1}}, 1},
      {65, 0, {{"cbInnenSensor", 0}}, 0},
      {65, 9, {{"cbInnenSensor", 1}}, 9},
      {48, 0, {{"cbRPMInhalt", 0}}, 0},
      {48, 20, {{"cbRPMInhalt", 1}, {"tbRPM", 20}}, 20},
      {49, 39, {{"cbLadedruckInhalt", 1}, {"tbBar", 39}}, 39},
      {49, 1, {{"cbLadedruckInhalt", 2}}, 1},
      {50, 40, {{"cbOeltempInhalt", 2}}, 40},
      {51, 2, {{"cbOeldruckInhalt", 1}, {"tbOelDruck", 2}}, 2},
      {43, 135, {{"UpDownRPMend", 7000}}, 135},
      {43, 96, {{"UpDownRPMend", 5000}}, 96},
      {43, 0, {{"UpDownRPMend", 100}}, 2},
      {43, 250, {{"UpDownRPMend", 9900}}, 250},
      {45, 150, {{"UpDownOelTempEnd", 150}}, 150},
      {45, 0, {{"UpDownOelTempEnd", 80}}, 80},
      {45, 255, {{"UpDownOelTempEnd", 200}}, 255},
      {46, 10, {{"UpDownOelDruckEnd", 52}}, 10},
      {46, 1, {{"UpDownOelDruckEnd", 100}}, 1},
      {46, 20, {{"UpDownOelDruckEnd", 26}}, 20},
      {46, 21, {{"UpDownOelDruckEnd", 25}}, 21},
      {60, 26, {{"UpDownRPMMark", 50}}, 26},
      {60, 7, {{"UpDownRPMMark", 13}}, 7},
      {60, 25, {{"UpDownRPMMark", 48}}, 25},
      {61, 78, {{"UpDownBarMark", 150}}, 78},
      {62, 255, {{"UpDownOelTempMark", 100}}, 255},
      {63, 1, {{"UpDownOelDruckMark", 2}}, 1},
      {77, 0, {{"cbMaxAutoSearch", 0}}, 0},
      {77, 5, {{"cbMaxAutoSearch", 1}}, 5},
      {80, 7, {{"cbZuendungEin", 7}}, 7},
      {96, 24, {{"upTachoDiv", 24}}, 24},
      {96, 30, {{"upTachoDiv", 24}}, 30},
      {66, 2, {{"cbWausgabe", 2}}, 2},
      {99, 0x20, {{"cbVerbrauchsAnzeigeForm", 1}, {"cbVB", 2}}, 0x20},
      {99, 0x15, {{"cbVerbrauchsAnzeigeForm", 0}, {"cbVB", 1}}, 0x15},
      {116, 4, {{"cbVerbr", 4}}, 4},
      {32, 100, {{"rgStarter", 1}, {"udStarter", 100}}, 100},
      {32, 0, {{"rgStarter", 0}}, 0},
      {32, 255, {{"rgStarter", 2}}, 255},
      {32, 250, {{"rgStarter", 1}, {"udStarter", 200}}, 250},
      {104,
       0xE4,
       {{"cbRahmenDrehzahl", 0}, {"cbRahmenLadedruck", 1}, {"cbRahmenOeltemp", 2}, {"cbRahmenOeldruck", 3}},
       0xE4},
      {105, 0xFF, {{"cbRahmenAussen", 1}, {"cbRahmenWaagerecht", -1}, {"cbRahmenSenkrecht", -1}}, 0xFF},
      {105, 0x15, {{"cbRahmenAussen", 1}, {"cbRahmenWaagerecht", 2}, {"cbRahmenSenkrecht", 2}}, 0x15},
      {105, 0x0A, {{"cbRahmenAussen", 0}, {"cbRahmenWaagerecht", 1}, {"cbRahmenSenkrecht", 1}}, 0x0A},
      {114, 2, {{"cbPfeile", 2}}, 2},
      {115, 35, {{"rgTankMax", 1}}, 35},
      {115, 33, {{"rgTankMax", 0}}, 33},
      {115, 40, {{"rgTankMax", 0}}, 40},
      {117, 0xF6, {{"udVoltCal", -10}}, 0xF6},
      {117, 0x80, {{"udVoltCal", -128}}, 0x80},
      {117, 0x7F, {{"udVoltCal", 127}}, 0x7F},
      {64, 25, {{"UpDownRestKmDiv", 25}}, 25},
      {64, 0, {{"UpDownRestKmDiv", 1}}, 0},
      {70, 100, {{"UpDownRestKmDiv5", 100}}, 100},
  };
  for (const ByteCase& bc : cases) {
    SCOPED_TRACE(::testing::Message() << "byte " << bc.byte << " = " << int{bc.value});
    // Resets to the defaults on every pass, so only the byte under test differs from them.
    ApplyDefaultImage(app.ConfigImage);
    app.ConfigImage[bc.byte] = bc.value;
    WithDialog([&] {
      for (const auto& [name, state] : bc.shown) EXPECT_EQ(StateOf(Control(name)), state) << name;
      c.bbOK->click();
    });
    EXPECT_EQ(app.ConfigImage[bc.byte], bc.stored);
  }
}

// Showing the defaults and confirming at once must write back an image that equals the defaults in
// every byte.
TEST_F(ExtraSettingsTest, TheDefaultsComeBackWhole) {
  ShowAndConfirm();
  ConfigImageBytes expected{};
  ApplyDefaultImage(expected);
  EXPECT_EQ(app.ConfigImage, expected);
}

TEST_F(ExtraSettingsTest, TheStoreWritesOnlyItsOwnBytes) {
  for (int i = 0; i < 256; ++i) {
    // Each byte outside the edited set gets its own value, so a write into any of them shows up.
    if (!kEditedBytes.count(i)) app.ConfigImage[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  }
  const ConfigImageBytes before = app.ConfigImage;
  ShowAndConfirm();
  for (int i = 0; i < 256; ++i) {
    if (!kEditedBytes.count(i)) {
      EXPECT_EQ(app.ConfigImage[i], before[i]) << "byte " << i;
    }
  }
}

// Whatever the unit or a file put into a byte comes back from an OK that touches nothing, and so does
// every other byte. The ends cannot be 0: a 0 there is stored as the range shows it.
TEST_F(ExtraSettingsTest, EveryValueOfEveryByteSurvivesAnUntouchedOk) {
  std::vector<testing::HeldByte> bytes;
  // Bytes 43, 45 and 46 are the range ends of the rpm, oil-temperature and oil-pressure bars, and
  // are passed with 1. Every other edited byte is passed with 0.
  for (const int byte : kEditedBytes) bytes.push_back({byte, byte == 43 || byte == 45 || byte == 46 ? 1 : 0});
  EXPECT_EQ(testing::ValuesAnUntouchedConfirmChanges(app.ConfigImage, form, bytes),
            std::vector<std::string>{});
}

// What the user changes is stored by its formula; the controls beside it that share its byte keep
// their bits.
struct ChangeCase {
  // Used in SCOPED_TRACE, so a failure names its case.
  const char* name;
  // These bytes are laid over the defaults in the image only. The main window's controls keep the
  // defaults that LoadMain gave them.
  std::vector<std::pair<int, std::uint8_t>> loaded;
  std::function<void(Ui::TForm2&)> change;
  int byte;
  std::uint8_t stored;
};

// The formulas can be read from the pairs. The rpm end 9900 stores 190 and 100 stores 2, while oil
// pressure 25 stores 20 and 100 stores 5. A water mark at 120 or 119 stores 0, but one at 130
// stores 31. Shared bytes keep the other controls' bits: 0xFF becomes 0xFE when only bit 0 is
// cleared for a dashed frame, and 0xC1 becomes 0xE1 when bit 5 is set for the standby clock.
TEST_F(ExtraSettingsTest, EachChangeIsStoredByItsFormula) {
  const ChangeCase cases[] = {
      {"rpm end 9900", {{43, 1}}, [](Ui::TForm2& u) { u.UpDownRPMend->setPosition(9900); }, 43, 190},
      {"rpm end 100", {}, [](Ui::TForm2& u) { u.UpDownRPMend->setPosition(100); }, 43, 2},
      {"rpm end one step up",
       {{43, 14}},
       [](Ui::TForm2& u) { u.UpDownRPMend->Step(UpDown::Button::Up); },
       43,
       15},
      {"oil pressure end 25", {}, [](Ui::TForm2& u) { u.UpDownOelDruckEnd->setPosition(25); }, 46, 20},
      {"oil pressure end 100", {}, [](Ui::TForm2& u) { u.UpDownOelDruckEnd->setPosition(100); }, 46, 5},
      {"water warning down from 255",
       {{6, 255}},
       [](Ui::TForm2& u) { u.UpDownWasserMax->Step(UpDown::Button::Down); },
       6,
       129},
      {"tank mark 34", {}, [](Ui::TForm2& u) { u.UpDownTankMarkMitte->setPosition(34); }, 57, 0},
      {"tank mark 33", {}, [](Ui::TForm2& u) { u.UpDownTankMarkMitte->setPosition(33); }, 57, 1},
      {"water mark at the bar end",
       {},
       [](Ui::TForm2& u) { u.UpDownWasserBalkenMarkTop->setPosition(120); },
       55,
       0},
      {"water mark in the top segment",
       {},
       [](Ui::TForm2& u) { u.UpDownWasserBalkenMarkTop->setPosition(119); },
       55,
       0},
      {"water mark above the bar end",
       {},
       [](Ui::TForm2& u) { u.UpDownWasserBalkenMarkTop->setPosition(130); },
       55,
       31},
      {"a new bar end keeps the lower mark's 38 degrees",
       {},
       [](Ui::TForm2& u) { u.UpDownWasserBalkenMax->setPosition(80); },
       54,
       16},
      {"rpm mark 50 %", {}, [](Ui::TForm2& u) { u.UpDownRPMMark->setPosition(50); }, 60, 26},
      {"font of the consumption", {{99, 0x15}}, [](Ui::TForm2& u) { u.cbVB->setItemIndex(2); }, 99, 0x25},
      {"consumption extended",
       {{99, 0x15}},
       [](Ui::TForm2& u) { u.cbVerbrauchsAnzeigeForm->setChecked(true); },
       99,
       0x10},
      {"consumption plain",
       {{99, 0x20}},
       [](Ui::TForm2& u) { u.cbVerbrauchsAnzeigeForm->setChecked(false); },
       99,
       0x21},
      {"frame dashed", {{105, 0xFF}}, [](Ui::TForm2& u) { u.cbRahmenAussen->setItemIndex(0); }, 105, 0xFE},
      {"horizontal line dashed",
       {{105, 0xFF}},
       [](Ui::TForm2& u) { u.cbRahmenWaagerecht->setItemIndex(1); },
       105,
       0xFB},
      {"rpm frame full",
       {{104, 0xE4}},
       [](Ui::TForm2& u) { u.cbRahmenDrehzahl->setItemIndex(3); },
       104,
       0xE7},
      {"standby clock", {{47, 0xC1}}, [](Ui::TForm2& u) { u.cbStandbyUhr->setChecked(true); }, 47, 0xE1},
      {"starter always on", {{32, 100}}, [](Ui::TForm2& u) { u.rgStarter->setItemIndex(2); }, 32, 255},
      {"starter off", {{32, 100}}, [](Ui::TForm2& u) { u.rgStarter->setItemIndex(0); }, 32, 0},
      {"starter time one step down",
       {{32, 100}},
       [](Ui::TForm2& u) { u.udStarter->Step(UpDown::Button::Down); },
       32,
       99},
      {"35 litres", {{115, 40}}, [](Ui::TForm2& u) { u.rgTankMax->setItemIndex(1); }, 115, 35},
      {"33 litres", {{115, 35}}, [](Ui::TForm2& u) { u.rgTankMax->setItemIndex(0); }, 115, 33},
      {"no interior sensor", {{65, 9}}, [](Ui::TForm2& u) { u.cbInnenSensor->setChecked(false); }, 65, 0},
      {"automatic tank sender", {{77, 0}}, [](Ui::TForm2& u) { u.cbMaxAutoSearch->setChecked(true); }, 77, 1},
      {"voltage -1.0", {}, [](Ui::TForm2& u) { u.udVoltCal->setPosition(-10); }, 117, 0xF6},
      {"tank warning from no item", {{21, 11}}, [](Ui::TForm2& u) { Choose(u.cbTank5, 5); }, 21, 5},
      {"auto exit up from 1",
       {{52, 1}},
       [](Ui::TForm2& u) { u.UpDownAutoExit->Step(UpDown::Button::Up); },
       52,
       8},
      {"speed output down from 30",
       {{96, 30}},
       [](Ui::TForm2& u) { u.upTachoDiv->Step(UpDown::Button::Down); },
       96,
       23},
      {"rpm bar empty", {{48, 20}}, [](Ui::TForm2& u) { Choose(u.cbRPMInhalt, kContentEmpty); }, 48, 0},
      {"boost label at 39",
       {{49, 1}},
       [](Ui::TForm2& u) {
         // The unit position only reaches the byte through the track bar, so the content is chosen
         // first and the bar moved after.
         Choose(u.cbLadedruckInhalt, kContentUnit);
         u.tbBar->setValue(39);
       },
       49,
       39},
      {"oil temperature scale",
       {{50, 0}},
       [](Ui::TForm2& u) { Choose(u.cbOeltempInhalt, kContentScale); },
       50,
       255},
      {"service logo off", {{59, 1}}, [](Ui::TForm2& u) { u.cbServiceLogo->setCurrentIndex(0); }, 59, 0},
  };
  for (const ChangeCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    LoadMain({});
    // Laid after LoadMain's reset, and only into the image, which the dialog reads when it is
    // shown.
    for (const auto& [byte, value] : cc.loaded) app.ConfigImage[byte] = value;
    WithDialog([&] {
      cc.change(c);
      c.bbOK->click();
    });
    EXPECT_EQ(app.ConfigImage[cc.byte], cc.stored);
  }
}

// With the default bar end, byte 55 at 10 shows 81. With byte 53 set to 80, the same 10 shows 54,
// so the mark is derived from the bar end loaded in the same show.
TEST_F(ExtraSettingsTest, WaterMarksFollowTheBarEndLoadedWithThem) {
  ApplyDefaultImage(app.ConfigImage);
  app.ConfigImage[53] = 80;
  app.ConfigImage[55] = 10;
  WithDialog([&] {
    EXPECT_EQ(c.UpDownWasserBalkenMarkTop->position(), 54);
    // A mark moved above the bar end is stored as the lowest segment.
    c.UpDownWasserBalkenMarkTop->setPosition(130);
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[55], 31);
}

// 52 is the position that byte 46 at 10 also shows, so OK writes 10 in place of the 0.
TEST_F(ExtraSettingsTest, AZeroOilPressureScaleFromTheUnitShowsFivePointTwoBarAndStoresItsDivisor) {
  ApplyDefaultImage(app.ConfigImage);
  app.ConfigImage[46] = 0;
  WithDialog([&] {
    EXPECT_EQ(c.UpDownOelDruckEnd->position(), 52);
    EXPECT_EQ(c.edOelDruckEnd->text(), "0-5.2bar");
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[46], 10);
}

// Typing text that equals an item still leaves the index at -1, and with no item chosen OK keeps
// the loaded 2.
TEST_F(ExtraSettingsTest, TypedServiceLogoTextSelectsNoItemAndKeepsTheByte) {
  WithDialog([&] {
    ASSERT_EQ(c.cbServiceLogo->currentIndex(), 2);
    c.cbServiceLogo->lineEdit()->selectAll();
    QTest::keyClicks(c.cbServiceLogo->lineEdit(), "Logo");
    EXPECT_EQ(c.cbServiceLogo->currentIndex(), -1);
    EXPECT_EQ(c.cbServiceLogo->currentText(), "Logo");
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[59], 2);
}

// --- cancel -------------------------------------------------------------------------------------

TEST_F(ExtraSettingsTest, CancelCloseBoxAndEnterStoreNothing) {
  // Return is routed to the default button, Abbruch, so all three ways out must store nothing.
  const std::function<void()> leaves[] = {
      [&] { c.bbAbbruch->click(); },
      [&] { form.close(); },
      [&] { QTest::keyClick(&form, Qt::Key_Return); },
  };
  for (const auto& leave : leaves) {
    // Each way out starts from the defaults, so each gets its own before image.
    ApplyDefaultImage(app.ConfigImage);
    const ConfigImageBytes before = app.ConfigImage;
    WithDialog([&] {
      c.UpDownWasserMax->setPosition(101);
      c.UpDownOelDruckEnd->setPosition(25);
      c.cbTank5->setItemIndex(9);
      c.cbStandbyUhr->setChecked(!c.cbStandbyUhr->isChecked());
      c.rgStarter->setItemIndex(2);
      c.udVoltCal->setPosition(-50);
      // Unlike the engine scale, the oil-temperature scale writes nothing before OK, so the image
      // still equals before after cancelling.
      Choose(c.cbOeltempInhalt, kContentScale);
      leave();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(app.ConfigImage, before);
  }
}

// --- the main window's engine type and units --------------------------------------------------

// Showing the scale is no choice of it: the loaded range, byte 43 and the main window's warning stay.
TEST_F(ExtraSettingsTest, ShowingTheEngineScaleChangesNothing) {
  // Byte 48 at 255 loads the rpm content as the scale, and byte 1 at 2 is the engine type that the
  // main window takes in.
  LoadMain({{1, 2}, {48, 255}, {43, 10}, {15, 0x17}, {16, 0x70}});
  const ConfigImageBytes loaded = app.ConfigImage;
  WithDialog([&] {
    EXPECT_EQ(c.cbRPMInhalt->itemIndex(), kContentScale);
    EXPECT_TRUE(c.imgRPM->isVisible());
    EXPECT_EQ(c.UpDownRPMend->position(), 500);
    EXPECT_EQ(app.ConfigImage, loaded);
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage, loaded);
  // The main window's rpm warning keeps the 6000 it loaded, although engine type 2 chosen by a
  // user would give 4000.
  EXPECT_EQ(main.upRPM->position(), 6000);
}

TEST_F(ExtraSettingsTest, ChoosingTheEngineScaleTakesTheEngineTypeAndLeavingItRestoresNothing) {
  struct {
    std::uint8_t type;
    int barEnd;
    std::uint8_t step;
    int warning;
  } const cases[] = {{0, 7000, 135, 6000}, {1, 7000, 135, 6000}, {2, 5000, 96, 4000}};
  for (const auto& e : cases) {
    SCOPED_TRACE(int{e.type});
    LoadMain({{1, e.type}, {43, 10}});
    WithDialog([&] {
      Choose(c.cbRPMInhalt, kContentScale);
      EXPECT_EQ(c.UpDownRPMend->position(), e.barEnd);
      EXPECT_EQ(c.edRPMend->text().toStdString(), RpmBarEndText(e.barEnd));
      EXPECT_EQ(app.ConfigImage[43], e.step) << "at once";
      EXPECT_EQ(main.upRPM->position(), e.warning);
      // Going back to empty restores neither the range nor the warning, and OK then stores 0 in
      // byte 48 but keeps the written step.
      Choose(c.cbRPMInhalt, kContentEmpty);
      EXPECT_EQ(c.UpDownRPMend->position(), e.barEnd);
      EXPECT_EQ(main.upRPM->position(), e.warning);
      c.bbOK->click();
    });
    EXPECT_EQ(app.ConfigImage[43], e.step);
    EXPECT_EQ(app.ConfigImage[48], 0);
  }
}

// Choosing the scale writes byte 43 at once; OK must not put the loaded byte back over it where the
// loaded byte shows the same range end as the one written (134 and 135 both show 7000 rpm, 96 and 97
// both 5000 rpm). OK and Cancel then leave the same byte.
TEST_F(ExtraSettingsTest, OkAndCancelKeepTheStepTheEngineScaleWrote) {
  struct {
    std::uint8_t type;
    std::uint8_t loaded;
    std::uint8_t step;
  } const cases[] = {{0, 134, 135}, {1, 135, 135}, {2, 97, 96}, {2, 96, 96}, {0, 10, 135}};
  const std::function<void()> leaves[] = {[&] { c.bbOK->click(); }, [&] { c.bbAbbruch->click(); }};
  for (const auto& e : cases) {
    // Every case runs once with OK and once with Abbruch, both of which must leave the step that
    // the scale wrote.
    for (std::size_t leave = 0; leave < std::size(leaves); ++leave) {
      SCOPED_TRACE(std::to_string(e.type) + "/" + std::to_string(e.loaded) +
                   (leave == 0 ? " OK" : " Cancel"));
      LoadMain({{1, e.type}, {43, e.loaded}});
      WithDialog([&] {
        Choose(c.cbRPMInhalt, kContentScale);
        leaves[leave]();
      });
      EXPECT_EQ(app.ConfigImage[43], e.step);
    }
  }
}

TEST_F(ExtraSettingsTest, TheOilScalesSetTheirRanges) {
  WithDialog([&] {
    c.UpDownOelDruckEnd->setPosition(100);
    c.UpDownOelTempEnd->setPosition(80);
    Choose(c.cbOeldruckInhalt, kContentScale);
    Choose(c.cbOeltempInhalt, kContentScale);
    EXPECT_EQ(c.UpDownOelDruckEnd->position(), 52);
    EXPECT_EQ(c.edOelDruckEnd->text(), "0-5.2bar");
    EXPECT_EQ(c.UpDownOelTempEnd->position(), 150);
    EXPECT_EQ(c.edOelTempEnd->text(), "0-150°C");
  });
}

TEST_F(ExtraSettingsTest, BarContentShowsScaleOrUnitPosition) {
  struct {
    int index;
    bool scale, label, track, range;
  } const cases[] = {
      {0, false, false, false, true}, {1, false, true, true, true}, {2, true, false, false, false}};
  WithDialog([&] {
    for (const auto& v : cases) {
      SCOPED_TRACE(v.index);
      Choose(c.cbOeldruckInhalt, v.index);
      EXPECT_EQ(c.imgOeldruck->isVisible(), v.scale);
      EXPECT_EQ(c.lblOeldruck->isVisible(), v.label);
      EXPECT_EQ(c.tbOelDruck->isVisible(), v.track);
      EXPECT_EQ(c.UpDownOelDruckEnd->isVisible(), v.range);
      EXPECT_TRUE(c.edOelDruckEnd->isVisible());
      // The boost bar has no range up-down, only its text.
      Choose(c.cbLadedruckInhalt, v.index);
      EXPECT_EQ(c.imgBar->isVisible(), v.scale);
      EXPECT_EQ(c.tbBar->isVisible(), v.track);
      EXPECT_TRUE(c.edBarBereich->isVisible());
    }
  });
}

// The label keeps its text after the dialog closes, because nothing resets it until the next load.
TEST_F(ExtraSettingsTest, TheTrackBarMovesTheUnitLabelAndIsStored) {
  WithDialog([&] {
    Choose(c.cbLadedruckInhalt, kContentUnit);
    c.tbBar->setValue(39);
    EXPECT_EQ(c.lblLadedruck->text(), "Maßeinheit,Pos. im Balken(39)");
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[49], 39);
  EXPECT_EQ(c.lblLadedruck->text(), "Maßeinheit,Pos. im Balken(39)");
}

// The first show sets the track bar to 30, and Abbruch does not undo that. Byte 50 at 0 names no
// position, so the second show leaves the bar at 30, and choosing the unit stores that 30.
TEST_F(ExtraSettingsTest, ATrackBarKeepsItsPositionWhenItsByteNamesNoPosition) {
  ApplyDefaultImage(app.ConfigImage);
  app.ConfigImage[50] = 30;
  WithDialog([&] { c.bbAbbruch->click(); });
  app.ConfigImage[50] = 0;
  WithDialog([&] {
    EXPECT_EQ(c.tbOelTemp->value(), 30);
    Choose(c.cbOeltempInhalt, kContentUnit);
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[50], 30);
}

struct UnitTextCase {
  // The main-window bytes are laid into the image and then read into the main window's controls.
  // Each pair names an edit and its expected text.
  std::vector<std::pair<int, std::uint8_t>> mainBytes;
  std::vector<std::pair<const char*, const char*>> texts;
};

TEST_F(ExtraSettingsTest, ValueEditsFollowTheMainWindowsUnits) {
  // Byte 27 chooses rgGrad, 26 rgBar, 28 cbLiterGallonen (bits 0-1) and cbKmMilen (bit 2).
  const UnitTextCase cases[] = {
      {{},
       {{"edWasserMax", "120°C"},
        {"edWasserBalkenMax", "120°C"},
        {"edWasserBalkenMarkTop", "81°C"},
        {"edWasserBalkenMarkBotton", "38°C"},
        {"edOelTempEnd", "0-150°C"},
        {"edOelDruckEnd", "0-5.2bar"},
        {"edTankMarkMitte", "16Liter"},
        {"edTankMarkBotton", "5Liter"},
        {"edAutoExit", "12.0s"},
        {"edRestKmDiv", "25"},
        {"edRestKmDiv5", "5"},
        {"edTachoDiv", "6Hz/kmh"},
        {"edRPMend", "0-7000 RPM"},
        {"edRPMMark", "Keine"},
        {"edVoltCal", "0"}}},
      {{{27, 1}, {26, 1}, {28, 1}},
       {{"edWasserMax", "248°F"},
        {"edWasserBalkenMarkTop", "177°F"},
        {"edOelTempEnd", "0-302°F"},
        {"edOelDruckEnd", "0-75.4psi"},
        {"edTankMarkMitte", "4.2Gallons"},
        {"edTankMarkBotton", "1.3Gallons"}}},
      {{{28, 2}}, {{"edTankMarkMitte", "3.5Gallons"}, {"edTankMarkBotton", "1.1Gallons"}}},
      {{{60, 31}, {96, 0}, {52, 0}, {117, 0xF6}},
       {{"edRPMMark", "bei 60%"}, {"edTachoDiv", "Aus"}, {"edAutoExit", "Aus"}, {"edVoltCal", "-10"}}},
  };
  // The main window's controls are reread for each case, because the unit texts come from them.
  for (const UnitTextCase& u : cases) {
    ApplyDefaultImage(app.ConfigImage);
    for (const auto& [byte, value] : u.mainBytes) app.ConfigImage[byte] = value;
    form1().ImageToControls();
    WithDialog([&] {
      for (const auto& [edit, text] : u.texts) {
        EXPECT_EQ(form.findChild<QLineEdit*>(edit)->text().toStdString(), text) << edit;
      }
    });
  }
}

// The German locale gives a comma in "0-75,4psi" and "4,2Gallons", while the auto-exit time keeps
// its point.
TEST_F(ExtraSettingsTest, PsiAndGallonsUseTheRegionalSeparator) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  LoadMain({{26, 1}, {28, 1}});
  WithDialog([&] {
    EXPECT_EQ(c.edOelDruckEnd->text(), "0-75,4psi");
    EXPECT_EQ(c.edTankMarkMitte->text(), "4,2Gallons");
    EXPECT_EQ(c.edAutoExit->text(), "12.0s");
  });
  // EXPECT failures do not return early, so the saved default locale is always put back.
  QLocale::setDefault(before);
}

// The first, empty show fills the texts. After the volume unit is set to no item, the second show
// writes "Keine" for the zeroed middle mark. The bottom mark keeps its old text, and the tank
// lists get no items.
TEST_F(ExtraSettingsTest, WithNoVolumeUnitTheTankMarksKeepTheirTextAndTheTankListsAreEmpty) {
  WithDialog([&] {});
  main.cbLiterGallonen->setItemIndex(-1);
  app.ConfigImage[57] = 0;
  WithDialog([&] {
    EXPECT_EQ(c.edTankMarkMitte->text(), "Keine");
    EXPECT_EQ(c.edTankMarkBotton->text(), "5Liter") << "kept from the last show";
    EXPECT_EQ(c.cbTank5->count(), 0);
    EXPECT_FALSE(c.cbTankAnzeige->isEnabled());
  });
}

// The lists are rebuilt from the main window's distance and volume units at every show. Bytes 8
// and 21 are item indices, so a change of unit stores them unchanged.
TEST_F(ExtraSettingsTest, ItemListsFollowTheMainWindowsUnitsAtEveryShow) {
  app.ConfigImage[8] = 2;
  app.ConfigImage[21] = 5;
  WithDialog([&] {
    EXPECT_EQ(c.cbRestkm->currentText(), "10 km");
    EXPECT_EQ(c.cbRestkm5->count(), 6);
    EXPECT_EQ(c.cbTank5->currentText(), "5 Liter");
    EXPECT_TRUE(c.cbTankAnzeige->isEnabled());
  });
  main.cbKmMilen->setItemIndex(1);
  main.cbLiterGallonen->setItemIndex(2);
  WithDialog([&] {
    EXPECT_EQ(c.cbRestkm->currentText(), "10 Miles");
    EXPECT_EQ(c.cbRestkm5->itemText(0), "1 Mile");
    EXPECT_EQ(c.cbTank5->currentText(), "1.10 Gallons");
    EXPECT_EQ(c.cbTank3->itemText(5), "1.10 Gallons");
    EXPECT_FALSE(c.cbTankAnzeige->isEnabled());
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[8], 2);
  EXPECT_EQ(app.ConfigImage[21], 5);
}

TEST_F(ExtraSettingsTest, BoostRangeFollowsEngineUnitAndSensor) {
  struct {
    std::uint8_t type, unit, sensor;
    const char* text;
  } const cases[] = {{0, 0, 0, "0 .. 1,7bar"}, {1, 1, 1, "-14,5 .. 10psi"}, {2, 0, 2, "0 .. 1,2bar"}};
  for (const auto& b : cases) {
    // Byte 1 is the engine type, byte 26 the pressure unit and byte 0 the sensor, and each case
    // changes all three.
    LoadMain({{1, b.type}, {26, b.unit}, {0, b.sensor}});
    WithDialog([&] { EXPECT_EQ(c.edBarBereich->text(), b.text); });
  }
}

TEST_F(ExtraSettingsTest, NarrowBarShapesDisableTheWaterAndTankMarksButKeepTheirValues) {
  const QWidget* const marks[] = {c.UpDownWasserBalkenMarkTop, c.UpDownWasserBalkenMarkBotton,
                                  c.edWasserBalkenMarkTop,     c.edWasserBalkenMarkBotton,
                                  c.UpDownTankMarkMitte,       c.UpDownTankMarkBotton,
                                  c.edTankMarkMitte,           c.edTankMarkBotton};
  // Goes from -1 (no shape) to 12. Only shapes 2 to 5 disable the marks, and OK must still store
  // their default 10 and 26.
  for (int shape = -1; shape <= 12; ++shape) {
    SCOPED_TRACE(shape);
    main.cbBalken->setItemIndex(shape);
    ApplyDefaultImage(app.ConfigImage);
    WithDialog([&] {
      for (const QWidget* mark : marks) EXPECT_EQ(mark->isEnabled(), shape < 2 || shape > 5);
      c.bbOK->click();
    });
    EXPECT_EQ(app.ConfigImage[55], 10);
    EXPECT_EQ(app.ConfigImage[56], 26);
  }
}

// --- the dialog's own handlers -------------------------------------------------------------------

TEST_F(ExtraSettingsTest, DoubleClickOnTheAutoExitTogglesOffAndTwelveSeconds) {
  app.ConfigImage[52] = 35;
  WithDialog([&] {
    // A double click goes from any time to 0 (off), and from off to 120 (12.0 s).
    QTest::mouseDClick(c.edAutoExit, Qt::LeftButton);
    EXPECT_EQ(c.UpDownAutoExit->position(), 0);
    EXPECT_EQ(c.edAutoExit->text(), "Aus");
    QTest::mouseDClick(c.edAutoExit, Qt::LeftButton);
    EXPECT_EQ(c.UpDownAutoExit->position(), 120);
    EXPECT_EQ(c.edAutoExit->text(), "12.0s");
  });
}

// Down at 0 stays at 0, and up from off jumps to 5 (0.5 s). Down from there stops at 3, so the
// arrows never return to off.
TEST_F(ExtraSettingsTest, AutoExitArrowsStayInTheirRangeAndLeaveOffUpwardsOnly) {
  app.ConfigImage[52] = 0;
  WithDialog([&] {
    c.UpDownAutoExit->Step(UpDown::Button::Down);
    EXPECT_EQ(c.UpDownAutoExit->position(), 0);
    EXPECT_EQ(c.edAutoExit->text(), "Aus");
    c.UpDownAutoExit->Step(UpDown::Button::Up);
    EXPECT_EQ(c.UpDownAutoExit->position(), 5);
    EXPECT_EQ(c.edAutoExit->text(), "0.5s");
    c.UpDownAutoExit->Step(UpDown::Button::Down);
    EXPECT_EQ(c.UpDownAutoExit->position(), 3) << "the arrows stop at 0.3 s";
    EXPECT_EQ(c.edAutoExit->text(), "0.3s");
  });
}

// The time controls show only while rgStarter is at item 1. Byte 32 at 255 selects item 2 and
// names no time, so the second show keeps the position 99 stepped to before.
TEST_F(ExtraSettingsTest, StarterTimeShowsOnlyForZeitAndKeepsItsPosition) {
  app.ConfigImage[32] = 100;
  WithDialog([&] {
    EXPECT_TRUE(c.udStarter->isVisible());
    EXPECT_EQ(c.edStarter->text(), "30.0s");
    c.rgStarter->button(2)->click();
    EXPECT_FALSE(c.udStarter->isVisible());
    EXPECT_FALSE(c.edStarter->isVisible());
    c.rgStarter->button(1)->click();
    EXPECT_TRUE(c.edStarter->isVisible());
    EXPECT_EQ(c.udStarter->position(), 100);
    c.udStarter->Step(UpDown::Button::Down);
    EXPECT_EQ(c.edStarter->text(), "29.7s");
  });
  app.ConfigImage[32] = 255;
  WithDialog([&] {
    EXPECT_EQ(c.udStarter->position(), 99) << "kept from before";
    EXPECT_FALSE(c.udStarter->isVisible());
  });
}

// Byte 77 at 1 ticks the automatic tank sender, which disables the manual button. Bit 0 of byte 47
// picks which of the two standby pictures shows.
TEST_F(ExtraSettingsTest, TankSenderCheckBoxLocksTheManualButtonAndLightSwapsThePicture) {
  app.ConfigImage[77] = 1;
  app.ConfigImage[47] = 0x01;
  WithDialog([&] {
    EXPECT_FALSE(c.bbTankManuell->isEnabled());
    EXPECT_TRUE(c.imgBCstandbyb->isVisible());
    EXPECT_FALSE(c.imgBCstandby->isVisible());
    c.cbMaxAutoSearch->click();
    EXPECT_TRUE(c.bbTankManuell->isEnabled());
    c.cbStandbyLight->click();
    EXPECT_FALSE(c.imgBCstandbyb->isVisible());
    EXPECT_TRUE(c.imgBCstandby->isVisible());
  });
}

TEST_F(ExtraSettingsTest, ButtonsOpenTheirWindowsOverTheOpenDialog) {
  // Byte 77 at 0 enables bbTankManuell, so its click opens a window.
  app.ConfigImage[77] = 0;
  std::vector<QWidget*> opened;
  // The dialog's own show clicks the three buttons and then Abbruch. Each other window shown is
  // recorded, and the dialog must still be visible at that moment.
  ui.onShowModal = [&](QWidget* window) {
    if (window != &form) {
      opened.push_back(window);
      EXPECT_TRUE(form.isVisible());
      return;
    }
    c.bbLogo->click();
    c.bbTankManuell->click();
    c.bbBMsetup->click();
    c.bbAbbruch->click();
  };
  ui.ShowModal(&form);
  EXPECT_THAT(opened, ElementsAre(static_cast<QWidget*>(app.FormMain), static_cast<QWidget*>(app.Form5),
                                  static_cast<QWidget*>(app.Form9)));
}

// The check runs inside the modal show, so the dialog has loaded byte 6 before it becomes visible.
TEST_F(ExtraSettingsTest, TheMainWindowsExtrasButtonOpensTheDialogFilledFromTheImage) {
  app.ConfigImage[6] = 111;
  bool shown = false;
  ui.onShowModal = [&](QWidget* window) {
    shown = window == &form;
    EXPECT_EQ(c.UpDownWasserMax->position(), 111);
  };
  main.bbSpezial->click();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace orvel
