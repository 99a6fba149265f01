/*
 * Drives the page 3 options dialog through the shared option fixture. Each test lays bytes into
 * the config image, sets the main window's consumption unit and gallon choice, shows the dialog
 * modally and acts inside it, then compares the image after OK, cancel or close. The helpers read
 * the hold-key boxes as an eight-character string and list the full-scale items, so expectations
 * are plain text. Table tests cover each byte's load and store one at a time; exhaustive tests
 * call FormShow and bbOKClick directly to reach every loaded value.
 */
#include "dialogs/page3_options_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/option_dialog_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_page3_options_dialog.h"

namespace orvel {
namespace {

using ::testing::IsSubsetOf;

class Page3OptionsTest : public testing::OptionDialogFixture {
 protected:
  TForm6& form = *app.Form6;
  Ui::TForm6& controls = *form.ui;
  Ui::TForm1& main = *app.Form1->ui;

  // Hides the fixture's two-argument form so tests pass only the action.
  void WithDialog(const std::function<void()>& act) { OptionDialogFixture::WithDialog(&form, act); }
  // The main window's consumption unit and gallon choice.
  void Units(int consumption, int gallons) {
    main.cbVerbrauch->setItemIndex(consumption);
    main.cbLiterGallonen->setItemIndex(gallons);
  }
  QStringList FullScaleItems() const {
    QStringList items;
    for (int i = 0; i < controls.cbLiterMax->count(); ++i) items << controls.cbLiterMax->itemText(i);
    return items;
  }
  // Index i is bit i of byte 95, as the round-trip cases 0x01 → "10000000" and 0x80 → "00000001"
  // show.
  std::array<QCheckBox*, 8> HoldKeyBoxes() const {
    return {controls.CheckBox1, controls.CheckBox2, controls.CheckBox3, controls.CheckBox4,
            controls.CheckBox5, controls.CheckBox6, controls.CheckBox7, controls.CheckBox8};
  }
  // One character per box in HoldKeyBoxes order, so the string reads bit 0 first, the reverse of
  // hex notation.
  std::string CheckedHoldKeyBoxes() const {
    std::string out;
    for (QCheckBox* box : HoldKeyBoxes()) out += box->isChecked() ? '1' : '0';
    return out;
  }
};

TEST_F(Page3OptionsTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(
      form, {
                {"TForm6", "windowTitle", "Optionen Datenseite 3"},
                {"gb1", "title", "Beschleunigungsmessung"},
                {"Label3", "text", "Startwert (km/h)"},
                {"Label1", "text", "Endwert (km/h)"},
                {"edMin", "toolTip", "Startwert der Beschleunigungsmessung"},
                {"edMax", "toolTip", "Endwert der Beschleunigungsmessung"},
                {"lblStartMiles", "text", ""},
                {"lblEndMiles", "text", ""},
                {"chkBmore", "text", "Mit maximaler Drehzahl und g-Wert"},
                {"chkBmore", "toolTip", "Zusätzliche Anzeige der maximalen Drehzahl und g-Wert"},
                {"gbGraph", "title", "Verbrauch graphisch"},
                {"CheckBox9", "text", "Linie oben"},
                {"CheckBox9", "toolTip", "Mit oberer Begrenzungslinie in der Grafik"},
                {"CheckBox10", "text", "Linie links und rechts"},
                {"CheckBox10", "toolTip", "Mit seitlichen  Begrenzungslinien in der Grafik"},
                {"cbLiterMax", "toolTip", "Maximalwert bei graph. Anzeige"},
                {"cbMark", "toolTip", "Markierung bei graph. Anzeige"},
                {"lblMark", "text", ""},
                {"gb2", "title", "Datenanzeige (Weiterschalten mit Taste halten)"},
                {"gb2", "toolTip", "Ausgewählte Anzeigen beim weiterschalten mit der rechten Taste"},
                {"CheckBox1", "text", "Verbrauch"},
                {"CheckBox2", "text", "Geschwindigkeit"},
                {"CheckBox3", "text", "Drehzahl"},
                {"CheckBox4", "text", "Ladedruck"},
                {"CheckBox5", "text", "Öltemperatur"},
                {"CheckBox6", "text", "Spannungsmonitor"},
                {"CheckBox7", "text", "Beschleunigungsmessung"},
                {"CheckBox8", "text", "Verbrauch graphisch"},
                {"bbOK", "text", "Einstellungen übernehmen"},
                {"bbOK", "toolTip", "Beenden und Werte übernehmen"},
                {"bbAbbruch", "text", "Abbruch"},
                {"bbAbbruch", "toolTip", "Dialog schliessen"},
            });
  // "Aus" followed by 95 % down to 5 % in steps of 5 makes twenty items, the same number checked
  // as maxVisibleItems.
  QStringList marks{"Aus"};
  for (int p = 95; p > 0; p -= 5) marks << QString("%1%").arg(p);
  QStringList items;
  for (int i = 0; i < controls.cbMark->count(); ++i) items << controls.cbMark->itemText(i);
  EXPECT_EQ(items, marks);
  EXPECT_EQ(controls.cbMark->maxVisibleItems(), 20);
  EXPECT_TRUE(controls.edMin->isReadOnly());
  EXPECT_TRUE(controls.edMax->isReadOnly());
  // The end's range is 1 to 250; the start's upper limit is not fixed here, since it follows the
  // end (see EachSpeedLimitsTheOther).
  EXPECT_EQ(controls.UpDownMin->minimum(), 0);
  EXPECT_EQ(controls.UpDownMax->minimum(), 1);
  EXPECT_EQ(controls.UpDownMax->maximum(), 250);
  EXPECT_EQ(controls.UpDownMin->associate(), nullptr) << "the edits are written by the click handlers";
  EXPECT_FALSE(controls.Image1->pixmap().isNull());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint) << "its two buttons close it";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(Page3OptionsTest, TheDefaultImageAsShown) {
  Units(0, 0);
  WithDialog([&] {
    EXPECT_EQ(controls.edMin->text(), "0");
    EXPECT_EQ(controls.edMax->text(), "100");
    EXPECT_EQ(controls.lblStartMiles->text(), "=0mph");
    EXPECT_EQ(controls.lblEndMiles->text(), "=62mph");
    EXPECT_EQ(CheckedHoldKeyBoxes(), "11110111") << "239: all but the oil temperature";
    // Item 1 of the L/100km list, so the default graph byte has 6 in its low six bits.
    EXPECT_EQ(controls.cbLiterMax->currentText(), "13,5L/100km");
    EXPECT_EQ(controls.cbMark->currentText(), "Aus");
    EXPECT_EQ(controls.lblMark->text(), "");
    EXPECT_FALSE(controls.CheckBox9->isChecked());
    EXPECT_FALSE(controls.CheckBox10->isChecked());
    EXPECT_FALSE(controls.chkBmore->isChecked());
  });
}

// Loaded as shown, then left as loaded by an OK without any change; only an empty set of values,
// which the unit cannot step through, becomes consumption.
struct RoundTrip {
  const char* name;
  int byte;
  std::uint8_t value;
  // Turns the controls into one text so each case compares a single string. stored is the byte
  // expected after OK, equal to value except where the dialog normalises it.
  std::function<std::string(const Ui::TForm6&)> shown;
  const char* expectShown;
  std::uint8_t stored;
};

std::string Checked(const QCheckBox* box) {
  return box->isChecked() ? "checked" : "clear";
}
std::string Item(const DropDownList* list) {
  return list->itemIndex() < 0 ? "<none>" : list->currentText().toStdString();
}

TEST_F(Page3OptionsTest, EachByteLoadsAndStoresUnchanged) {
  Units(0, 0);
  const auto holdKeys = [this](const Ui::TForm6&) { return CheckedHoldKeyBoxes(); };
  const auto graph = [](const Ui::TForm6& u) {
    return Checked(u.CheckBox9) + " " + Checked(u.CheckBox10) + " " + Item(u.cbLiterMax);
  };
  const auto mark = [](const Ui::TForm6& u) {
    return Item(u.cbMark) + " " + u.lblMark->text().toStdString();
  };
  const auto bmore = [](const Ui::TForm6& u) { return Checked(u.chkBmore); };
  // Byte 100 with low six bits 3 (0x83) or 0x26 (bit 5 set) is outside 5 to 8, so the list shows
  // no item and OK keeps the byte; byte 101 values 1 to 10 behave the same. 0xFD has every bit but
  // bit 1, so the extra-speeds box is clear and the other bits survive.
  const RoundTrip cases[] = {
      {"start", 81, 30,
       [](const Ui::TForm6& u) { return (u.edMin->text() + u.lblStartMiles->text()).toStdString(); },
       "30=18mph", 30},
      {"end", 82, 120,
       [](const Ui::TForm6& u) { return (u.edMax->text() + u.lblEndMiles->text()).toStdString(); },
       "120=74mph", 120},
      {"first value only", 95, 0x01, holdKeys, "10000000", 0x01},
      {"last value only", 95, 0x80, holdKeys, "00000001", 0x80},
      {"every value", 95, 0xFF, holdKeys, "11111111", 0xFF},
      {"no value becomes consumption", 95, 0x00, holdKeys, "00000000", 0x01},
      {"both lines, last scale", 100, 0xC8, graph, "checked checked 54L/100km", 0xC8},
      {"top line, first scale", 100, 0x85, graph, "checked clear 6,8L/100km", 0x85},
      {"side lines, third scale", 100, 0x47, graph, "clear checked 27L/100km", 0x47},
      {"no scale item is kept", 100, 0x83, graph, "checked clear <none>", 0x83},
      {"bit 5 makes no scale item", 100, 0x26, graph, "clear clear <none>", 0x26},
      {"mark 95 % of 13,5", 101, 12, mark, "95% =12.82 L/100km", 12},
      {"mark 5 %", 101, 30, mark, "5% =0.67 L/100km", 30},
      {"mark off", 101, 0, mark, "Aus ", 0},
      {"11 is off", 101, 11, mark, "Aus ", 11},
      {"above 30 is off", 101, 31, mark, "Aus ", 31},
      {"255 is off", 101, 255, mark, "Aus ", 255},
      {"1 to 10 is no mark item and kept", 101, 5, mark, "<none> ", 5},
      {"speeds extra", 79, 0x02, bmore, "checked", 0x02},
      {"other bits of 79 stay", 79, 0xFD, bmore, "clear", 0xFD},
      {"all bits of 79", 79, 0xFF, bmore, "checked", 0xFF},
  };
  for (const RoundTrip& c : cases) {
    // Reset for each case so a byte stored by an earlier case cannot carry over.
    ApplyDefaultImage(app.ConfigImage);
    Lay({{c.byte, c.value}});
    const ConfigImageBytes before = app.ConfigImage;
    WithDialog([&] {
      EXPECT_EQ(c.shown(controls), c.expectShown) << c.name;
      controls.bbOK->click();
      EXPECT_FALSE(form.isVisible()) << c.name;
    });
    EXPECT_EQ(Byte(c.byte), c.stored) << c.name;
    // Apart from the case's own byte, no byte of the image may differ from before.
    ConfigImageBytes expected = before;
    expected[static_cast<std::size_t>(c.byte)] = c.stored;
    EXPECT_EQ(ChangedBytes(expected, app.ConfigImage), std::vector<int>{}) << c.name;
  }
}

// What the user changes reaches its byte, and only the dialog's bytes change.
struct Edit {
  const char* name;
  std::function<void(Ui::TForm6&)> change;
  int byte;
  std::uint8_t stored;
};

TEST_F(Page3OptionsTest, EachChangeReachesItsByteOnOk) {
  Units(0, 0);
  // From the default image: start 0 steps to 1, end 100 steps to 99, and the default 0xEF gains
  // bit 4 to become 0xFF. Clearing every box still stores 0x01.
  const Edit cases[] = {
      {"start up", [](Ui::TForm6& u) { u.UpDownMin->Step(UpDown::Button::Up); }, 81, 1},
      {"end down", [](Ui::TForm6& u) { u.UpDownMax->Step(UpDown::Button::Down); }, 82, 99},
      {"every value cleared",
       [](Ui::TForm6& u) {
         for (QCheckBox* b : {u.CheckBox1, u.CheckBox2, u.CheckBox3, u.CheckBox4, u.CheckBox5, u.CheckBox6,
                              u.CheckBox7, u.CheckBox8})
           b->setChecked(false);
       },
       95, 0x01},
      {"oil temperature added", [](Ui::TForm6& u) { u.CheckBox5->setChecked(true); }, 95, 0xFF},
      {"both lines and the fourth scale",
       [](Ui::TForm6& u) {
         u.CheckBox9->setChecked(true);
         u.CheckBox10->setChecked(true);
         Choose(u.cbLiterMax, 3);
       },
       100, 0xC8},
      {"first scale", [](Ui::TForm6& u) { Choose(u.cbLiterMax, 0); }, 100, 0x05},
      {"mark 5 %", [](Ui::TForm6& u) { Choose(u.cbMark, 19); }, 101, 30},
      {"mark 95 %", [](Ui::TForm6& u) { Choose(u.cbMark, 1); }, 101, 12},
      {"speeds extra", [](Ui::TForm6& u) { u.chkBmore->setChecked(true); }, 79, 0x03},
  };
  for (const Edit& c : cases) {
    ApplyDefaultImage(app.ConfigImage);
    Lay({{79, 0x01}});  // bit 0 is the main window's
    const ConfigImageBytes before = app.ConfigImage;
    WithDialog([&] {
      c.change(controls);
      controls.bbOK->click();
    });
    EXPECT_EQ(Byte(c.byte), c.stored) << c.name;
    // IsSubsetOf lets the byte stay equal when the chosen value matches what was stored; a change
    // to any other byte fails.
    EXPECT_THAT(ChangedBytes(before, app.ConfigImage), IsSubsetOf({c.byte})) << c.name;
  }
}

TEST_F(Page3OptionsTest, NoValueCheckedStoresConsumptionAndShowsItNextTime) {
  WithDialog([&] {
    for (QCheckBox* box : HoldKeyBoxes()) box->setChecked(false);
    controls.bbOK->click();
  });
  EXPECT_EQ(Byte(95), 1);
  // A second showing checks that the stored 1 reads back as consumption alone.
  WithDialog([&] { EXPECT_EQ(CheckedHoldKeyBoxes(), "10000000"); });
}

// Whatever the unit held in byte 95 and whichever of its values the user clears, the unit gets at least
// one value to step through: the boxes still ticked, or consumption alone when none is.
TEST_F(Page3OptionsTest, ClearingAnySetOfTheLoadedValuesNeverStoresNone) {
  // Uses FormShow and bbOKClick directly: each loaded value with all its subsets adds up to 3^8 =
  // 6561 runs.
  std::vector<std::string> wrong;
  for (int loaded = 0; loaded <= 255; ++loaded) {
    // Every subset of the loaded bits, the empty one included.
    for (int cleared = loaded;; cleared = (cleared - 1) & loaded) {
      ApplyDefaultImage(app.ConfigImage);
      Lay({{95, static_cast<std::uint8_t>(loaded)}});
      form.FormShow(&form);
      const std::array<QCheckBox*, 8> boxes = HoldKeyBoxes();
      for (int bit = 0; bit < 8; ++bit) {
        if (cleared & (1 << bit)) boxes[bit]->setChecked(false);
      }
      // Taken before OK, to check that the boxes show none ticked exactly when nothing is kept.
      const bool noneTicked = CheckedHoldKeyBoxes() == "00000000";
      form.bbOKClick(&form);
      // Loaded 0x06 with 0x04 cleared keeps 0x02; with 0x06 cleared it keeps 0, and 1 is expected
      // instead.
      const int kept = loaded & ~cleared;
      const int expected = kept != 0 ? kept : 1;
      if (Byte(95) != expected || noneTicked != (kept == 0)) {
        wrong.push_back(std::to_string(loaded) + "-" + std::to_string(cleared) + "=" +
                        std::to_string(Byte(95)));
      }
      // Only this break ends the loop. (cleared - 1) & loaded steps to the next lower submask, so
      // loaded 5 yields 5, 4, 1, 0, and loaded 0 runs once.
      if (cleared == 0) break;
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{}) << "loaded-cleared=stored";
}

// The case as a user meets it: only "Verbrauch graphisch" set, that box cleared, OK.
TEST_F(Page3OptionsTest, ClearingTheOnlyLoadedValueStoresConsumption) {
  // Each case lays only byte 95; the other bytes stay as earlier cases left them, and these checks
  // do not read them.
  const struct {
    std::uint8_t loaded;
    std::vector<QCheckBox*> cleared;
  } cases[] = {
      {0x80, {controls.CheckBox8}},
      {0x06, {controls.CheckBox2, controls.CheckBox3}},
      {0x01, {controls.CheckBox1}},
  };
  for (const auto& c : cases) {
    Lay({{95, c.loaded}});
    WithDialog([&] {
      for (QCheckBox* box : c.cleared) box->setChecked(false);
      controls.bbOK->click();
    });
    EXPECT_EQ(Byte(95), 1) << int{c.loaded};
    WithDialog([&] { EXPECT_EQ(CheckedHoldKeyBoxes(), "10000000") << int{c.loaded}; });
  }
}

// Every kind of control is changed before cancel, so a handler that wrote to the image before OK
// would make the comparison fail.
TEST_F(Page3OptionsTest, CancelStoresNothingAfterChanges) {
  const ConfigImageBytes before = app.ConfigImage;
  WithDialog([&] {
    controls.UpDownMin->Step(UpDown::Button::Up);
    controls.UpDownMax->Step(UpDown::Button::Up);
    controls.CheckBox1->setChecked(false);
    controls.CheckBox9->setChecked(true);
    controls.chkBmore->setChecked(true);
    Choose(controls.cbMark, 5);
    Choose(controls.cbLiterMax, 3);
    controls.bbAbbruch->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(app.ConfigImage, before);
}

// form.close() takes a path that is neither OK nor cancel, so the cleared box must not reach byte
// 95.
TEST_F(Page3OptionsTest, ClosingAnyOtherWayStoresNothing) {
  const ConfigImageBytes before = app.ConfigImage;
  WithDialog([&] {
    controls.CheckBox1->setChecked(false);
    form.close();
  });
  EXPECT_EQ(app.ConfigImage, before);
}

TEST_F(Page3OptionsTest, FullScaleItemsFollowTheMainWindowAtEveryShow) {
  const struct {
    int consumption;
    int gallons;
    QStringList items;
    const char* label;  // with "95%" and the second item
  } cases[] = {
      {0, 0, {"6,8L/100km", "13,5L/100km", "27L/100km", "54L/100km"}, "=12.82 L/100km"},
      {1, 0, {"11L/100Meilen", "22L/100Meilen", "44L/100Meilen", "88L/100Meilen"}, "=20.90 L/100Mi"},
      {2, 1, {"35mpg(US)", "17mpg(US)", "8,7mpg(US)", "4,4mpg(US)"}, "=17.89 mpg(US)"},
      {2, 2, {"42mpg(UK)", "21mpg(UK)", "10,5mpg(UK)", "5,2mpg(UK)"}, "=22.10 mpg(UK)"},
      {2, 0, {"42mpg(UK)", "21mpg(UK)", "10,5mpg(UK)", "5,2mpg(UK)"}, "=22.10 mpg(UK)"},
      {3, 0, {"14,7km/L", "7,7km/L", "3,7km/L", "1,9km/L"}, "=8.10 km/L"},
  };
  // Mark byte 12 is item 1 (95 %), read against the second full scale of each list. For example,
  // 22 L/100Mi times 0.95 is 20.90, and 17 mpg(US) divided by 0.95 is 17.89.
  Lay({{101, 12}});
  for (const auto& c : cases) {
    Units(c.consumption, c.gallons);
    WithDialog([&] {
      EXPECT_EQ(FullScaleItems(), c.items) << c.consumption << "/" << c.gallons;
      EXPECT_EQ(controls.cbLiterMax->itemIndex(), 1) << "the stored position keeps its index";
      EXPECT_EQ(controls.lblMark->text().toStdString(), c.label);
    });
  }
}

TEST_F(Page3OptionsTest, ASwitchedUnitGivesTheSamePositionAnotherFullScale) {
  Units(0, 0);
  WithDialog([&] {
    Choose(controls.cbLiterMax, 2);
    controls.bbOK->click();
  });
  // Item 2 with no lines stores 2 + 5 = 0x07.
  EXPECT_EQ(Byte(100), 0x07);
  Units(3, 0);
  WithDialog([&] {
    // The byte holds a list position, so under km/L the same 0x07 shows the third km/L item and an
    // untouched OK keeps it.
    EXPECT_EQ(controls.cbLiterMax->currentText(), "3,7km/L");
    controls.bbOK->click();
  });
  EXPECT_EQ(Byte(100), 0x07);
}

TEST_F(Page3OptionsTest, TheMarkLabelFollowsBothLists) {
  Units(0, 0);
  Lay({{100, 0x05}, {101, 0}});
  WithDialog([&] {
    EXPECT_EQ(controls.lblMark->text(), "");
    Choose(controls.cbMark, 1);
    EXPECT_EQ(controls.lblMark->text(), "=6.46 L/100km");
    Choose(controls.cbMark, 17);
    EXPECT_EQ(controls.lblMark->text(), "=1.02 L/100km") << "hundredths below 10 keep two digits";
    Choose(controls.cbLiterMax, 3);
    // Full scale 54 at mark 17 (15 %) gives 8.10.
    EXPECT_EQ(controls.lblMark->text(), "=8.10 L/100km");
    Choose(controls.cbMark, 0);
    EXPECT_EQ(controls.lblMark->text(), "");
  });
}

TEST_F(Page3OptionsTest, TheMarkLabelReadsTheUnitWhenRecomputed) {
  Units(0, 0);
  Lay({{100, 0x05}, {101, 12}});
  WithDialog([&] {
    EXPECT_EQ(controls.lblMark->text(), "=6.46 L/100km");
    // The list items stay as shown, but the recomputed label uses mpg(US): its item 0 is 35, and
    // 35 divided by 0.10 (mark 18) gives 350.00.
    Units(2, 1);
    Choose(controls.cbMark, 18);
    EXPECT_EQ(controls.lblMark->text(), "=350.00 mpg(US)") << "the items stay, the unit is read anew";
  });
}

TEST_F(Page3OptionsTest, EachSpeedLimitsTheOther) {
  Lay({{81, 98}, {82, 100}});
  WithDialog([&] {
    // Start 98 against end 100: the first press reaches 99, and the second is held at end − 1.
    controls.UpDownMin->Step(UpDown::Button::Up);
    controls.UpDownMin->Step(UpDown::Button::Up);
    EXPECT_EQ(controls.edMin->text(), "99") << "the start stays below the end";
    // The end may not drop to the start; start + 1 = 100 holds it.
    controls.UpDownMax->Step(UpDown::Button::Down);
    EXPECT_EQ(controls.edMax->text(), "100") << "the end stays above the start";
    controls.UpDownMax->Step(UpDown::Button::Up);
    controls.UpDownMax->Step(UpDown::Button::Up);
    // The start's limit is drawn from the end by the start's own arrows only.
    controls.UpDownMin->Step(UpDown::Button::Up);
    // The end is now 102, yet the first press is still held at 99; only the second reaches 100,
    // shown as 62 mph.
    EXPECT_EQ(controls.edMin->text(), "99");
    controls.UpDownMin->Step(UpDown::Button::Up);
    EXPECT_EQ(controls.edMin->text(), "100");
    EXPECT_EQ(controls.lblStartMiles->text(), "=62mph");
  });
}

TEST_F(Page3OptionsTest, LimitsOfTheLastShowingDoNotClipTheNextPair) {
  WithDialog([&] { controls.bbAbbruch->click(); });  // end 100: the start's limit was 99
  // Start 120 lies above the 99 limit left by the last showing, so it shows unclipped only if the
  // limits are taken from the new pair.
  Lay({{81, 120}, {82, 200}});
  WithDialog([&] {
    EXPECT_EQ(controls.edMin->text(), "120");
    EXPECT_EQ(controls.edMax->text(), "200");
    controls.bbOK->click();
  });
  EXPECT_EQ(Byte(81), 120);
  EXPECT_EQ(Byte(82), 200);
  // The other direction: end 20 lies below the 121 minimum that start 120 left for the end.
  Lay({{81, 10}, {82, 20}});
  WithDialog([&] {
    EXPECT_EQ(controls.edMin->text(), "10");
    EXPECT_EQ(controls.edMax->text(), "20");
  });
}

// Stored speeds the arrows could not reach: the up-downs hold the nearest value they accept.
TEST_F(Page3OptionsTest, SpeedsOutsideTheRanges) {
  // 255/255: the end clamps to its maximum 250 and the start to 249. 0/0: the end rises to its
  // minimum 1. 150/100: the start drops to 99. An untouched OK still leaves both bytes as stored.
  const struct {
    std::uint8_t start, end;
    const char* shownStart;
    const char* shownEnd;
  } cases[] = {
      {255, 255, "249", "250"}, {0, 0, "0", "1"},     {150, 100, "99", "100"},
      {100, 100, "99", "100"},  {0, 251, "0", "250"},
  };
  for (const auto& c : cases) {
    Lay({{81, c.start}, {82, c.end}});
    WithDialog([&] {
      EXPECT_EQ(controls.edMin->text(), c.shownStart) << int{c.start} << "/" << int{c.end};
      EXPECT_EQ(controls.edMax->text(), c.shownEnd) << int{c.start} << "/" << int{c.end};
      controls.bbOK->click();
    });
    EXPECT_EQ(Byte(81), c.start) << "untouched";
    EXPECT_EQ(Byte(82), c.end) << "untouched";
  }
}

TEST_F(Page3OptionsTest, EveryValueOfEveryByteSurvivesAnUntouchedOk) {
  // Gallons 1 for each unit. Byte 95 starts at 1 because 0 is stored back as 1, which gives 5 ×
  // 256 + 255 = 1535 images per unit.
  for (int consumption = 0; consumption <= 3; ++consumption) {
    Units(consumption, 1);
    EXPECT_EQ(testing::ValuesAnUntouchedConfirmChanges(app.ConfigImage, form,
                                                       {{79}, {81}, {82}, {95, 1}, {100}, {101}}),
              std::vector<std::string>{})
        << "consumption unit " << consumption;
  }
}

}  // namespace
}  // namespace orvel
