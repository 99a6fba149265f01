/*
 * Checks, field by field, that the extra settings, page 3 options, OBD and peak hold dialogs load
 * each configured byte and bit into one control and store that control back into only that field.
 * Each table lists a control's name, its byte, its bit mask and value and position pairs. Some
 * fields also name dependent controls and bytes. Several fields share one byte through disjoint
 * masks, such as 105 split into 0x01, 0x06 and 0x18. The fixture wraps each dialog in a
 * MappedWindow and runs the shared load and store checks against a default image.
 */
#include <QPushButton>
#include <string>
#include <vector>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "dialogs/peak_hold_dialog.h"
#include "option_dialog_fixture.h"
#include "support/mapping_table.h"
#include "ui_main_window.h"

namespace orvel::testing {
namespace {

// The extra settings dialog's controls, typed by hand: control, byte, bits, and the value of each item or
// state. Marks, bar ends and positions whose byte goes through a formula list value and position pairs
// that hold both ways.
std::vector<MappedField> ExtraSettingsFields() {
  // Shared by the engine speed, oil temperature and oil pressure marks. The boost mark differs
  // only in its last pair, where byte 78 shows at position 150.
  const std::vector<FieldState> marks = {{0, 0}, {26, 50}, {52, 100}};
  // Byte 47 is cut into six single-bit tick boxes plus 0xC0 for a three-item choice. Byte 104 is
  // cut into four two-bit fields. So a store that touches bits outside its mask would show up as a
  // neighbour's change.
  return {
      {"UpDownWasserMax", 6, 0xFF, Positions({100, 118, 130})},
      // The water marks are degrees below the bar end: a new end moves them.
      {"UpDownWasserBalkenMax",
       53,
       0xFF,
       Positions({80, 120, 130}),
       {"UpDownWasserBalkenMarkTop", "UpDownWasserBalkenMarkBotton"},
       {54, 55}},
      {"UpDownWasserBalkenMarkTop", 55, 0xFF, {{0, 0}, {10, 81}, {30, 3}}},
      {"UpDownWasserBalkenMarkBotton", 54, 0xFF, {{0, 0}, {21, 38}, {30, 3}}},
      {"cbWausgabe", 66, 0xFF, Items(3)},
      {"rgTankMax", 115, 0xFF, {{33, 0}, {35, 1}}},
      {"cbTankAnzeige", 75, 0xFF, Items(11)},
      {"UpDownTankMarkMitte", 57, 0xFF, {{0, 0}, {1, 33}, {16, 16}}},
      {"UpDownTankMarkBotton", 56, 0xFF, {{0, 0}, {26, 5}}},
      {"cbMaxAutoSearch", 77, 0xFF, Ticks()},
      {"cbTank5", 21, 0xFF, Items(11)},
      {"cbTank3", 22, 0xFF, Items(11)},
      {"UpDownAutoExit", 52, 0xFF, Positions({3, 120, 250})},
      {"cbZuendungEin", 80, 0xFF, Items(8)},
      {"cbRestkm", 8, 0xFF, Items(6)},
      {"UpDownRestKmDiv", 64, 0xFF, Positions({1, 25, 100})},
      {"cbRestkm5", 71, 0xFF, Items(6)},
      {"UpDownRestKmDiv5", 70, 0xFF, Positions({1, 5, 100})},
      {"cbRahmenAussen", 105, 0x01, Items(2)},
      {"cbRahmenWaagerecht", 105, 0x06, Items(3)},
      {"cbRahmenSenkrecht", 105, 0x18, Items(3)},
      // "Aus" and "Dauernd Ein" leave the time where it was.
      {"rgStarter", 32, 0xFF, {{0, 0}, {100, 1}, {255, 2}}, {"udStarter"}},
      {"udStarter", 32, 0xFF, Positions({1, 100, 200})},
      {"cbVerbrauchsAnzeigeForm", 99, 0x0F, {{1, 0}, {0, 1}}},
      {"cbVB", 99, 0xF0, Items(3)},
      {"cbVerbr", 116, 0xFF, Items(5)},
      {"cbInnenSensor", 65, 0xFF, Ticks()},
      {"upTachoDiv", 96, 0xFF, Positions({0, 6, 24})},
      {"cbPfeile", 114, 0xFF, Items(3)},
      {"udVoltCal", 117, 0xFF, {{0x80, -128}, {0xF6, -10}, {0, 0}, {0x7F, 127}}},
      {"cbStandbyLight", 47, 0x01, Ticks()},
      {"cbStandbyTank", 47, 0x02, Ticks()},
      {"cbStandbyRestKm", 47, 0x04, Ticks()},
      {"cbStandbyTagesKm", 47, 0x08, Ticks()},
      {"cbStandbyGesamtKm", 47, 0x10, Ticks()},
      {"cbStandbyUhr", 47, 0x20, Ticks()},
      {"cbStandbyInnenTemperatur", 47, 0xC0, Items(3)},
      {"cbVolt", 58, 0xFF, Items(3)},
      {"cbServiceLogo", 59, 0xFF, Items(3)},
      {"cbRahmenDrehzahl", 104, 0x03, Items(4)},
      {"cbRahmenLadedruck", 104, 0x0C, Items(4)},
      {"cbRahmenOeltemp", 104, 0x30, Items(4)},
      {"cbRahmenOeldruck", 104, 0xC0, Items(4)},
      // A content byte of 2..39 is the unit label at that track bar position; "Skala" on the engine
      // speed bar sets the engine type's bar step, on the oil bars their bar end.
      {"cbRPMInhalt", 48, 0xFF, {{0, 0}, {2, 1}, {255, 2}}, {"tbRPM"}, {43}},
      {"tbRPM", 48, 0xFF, Positions({2, 20, 39})},
      {"cbLadedruckInhalt", 49, 0xFF, {{0, 0}, {2, 1}, {255, 2}}, {"tbBar"}},
      {"tbBar", 49, 0xFF, Positions({2, 20, 39})},
      {"cbOeltempInhalt", 50, 0xFF, {{0, 0}, {2, 1}, {255, 2}}, {"tbOelTemp"}, {45}},
      {"tbOelTemp", 50, 0xFF, Positions({2, 20, 39})},
      {"cbOeldruckInhalt", 51, 0xFF, {{0, 0}, {2, 1}, {255, 2}}, {"tbOelDruck"}, {46}},
      {"tbOelDruck", 51, 0xFF, Positions({2, 20, 39})},
      {"UpDownRPMend", 43, 0xFF, {{2, 100}, {96, 5000}, {135, 7000}, {190, 9900}}},
      {"UpDownOelTempEnd", 45, 0xFF, Positions({80, 150, 200})},
      {"UpDownOelDruckEnd", 46, 0xFF, {{19, 27}, {11, 47}, {10, 52}}},
      {"UpDownRPMMark", 60, 0xFF, marks},
      {"UpDownBarMark", 61, 0xFF, {{0, 0}, {26, 50}, {78, 150}}},
      {"UpDownOelTempMark", 62, 0xFF, marks},
      {"UpDownOelDruckMark", 63, 0xFF, marks},
  };
}

// Byte 95 holds eight tick boxes, one per bit. Byte 100 shares bits 7 and 6 (CheckBox9,
// CheckBox10) with cbLiterMax in the low six bits.
std::vector<MappedField> Page3OptionsFields() {
  std::vector<FieldState> marks = Items(20, 11);
  // Items(20, 11) is adjusted only at its first entry, so position 0 stores 0 instead of the value
  // Items gives it.
  marks[0].value = 0;  // "Aus"; then 12 for "95%" up to 30 for "5%"
  std::vector<MappedField> fields = {
      {"chkBmore", 79, 0x02, Ticks()},
      {"UpDownMin", 81, 0xFF, Positions({0, 50, 99})},
      {"UpDownMax", 82, 0xFF, Positions({1, 100, 250})},
      {"CheckBox9", 100, 0x80, Ticks()},
      {"CheckBox10", 100, 0x40, Ticks()},
      {"cbLiterMax", 100, 0x3F, Items(4, 5)},
      {"cbMark", 101, 0xFF, marks},
  };
  // Bit b goes to "CheckBox" followed by b + 1. For example, bit 3 gives CheckBox4 with mask 0x08.
  for (int bit = 0; bit < 8; ++bit) {
    fields.push_back({"CheckBox" + std::to_string(bit + 1), 95, 1u << bit, Ticks()});
  }
  return fields;
}

// All marks a PID box offered under both engine types. Petrol and Diesel mark one offered only
// under that type.
enum class Engines { All, Petrol, Diesel };

// One OBD PID tick box: its control name, the byte and bit (0..7) it occupies, and the engine
// types it is offered for.
struct PidBox {
  const char* control;
  int byte;
  int bit;
  Engines engines;
};

// The OBD dialog's PID boxes, by the engine types they are offered for.
constexpr PidBox kPidBoxes[] = {
    {"chk01", 83, 1, Engines::All},    {"chk04", 83, 4, Engines::All},    {"chk05", 83, 5, Engines::All},
    {"chk06", 83, 6, Engines::Petrol}, {"chk07", 83, 7, Engines::Petrol}, {"chk0b", 84, 3, Engines::All},
    {"chk0c", 84, 4, Engines::All},    {"chk0d", 84, 5, Engines::All},    {"chk0e", 84, 6, Engines::Petrol},
    {"chk0f", 84, 7, Engines::All},    {"chk10", 85, 0, Engines::Diesel}, {"chk11", 85, 1, Engines::Petrol},
    {"chk14", 85, 4, Engines::Petrol}, {"chk15", 85, 5, Engines::Petrol}, {"chk1f", 86, 7, Engines::All},
    {"chk21", 87, 1, Engines::All},    {"chk23", 87, 3, Engines::Diesel}, {"chk24", 87, 4, Engines::Diesel},
    {"chk2e", 88, 6, Engines::Petrol}, {"chk30", 89, 0, Engines::All},    {"chk31", 89, 1, Engines::All},
    {"chk33", 89, 3, Engines::All},    {"chk42", 91, 2, Engines::All},    {"chk43", 91, 3, Engines::Petrol},
    {"chk44", 91, 4, Engines::Petrol}, {"chk45", 91, 5, Engines::Petrol}, {"chk46", 91, 6, Engines::Petrol},
    {"chk47", 91, 7, Engines::Petrol}, {"chk49", 92, 1, Engines::Petrol}, {"chk4a", 92, 2, Engines::Petrol},
    {"chk4c", 92, 4, Engines::Petrol},
};

// The OBD dialog's controls that an engine type offers.
std::vector<MappedField> ObdFields(Engines engine) {
  // These four controls are offered whatever the engine type, so they are always part of the
  // table.
  std::vector<MappedField> fields = {
      {"chkUseOBD", 34, 0x40, Ticks()},
      {"chkError07", 97, 0x01, Ticks()},
      {"chkError03", 97, 0x02, Ticks()},
      {"chkClrError", 97, 0x80, Ticks()},
  };
  // A box enters the table when it is offered for both types or for the one asked. For example,
  // chk10 (Diesel) is left out of the petrol table. Its bit becomes a one-bit mask, so chk0c at
  // bit 4 of byte 84 checks 0x10.
  for (const PidBox& p : kPidBoxes) {
    if (p.engines == Engines::All || p.engines == engine)
      fields.push_back({p.control, p.byte, 1u << p.bit, Ticks()});
  }
  return fields;
}

// One peak hold bar's control names and its two bytes. The marker byte holds seven tick boxes and
// the display choice. The mode byte holds the hold time and the behaviour.
struct PeakHoldBar {
  const char* markerPrefix;
  const char* shownAs;
  const char* behaviour;
  const char* holdTime;
  int markerByte;
  int modeByte;
};

std::vector<MappedField> PeakHoldFields() {
  const PeakHoldBar bars[] = {
      {"chkD", "rgAusgabeRPM", "rgRPM", "udRPM", 106, 110},
      {"chkL", "rgAusgabeLadedruck", "rgLadedruck", "udLadedruck", 107, 111},
      {"chkOT", "rgAusgabeOeltemp", "rgOeltemp", "udOeltemp", 108, 112},
      {"chkOD", "rgAusgabeOeldruck", "rgOeldruck", "udOeldruck", 109, 113},
  };
  std::vector<MappedField> fields;
  for (const PeakHoldBar& b : bars) {
    // Rows 0..6 take bits 0..6 of the marker byte. For example, chkOT3 is mask 0x08 of byte 108.
    for (int row = 0; row < 7; ++row) {
      fields.push_back({b.markerPrefix + std::to_string(row), b.markerByte, 1u << row, Ticks()});
    }
    // Bit 7 of the marker byte is a two-item radio group, so it sits above the seven row bits
    // without overlapping them.
    fields.push_back({b.shownAs, b.markerByte, 0x80, Items(2)});
    // The hold time fills the low six bits, so 63 (0x3F) is the largest position it can store.
    fields.push_back({b.holdTime, b.modeByte, 0x3F, Positions({0, 5, 10, 63})});
    // The behaviour's three items take the top two bits, above the hold time's 0x3F.
    fields.push_back({b.behaviour, b.modeByte, 0xC0, Items(3)});
  }
  return fields;
}

// Shows each dialog through the shared fixture after the main window has loaded its controls from
// the image.
class DialogMappingTest : public OptionDialogFixture {
 protected:
  // The dialogs read the main window's units and engine type.
  DialogMappingTest() { app.Form1->ImageToControls(); }

  // A dialog shown from the image as its opener shows it; store is its OK button.
  MappedWindow Dialog(QWidget* dialog) {
    // Each MappedWindow gets three callables. The first finds a control by object name in the
    // dialog. The second runs checks while the dialog is shown. The third stores by clicking the
    // dialog's bbOK button.
    return {[dialog](const std::string& name) {
              return dialog->findChild<QObject*>(QString::fromStdString(name));
            },
            [this, dialog](const std::function<void()>& whileShown) { WithDialog(dialog, whileShown); },
            [dialog] { dialog->findChild<QPushButton*>("bbOK")->click(); }};
  }
  // Starts from a zeroed image, applies the default image, then writes each given byte over it.
  // Later pairs win on a duplicate byte.
  static ConfigImageBytes Defaults(std::initializer_list<std::pair<int, std::uint8_t>> bytes = {}) {
    ConfigImageBytes image{};
    ApplyDefaultImage(image);
    for (const auto& [byte, value] : bytes) image[static_cast<std::size_t>(byte)] = value;
    return image;
  }
  // Both directions for one window.
  void ExpectOneHotBothWays(const ConfigImageBytes& base, const std::vector<MappedField>& fields,
                            QWidget* dialog) {
    {
      // The trace labels any failure with the direction it came from, because both passes use the
      // same field table.
      SCOPED_TRACE("load");
      ExpectEachFieldShowsInItsControlAlone(app.ConfigImage, base, fields, Dialog(dialog));
    }
    SCOPED_TRACE("store");
    ExpectEachControlStoresIntoItsFieldAlone(app.ConfigImage, base, fields, Dialog(dialog));
  }
};

// Byte 32 = 100 selects rgStarter's middle item ({100, 1} in its table), which the udStarter field
// needs in order to store its positions.
TEST_F(DialogMappingTest, ExtraSettings) {
  // The starter's time shown ("Zeit"), so that its up-down has a byte to store into.
  ExpectOneHotBothWays(Defaults({{32, 100}}), ExtraSettingsFields(), app.Form2);
}

TEST_F(DialogMappingTest, Page3Options) {
  ExpectOneHotBothWays(Defaults(), Page3OptionsFields(), app.Form6);
}

// Index 0 of the main window's rgTyp is petrol and 2 is diesel. The type is set before each pass
// so the OBD dialog offers that engine's boxes, and the table is filtered to match.
TEST_F(DialogMappingTest, ObdPageForEitherEngine) {
  for (const auto& [engine, rgTyp] : {std::pair{Engines::Petrol, 0}, std::pair{Engines::Diesel, 2}}) {
    SCOPED_TRACE(rgTyp == 0 ? "petrol" : "diesel");
    app.Form1->ui->rgTyp->setItemIndex(rgTyp);
    ExpectOneHotBothWays(Defaults(), ObdFields(engine), app.Form7);
  }
}

TEST_F(DialogMappingTest, PeakHold) {
  ExpectOneHotBothWays(Defaults(), PeakHoldFields(), app.Form9);
}

}  // namespace
}  // namespace orvel::testing
