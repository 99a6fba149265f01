/*
 * Checks the main window as it is created, before any image is loaded: its fixed size, read-only
 * line edits, controls that start hidden, up-down ranges and positions, radio and list items, and
 * the exact text of captions and hints. The table-driven tests look each control up by object name
 * and label every row's trace with that name, so a failure says which control it was. An ASSERT
 * that fails inside a loop ends the whole test at that row.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/qt_printers.h"
#include "ui_extra_settings_dialog.h"
#include "ui_main_window.h"

namespace orvel::testing {
namespace {

// What the window holds before anything is loaded into it.
using MainWindowFormTest = MainWindowTest;

TEST_F(MainWindowFormTest, TheWindowHasItsFixedSize) {
  EXPECT_EQ(form1.size(), QSize(1188, 672));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  EXPECT_EQ(form1.minimumSize(), form1.maximumSize());
}

TEST_F(MainWindowFormTest, EditsBesideTheUpDownsTakeNeitherTypingNorFocus) {
  // Every line edit of the window sits beside an up-down; the lists take no typing and own none.
  const auto edits = form1.findChildren<QLineEdit*>(Qt::FindChildrenRecursively);
  // The lower bound keeps the loop below from passing when the search finds no edits at all.
  ASSERT_GE(edits.size(), 10);
  for (QLineEdit* edit : edits) {
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus) << edit->objectName().toStdString();
  }
}

TEST_F(MainWindowFormTest, ControlsThatStartHidden) {
  const char* const names[] = {"CheckBox1", "CheckBox2", "CheckBox3", "cbEnable", "bbTastL",
                               "bbTastR",   "bbMenue",   "iB1",       "iB7",      "iB13"};
  for (const char* name : names) {
    QWidget* widget = form1.findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_TRUE(widget->isHidden()) << name;
  }
  // The Trip coupling box is not among the hidden controls and must start visible.
  EXPECT_FALSE(controls.chkStatistikTClr->isHidden());
}

// Expected range, step and starting position of one up-down. owner names the window that holds it,
// since UpDownRPMend is on form2 and not on the main window.
struct UpDownForm {
  QWidget* owner;
  const char* name;
  int minimum;
  int maximum;
  int increment;
  int position;
  bool showsPosition;
};

TEST_F(MainWindowFormTest, UpDownRangesStepsAndFormPositions) {
  const UpDownForm cases[] = {
      {&form1, "UpDownTrimmen", 34, 64, 1, 39, false},
      {&form1, "UpDownKm", 1000, 25000, 100, 1000, false},
      {&form1, "UpDownDays", 10, 1000, 1, 10, false},
      {&form1, "UpDownTacho", -50, 50, 1, 0, true},
      {&form1, "UpDownVerbrauch", -126, 126, 1, 0, true},
      {&form1, "upRPM", 0, 9999, 100, 0, true},
      {&form1, "UpDownAutoReset", 0, 250, 1, 0, false},
      {&form1, "UpDownScan", 0, 250, 1, 0, false},
      {&form1, "UpDownKleinesInfoFeld", 0, 250, 1, 0, false},
      {&form1, "UpDownLCD", 0, 250, 1, 0, false},
      {&form2, "UpDownRPMend", 100, 9900, 100, 6000, false},
  };
  for (const UpDownForm& c : cases) {
    SCOPED_TRACE(c.name);
    // The search runs under the listed owner, so form2's up-down is found only there.
    const UpDown* upDown = c.owner->findChild<UpDown*>(c.name);
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->minimum(), c.minimum);
    EXPECT_EQ(upDown->maximum(), c.maximum);
    EXPECT_EQ(upDown->increment(), c.increment);
    EXPECT_EQ(upDown->position(), c.position);
    EXPECT_EQ(upDown->showsPosition(), c.showsPosition);
  }
  // The trim up-down starts at 39 without showing its position, and its edit still reads 0.
  EXPECT_EQ(controls.edTrimmen->text(), "0");
}

// Captions and starting index of one radio group on the main window. Every group listed starts at
// index 0.
struct RadioForm {
  const char* name;
  QStringList items;
  int index;
};

TEST_F(MainWindowFormTest, RadioGroupItemsAndFormIndexes) {
  const RadioForm cases[] = {
      {"rgBC", {"Aktuell", "Kopie"}, 0},
      {"rgTyp", {"Benzin ohne Lader", "Benzin mit Lader", "Diesel mit Lader"}, 0},
      {"rgGrad", {"°C", "°F"}, 0},
      {"rgBar", {"bar", "psi"}, 0},
      {"rgLenker", {"Linkslenker", "Rechtslenker"}, 0},
  };
  for (const RadioForm& c : cases) {
    SCOPED_TRACE(c.name);
    const RadioGroup* group = form1.findChild<RadioGroup*>(c.name);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->items(), c.items);
    EXPECT_EQ(group->itemIndex(), c.index);
  }
}

// Holds only the item count and the first and last captions. Single middle items whose spelling
// matters are checked after the loop.
struct ListForm {
  const char* name;
  int count;
  const char* first;
  const char* last;
};

TEST_F(MainWindowFormTest, ListItemsAndNoSelectionBeforeTheFirstLoad) {
  const ListForm cases[] = {
      {"cb12h24h", 2, "12h Anzeige", "24h Anzeige"},
      {"cbRPM", 6, "1 UPM", "100 UPM"},
      {"cbEis", 13, "0", "12"},
      {"cbEisBlinkAnzeige", 5, "Kein Blinken", "20s blinken"},
      {"cbStatistikTimeR", 4, "Gesamtzeit", "Fahrzeit / Standzeit"},
      {"cbStatistikTimeS", 4, "Gesamtzeit", "Fahrzeit / Standzeit"},
      {"cbStatistikTimeT", 4, "Gesamtzeit", "Fahrzeit / Standzeit"},
      {"cbPage11", 15, "Keine Anzeige", "Innentemperatur"},
      {"cbPage24", 15, "Keine Anzeige", "Innentemperatur"},
      {"cbPage3", 8, "Verbrauch", "Verbrauch graphisch"},
      {"cbPage3Font", 2, "normal", "schmal"},
      {"cbPage3InfoFeld", 12, "Keine Änderung", "Innentemperatur"},
      {"cbLCDMax", 4, "100%", "33%"},
      {"cbDimmLCD", 4, "100%", "33%"},
      {"cbFreqLCD", 6, "0", "5"},
      {"cbKleinesInfoFeld", 11, "Keine Anzeige", "Innentemperatur"},
      {"cbSymbole", 2, "normal", "schmal"},
      {"cbFont0", 2, "normal", "schmal"},
      {"cbFont7", 2, "normal", "schmal"},
      {"cbBalken", 13, "1 breit", "13 bubble"},
      {"cbDruckArt", 3, "Absolut", "Extern"},
      {"cbKmMilen", 2, "km", "Meilen"},
      {"cbLiterGallonen", 3, "Liter", "UK Gal"},
      {"cbVerbrauch", 4, "Liter/100km", "km/Liter"},
  };
  for (const ListForm& c : cases) {
    SCOPED_TRACE(c.name);
    const DropDownList* list = form1.findChild<DropDownList*>(c.name);
    ASSERT_NE(list, nullptr);
    // ASSERT on the count, so the lookup at count - 1 below never asks for an item the list lacks.
    ASSERT_EQ(list->count(), c.count);
    EXPECT_EQ(list->itemText(0).toStdString(), c.first);
    EXPECT_EQ(list->itemText(c.count - 1).toStdString(), c.last);
    // An index of -1 means no item is selected until a load fills the controls.
    EXPECT_EQ(list->itemIndex(), -1);
  }
  // Items whose spelling is easy to "correct" by mistake.
  EXPECT_EQ(controls.cbPage3->itemText(5), "Spannunsmonitor");
  EXPECT_EQ(controls.cbPage21->itemText(10), "Laderdruck-Balken");
  EXPECT_EQ(controls.cbPage14->itemText(8), "Anzahl Starts");
}

TEST_F(MainWindowFormTest, CaptionsAndHintsKeepTheirExactSpelling) {
  // Each string is compared exactly, with doubled spaces and leading blanks included.
  EXPECT_EQ(controls.cbEis->toolTip(), "Symbol  *  Frost/Eiswarnung");
  EXPECT_EQ(controls.chkStatistikTClr->text(), "Mit \"Trip\" koppeln");
  EXPECT_EQ(controls.chkStatistikTClr->toolTip(), "Mit Tageskilomterezähler löschen");
  EXPECT_EQ(controls.UpDownAutoReset->toolTip(),
            "Automatisches Zuruecksetzen der Statistik S beim Abschalten");
  EXPECT_EQ(controls.edScan->toolTip(), "Zeit autom. Weiterschalten (click ->Aus)");
  EXPECT_EQ(controls.edKleinesInfoFeld->toolTip(), "Zeit autom. Weiterschalten (click ->Aus)");
  EXPECT_EQ(controls.cbLCDMax->toolTip(), "Maximalwert der LCD-Beleuchtung bei \"Licht aus\"");
  EXPECT_EQ(controls.bSave->text(), "  Einstellungen speichern");
  EXPECT_EQ(controls.bLoad->text(), "  Einstellungen laden");
  EXPECT_EQ(controls.cbInfoOptTemp->text(), "Anzahl Starts");
  // The store box starts ticked before any stored setting is read.
  EXPECT_TRUE(controls.cbStore->isChecked());
}

TEST_F(MainWindowFormTest, ButtonsThatOpenWindowsAndTheirGroups) {
  // One button: its caption, its hint, and the title of the group box that is its direct parent,
  // or nullptr when that parent is not a group box.
  const struct {
    QPushButton* button;
    const char* caption;
    const char* hint;
    const char* group;
  } cases[] = {
      {controls.bbSpezial, "Extras", "Weitere BC Einstellmöglichkeiten...", nullptr},
      {controls.bbSetClk, "Set", "BC Uhr stellen", "Uhr"},
      {controls.bbBMsetup, "Optionen", "Weitere Einstellungen der Datenseite 3", "Datenseite3"},
      {controls.bbOBD, "OBD", "OBD Diagnostic", nullptr},
      {controls.bbLogger, "", "Zur Datenaufzeichnung...", "Datenaufzeichnung"},
      {controls.bbSteigung, "Steigung", "Weitere Einstellungen und Sonderfälle", "Korrektur in %"},
      {controls.bbService, "", "Einstellungen Serviceintervall", "Serviceintervall"},
  };
  for (const auto& c : cases) {
    // The hint labels the trace because two of the buttons have empty captions.
    SCOPED_TRACE(c.hint);
    EXPECT_EQ(c.button->text().toStdString(), c.caption);
    EXPECT_EQ(c.button->toolTip().toStdString(), c.hint);
    // qobject_cast gives null for any parent that is not a QGroupBox. That case yields an empty
    // title, which is compared with a null table group turned into an empty string.
    const auto* group = qobject_cast<const QGroupBox*>(c.button->parentWidget());
    EXPECT_EQ(group ? group->title().toStdString() : std::string(), c.group ? c.group : "");
  }
}

}  // namespace
}  // namespace orvel::testing
