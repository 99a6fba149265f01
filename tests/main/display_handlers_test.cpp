/*
 * Drives the main window's display controls through the fixture and checks what their handlers
 * write back. Arrow steps, double clicks and loaded settings are traced to the edit text beside
 * each up-down. The frost warning list is checked as the unit and steering radio groups are
 * clicked. The bar shape pictures and their marks are checked after clicks, list choices and
 * loads. Marks and Pictures list the thirteen labels in the same order, so index k in either list
 * belongs to shape k+1 and to list item k.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/qt_printers.h"
#include "ui_main_window.h"

namespace orvel::testing {
namespace {

using DisplayHandlersTest = MainWindowTest;

// Mark labels in order, so marks[k] is the mark for picture k+1 and for list item k.
std::vector<QLabel*> Marks(Ui::TForm1& controls) {
  return {controls.iB1, controls.iB2, controls.iB3,  controls.iB4,  controls.iB5,  controls.iB6, controls.iB7,
          controls.iB8, controls.iB9, controls.iB10, controls.iB11, controls.iB12, controls.iB13};
}

std::vector<QLabel*> Pictures(Ui::TForm1& controls) {
  return {controls.imgB1,  controls.imgB2,  controls.imgB3, controls.imgB4, controls.imgB5,
          controls.imgB6,  controls.imgB7,  controls.imgB8, controls.imgB9, controls.imgB10,
          controls.imgB11, controls.imgB12, controls.imgB13};
}

// Numbers of the marks that are not hidden, from 1.
std::vector<int> MarksShown(Ui::TForm1& controls) {
  std::vector<int> shown;
  const auto marks = Marks(controls);
  // An empty result means every mark is hidden; two entries would mean two marks are shown at
  // once, which the tests below rule out by comparing against a one-element vector.
  for (int k = 0; k < static_cast<int>(marks.size()); ++k)
    if (!marks[k]->isHidden()) shown.push_back(k + 1);
  return shown;
}

// Turns the edit's QString into std::string, so gtest can compare it with a literal and print both
// sides on failure.
std::string Text(QLineEdit* edit) {
  return edit->text().toStdString();
}

// One arrow step. The up-down and its edit are looked up from the controls when the case runs,
// start is the position set first, and expected is the edit text after one step of button.
struct ArrowCase {
  const char* what;
  std::function<UpDown*(Ui::TForm1&)> upDown;
  std::function<QLineEdit*(Ui::TForm1&)> edit;
  int start;
  UpDown::Button button;
  std::string expected;
};

TEST_F(DisplayHandlersTest, AnArrowClickWritesTheEditBesideTheUpDown) {
  using B = UpDown::Button;
  const ArrowCase cases[] = {
      {"trim to neutral", [](Ui::TForm1& u) { return u.UpDownTrimmen; },
       [](Ui::TForm1& u) { return u.edTrimmen; }, 48, B::Up, "0"},
      {"trim stops at -15", [](Ui::TForm1& u) { return u.UpDownTrimmen; },
       [](Ui::TForm1& u) { return u.edTrimmen; }, 34, B::Down, "-15"},
      {"trim stops at 15", [](Ui::TForm1& u) { return u.UpDownTrimmen; },
       [](Ui::TForm1& u) { return u.edTrimmen; }, 64, B::Up, "15"},
      {"auto reset to 250", [](Ui::TForm1& u) { return u.UpDownAutoReset; },
       [](Ui::TForm1& u) { return u.edAutoReset; }, 249, B::Up, "250Std"},
      {"auto reset off", [](Ui::TForm1& u) { return u.UpDownAutoReset; },
       [](Ui::TForm1& u) { return u.edAutoReset; }, 1, B::Down, "Aus"},
      {"service km in hundreds", [](Ui::TForm1& u) { return u.UpDownKm; },
       [](Ui::TForm1& u) { return u.edServiceKm; }, 9900, B::Up, "10000 km"},
      {"service days", [](Ui::TForm1& u) { return u.UpDownDays; },
       [](Ui::TForm1& u) { return u.edServiceDays; }, 11, B::Down, "10 Tage"},
      {"page scan", [](Ui::TForm1& u) { return u.UpDownScan; }, [](Ui::TForm1& u) { return u.edScan; }, 4,
       B::Up, "0.5s"},
      {"page scan longest", [](Ui::TForm1& u) { return u.UpDownScan; },
       [](Ui::TForm1& u) { return u.edScan; }, 250, B::Up, "25.0s"},
      {"info scan off", [](Ui::TForm1& u) { return u.UpDownKleinesInfoFeld; },
       [](Ui::TForm1& u) { return u.edKleinesInfoFeld; }, 1, B::Down, "Aus"},
      {"LCD delay 0", [](Ui::TForm1& u) { return u.UpDownLCD; }, [](Ui::TForm1& u) { return u.edLCD; }, 1,
       B::Down, "0.0s"},
      {"LCD delay 10 s", [](Ui::TForm1& u) { return u.UpDownLCD; }, [](Ui::TForm1& u) { return u.edLCD; }, 99,
       B::Up, "10.0s"},
  };
  // Worked steps, read against display_texts_test. Trim 48 steps to 49, which reads 0. Trim 34
  // Down and 64 Up stay at the ends, -15 and 15. Service km 9900 Up gives 10000, a step of 100.
  // Page scan 4 Up gives 5, which reads 0.5s. LCD 1 Down gives 0, which reads 0.0s and not Aus.
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own start position, so no case depends on where the previous one left the
    // same up-down.
    c.upDown(controls)->setPosition(c.start);
    c.upDown(controls)->Step(c.button);
    EXPECT_EQ(Text(c.edit(controls)), c.expected);
  }
}

TEST_F(DisplayHandlersTest, LoadingWritesEveryEditText) {
  // No arrow is touched here: every edit must be written by the load itself, with the same
  // formatting the arrow steps produce.
  Load({{10, 34}, {14, 0}, {17, 39}, {18, 16}, {19, 1}, {20, 94}, {23, 0}, {31, 35}, {33, 5}});
  EXPECT_EQ(Text(controls.edTrimmen), "-15");
  EXPECT_EQ(Text(controls.edAutoReset), "Aus");
  EXPECT_EQ(Text(controls.edServiceKm), "10000 km");
  EXPECT_EQ(Text(controls.edServiceDays), "350 Tage");
  EXPECT_EQ(Text(controls.edLCD), "0.0s");
  EXPECT_EQ(Text(controls.edKleinesInfoFeld), "3.5s");
  EXPECT_EQ(Text(controls.edScan), "0.5s");
}

// The ten check boxes that choose what the small info field cycles through. ExpectInfoFieldCycling
// expects them enabled only while the field cycles.
std::vector<QCheckBox*> CycleBoxes(Ui::TForm1& controls) {
  return {controls.cbInfoUhr,
          controls.cbInfoKmh,
          controls.cbInfoRPM,
          controls.cbInfoVolt,
          controls.cbInfoLadedruck,
          controls.cbInfoOeltemp,
          controls.cbInfoOeldruck,
          controls.cbInfoOptTemp,
          controls.cbInfoVerbrauchsmittel,
          controls.cbInfoInnentemperatur};
}

// The two states exclude each other: while cycling, the single content list cbKleinesInfoFeld is
// disabled and every cycle box is enabled, and otherwise the reverse. The box name is streamed so
// a failure says which box was wrong.
void ExpectInfoFieldCycling(Ui::TForm1& controls, bool cycling) {
  EXPECT_EQ(controls.cbKleinesInfoFeld->isEnabled(), !cycling);
  for (QCheckBox* box : CycleBoxes(controls))
    EXPECT_EQ(box->isEnabled(), cycling) << box->objectName().toStdString();
}

TEST_F(DisplayHandlersTest, TheInfoFieldOffersTheContentListOrTheCycleBoxes) {
  // Loading 0 shows the content list, and one Up step starts cycling. A fresh load of 0 switches
  // back, and 250 cycles again, so both the arrow handler and the load must update the enablement.
  Load({{31, 0}});
  ExpectInfoFieldCycling(controls, false);
  controls.UpDownKleinesInfoFeld->Step(UpDown::Button::Up);
  ExpectInfoFieldCycling(controls, true);
  Load({{31, 0}});
  ExpectInfoFieldCycling(controls, false);
  Load({{31, 250}});
  ExpectInfoFieldCycling(controls, true);
}

// Both period edits share one toggle: position 120 goes to 0, which reads Aus, and 0 goes to 35,
// which reads 3.5s.
TEST_F(DisplayHandlersTest, DoubleClicksSwitchThePeriodsOffAndOn) {
  struct {
    const char* what;
    UpDown* upDown;
    QLineEdit* edit;
  } const periods[] = {{"page scan", controls.UpDownScan, controls.edScan},
                       {"info field", controls.UpDownKleinesInfoFeld, controls.edKleinesInfoFeld}};
  for (const auto& p : periods) {
    SCOPED_TRACE(p.what);
    p.upDown->setPosition(120);
    DoubleClick(p.edit);
    EXPECT_EQ(p.upDown->position(), 0);
    EXPECT_EQ(Text(p.edit), "Aus");
    DoubleClick(p.edit);
    EXPECT_EQ(p.upDown->position(), 35);
    EXPECT_EQ(Text(p.edit), "3.5s");
  }
  // The info field's double click also switches what the field offers.
  ExpectInfoFieldCycling(controls, true);
  // After the loop the info field sits at 35 and cycles; one more double click takes it to 0 and
  // back to the content list.
  DoubleClick(controls.edKleinesInfoFeld);
  ExpectInfoFieldCycling(controls, false);
}

// Two lines are added and checked with ASSERT, so the click has something to remove. The click
// goes to the viewport, the widget that receives the plain text edit's mouse events.
TEST_F(DisplayHandlersTest, AClickOnTheLogEmptiesIt) {
  form1.AddLogLine("erste Zeile");
  form1.AddLogLine("zweite Zeile");
  ASSERT_FALSE(controls.Memo1->toPlainText().isEmpty());
  Click(controls.Memo1->viewport());
  EXPECT_TRUE(controls.Memo1->toPlainText().isEmpty());
}

// With item 5 loaded in Celsius, clicking the second unit button rebuilds all 13 items in
// Fahrenheit and keeps index 5. So 2°C becomes 35.6°F (2 × 1.8 + 32), and clicking the first
// button restores the Celsius text.
TEST_F(DisplayHandlersTest, TheTemperatureUnitRewritesTheFrostItemsAndKeepsTheIndex) {
  Load({{2, 5}, {27, 0}});
  EXPECT_EQ(controls.cbEis->currentText(), "2°C nicht blinkend");
  controls.rgGrad->button(1)->click();
  EXPECT_EQ(controls.cbEis->itemIndex(), 5);
  EXPECT_EQ(controls.cbEis->currentText(), "35.6°F nicht blinkend");
  EXPECT_EQ(controls.cbEis->count(), 13);
  controls.rgGrad->button(0)->click();
  EXPECT_EQ(controls.cbEis->currentText(), "2°C nicht blinkend");
}

TEST_F(DisplayHandlersTest, TheSteeringSideRefreshesTheFrostItemsToo) {
  // Item 12 is Aus in both units, so the current text stays Aus while item 0 shows whether the
  // list was rebuilt.
  Load({{2, 12}, {27, 0}, {98, 1}});
  {
    // The unit changes without its own handler, so only rgLenker's click can bring the items up to date.
    const QSignalBlocker quiet(controls.rgGrad);
    controls.rgGrad->setItemIndex(1);
  }
  // This ASSERT checks first that the blocked change left the Celsius items in place; otherwise
  // the Fahrenheit check after the click would prove nothing.
  ASSERT_EQ(controls.cbEis->itemText(0), "0°C blinkend");
  controls.rgLenker->button(1)->click();
  EXPECT_EQ(controls.cbEis->itemText(0), "32°F blinkend");
  EXPECT_EQ(controls.cbEis->currentText(), "Aus");
}

// Each load sets unit and warning together. Index 11 in Fahrenheit is 41°F nicht blinkend, and
// index 12 is Aus in either unit.
TEST_F(DisplayHandlersTest, LoadingShowsTheFrostItemsInTheLoadedUnit) {
  const struct {
    std::uint8_t unit;
    std::uint8_t warning;
    const char* shown;
  } cases[] = {
      {0, 0, "0°C blinkend"}, {1, 0, "32°F blinkend"}, {1, 11, "41°F nicht blinkend"}, {0, 12, "Aus"}};
  for (const auto& c : cases) {
    Load({{27, c.unit}, {2, c.warning}});
    EXPECT_EQ(controls.cbEis->currentText().toStdString(), c.shown);
  }
}

// Clicks pictures 1 to 13 in turn; each click must set the list to item n-1 and leave only mark n
// shown. The spy counts DropDownList::changed, which must never fire, so a picture click sets the
// list without raising the list's own change signal.
TEST_F(DisplayHandlersTest, AClickOnAPictureChoosesItsShapeAndMarksOnlyIt) {
  QSignalSpy changes(controls.cbBalken, &DropDownList::changed);
  const auto pictures = Pictures(controls);
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE(n);
    Click(pictures[n - 1]);
    EXPECT_EQ(controls.cbBalken->itemIndex(), n - 1);
    EXPECT_EQ(MarksShown(controls), std::vector<int>{n});
  }
  EXPECT_EQ(controls.cbBalken->currentText(), "13 bubble");
  EXPECT_EQ(changes.count(), 0);
}

// After the click mark 13 is shown, yet the hit test at the picture's centre must still find the
// picture. QWidget::childAt skips widgets with WA_TransparentForMouseEvents, which the last test
// checks on every mark.
TEST_F(DisplayHandlersTest, AShownMarkLetsTheClickThroughToItsPicture) {
  Click(controls.imgB13);
  ASSERT_FALSE(controls.iB13->isHidden());
  const QPoint centre = controls.imgB13->geometry().center();
  QWidget* hit = form1.childAt(centre);
  EXPECT_EQ(hit, controls.imgB13);
}

// The load puts list item 1 in place, which shows mark 2. Setting index 6 and emitting
// activated(6) together reproduce a user's pick of item 6, which moves the mark to 7.
TEST_F(DisplayHandlersTest, TheUsersChoiceInTheListMovesTheMark) {
  Load({{4, 1}});
  EXPECT_EQ(MarksShown(controls), std::vector<int>{2});
  controls.cbBalken->setCurrentIndex(6);
  emit controls.cbBalken->activated(6);
  EXPECT_EQ(MarksShown(controls), std::vector<int>{7});
  // Code that sets the index runs no handler; the mark stays until the preview is updated.
  controls.cbBalken->setItemIndex(9);
  EXPECT_EQ(MarksShown(controls), std::vector<int>{7});
}

// With nothing selected, the preview shows no mark. A load that leaves the list at index -1 (13 is
// past the last item, 12) keeps the earlier mark 3 rather than clearing it.
TEST_F(DisplayHandlersTest, NoSelectionChangesNoMark) {
  EXPECT_TRUE(MarksShown(controls).empty());
  form1.UpdateBarShapePreview();
  EXPECT_TRUE(MarksShown(controls).empty());
  Load({{4, 2}});
  ASSERT_EQ(MarksShown(controls), std::vector<int>{3});
  Load({{4, 13}});
  EXPECT_EQ(controls.cbBalken->itemIndex(), -1);
  EXPECT_EQ(MarksShown(controls), std::vector<int>{3});
}

// Each picture must carry a pixmap drawn at exactly its label's size. Each mark starts hidden,
// already holds its pixmap, and lets mouse events pass through it.
TEST_F(DisplayHandlersTest, PicturesAreDrawnAndAllMarksStartHidden) {
  for (QLabel* picture : Pictures(controls)) {
    EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
    EXPECT_EQ(picture->pixmap().size(), picture->size()) << picture->objectName().toStdString();
  }
  for (QLabel* mark : Marks(controls)) {
    EXPECT_TRUE(mark->isHidden()) << mark->objectName().toStdString();
    EXPECT_FALSE(mark->pixmap().isNull()) << mark->objectName().toStdString();
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents)) << mark->objectName().toStdString();
  }
}

}  // namespace
}  // namespace orvel::testing
