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

std::vector<QLabel*> Marks(Ui::TForm1& ui) {
  return {ui.iB1, ui.iB2, ui.iB3,  ui.iB4,  ui.iB5,  ui.iB6, ui.iB7,
          ui.iB8, ui.iB9, ui.iB10, ui.iB11, ui.iB12, ui.iB13};
}

std::vector<QLabel*> Pictures(Ui::TForm1& ui) {
  return {ui.imgB1, ui.imgB2, ui.imgB3,  ui.imgB4,  ui.imgB5,  ui.imgB6, ui.imgB7,
          ui.imgB8, ui.imgB9, ui.imgB10, ui.imgB11, ui.imgB12, ui.imgB13};
}

// Numbers of the marks that are not hidden, from 1.
std::vector<int> MarksShown(Ui::TForm1& ui) {
  std::vector<int> shown;
  const auto marks = Marks(ui);
  for (int k = 0; k < static_cast<int>(marks.size()); ++k)
    if (!marks[k]->isHidden()) shown.push_back(k + 1);
  return shown;
}

std::string Text(QLineEdit* edit) {
  return edit->text().toStdString();
}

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
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.upDown(ui)->setPosition(c.start);
    c.upDown(ui)->Step(c.button);
    EXPECT_EQ(Text(c.edit(ui)), c.expected);
  }
}

TEST_F(DisplayHandlersTest, LoadingWritesEveryEditText) {
  Load({{10, 34}, {14, 0}, {17, 39}, {18, 16}, {19, 1}, {20, 94}, {23, 0}, {31, 35}, {33, 5}});
  EXPECT_EQ(Text(ui.edTrimmen), "-15");
  EXPECT_EQ(Text(ui.edAutoReset), "Aus");
  EXPECT_EQ(Text(ui.edServiceKm), "10000 km");
  EXPECT_EQ(Text(ui.edServiceDays), "350 Tage");
  EXPECT_EQ(Text(ui.edLCD), "0.0s");
  EXPECT_EQ(Text(ui.edKleinesInfoFeld), "3.5s");
  EXPECT_EQ(Text(ui.edScan), "0.5s");
}

std::vector<QCheckBox*> CycleBoxes(Ui::TForm1& ui) {
  return {ui.cbInfoUhr,
          ui.cbInfoKmh,
          ui.cbInfoRPM,
          ui.cbInfoVolt,
          ui.cbInfoLadedruck,
          ui.cbInfoOeltemp,
          ui.cbInfoOeldruck,
          ui.cbInfoOptTemp,
          ui.cbInfoVerbrauchsmittel,
          ui.cbInfoInnentemperatur};
}

void ExpectInfoFieldCycling(Ui::TForm1& ui, bool cycling) {
  EXPECT_EQ(ui.cbKleinesInfoFeld->isEnabled(), !cycling);
  for (QCheckBox* box : CycleBoxes(ui))
    EXPECT_EQ(box->isEnabled(), cycling) << box->objectName().toStdString();
}

TEST_F(DisplayHandlersTest, TheInfoFieldOffersTheContentListOrTheCycleBoxes) {
  Load({{31, 0}});
  ExpectInfoFieldCycling(ui, false);
  ui.UpDownKleinesInfoFeld->Step(UpDown::Button::Up);
  ExpectInfoFieldCycling(ui, true);
  Load({{31, 0}});
  ExpectInfoFieldCycling(ui, false);
  Load({{31, 250}});
  ExpectInfoFieldCycling(ui, true);
}

TEST_F(DisplayHandlersTest, DoubleClicksSwitchThePeriodsOffAndOn) {
  struct {
    const char* what;
    UpDown* upDown;
    QLineEdit* edit;
  } const periods[] = {{"page scan", ui.UpDownScan, ui.edScan},
                       {"info field", ui.UpDownKleinesInfoFeld, ui.edKleinesInfoFeld}};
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
  ExpectInfoFieldCycling(ui, true);
  DoubleClick(ui.edKleinesInfoFeld);
  ExpectInfoFieldCycling(ui, false);
}

TEST_F(DisplayHandlersTest, AClickOnTheLogEmptiesIt) {
  form1.AddLogLine("erste Zeile");
  form1.AddLogLine("zweite Zeile");
  ASSERT_FALSE(ui.Memo1->toPlainText().isEmpty());
  Click(ui.Memo1->viewport());
  EXPECT_TRUE(ui.Memo1->toPlainText().isEmpty());
}

TEST_F(DisplayHandlersTest, TheTemperatureUnitRewritesTheFrostItemsAndKeepsTheIndex) {
  Load({{2, 5}, {27, 0}});
  EXPECT_EQ(ui.cbEis->currentText(), "2°C nicht blinkend");
  ui.rgGrad->button(1)->click();
  EXPECT_EQ(ui.cbEis->itemIndex(), 5);
  EXPECT_EQ(ui.cbEis->currentText(), "35.6°F nicht blinkend");
  EXPECT_EQ(ui.cbEis->count(), 13);
  ui.rgGrad->button(0)->click();
  EXPECT_EQ(ui.cbEis->currentText(), "2°C nicht blinkend");
}

TEST_F(DisplayHandlersTest, TheSteeringSideRefreshesTheFrostItemsToo) {
  Load({{2, 12}, {27, 0}, {98, 1}});
  {
    // The unit changes without its own handler, so only rgLenker's click can bring the items up to date.
    const QSignalBlocker quiet(ui.rgGrad);
    ui.rgGrad->setItemIndex(1);
  }
  ASSERT_EQ(ui.cbEis->itemText(0), "0°C blinkend");
  ui.rgLenker->button(1)->click();
  EXPECT_EQ(ui.cbEis->itemText(0), "32°F blinkend");
  EXPECT_EQ(ui.cbEis->currentText(), "Aus");
}

TEST_F(DisplayHandlersTest, LoadingShowsTheFrostItemsInTheLoadedUnit) {
  const struct {
    std::uint8_t unit;
    std::uint8_t warning;
    const char* shown;
  } cases[] = {
      {0, 0, "0°C blinkend"}, {1, 0, "32°F blinkend"}, {1, 11, "41°F nicht blinkend"}, {0, 12, "Aus"}};
  for (const auto& c : cases) {
    Load({{27, c.unit}, {2, c.warning}});
    EXPECT_EQ(ui.cbEis->currentText().toStdString(), c.shown);
  }
}

TEST_F(DisplayHandlersTest, AClickOnAPictureChoosesItsShapeAndMarksOnlyIt) {
  QSignalSpy changes(ui.cbBalken, &DropDownList::changed);
  const auto pictures = Pictures(ui);
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE(n);
    Click(pictures[n - 1]);
    EXPECT_EQ(ui.cbBalken->itemIndex(), n - 1);
    EXPECT_EQ(MarksShown(ui), std::vector<int>{n});
  }
  EXPECT_EQ(ui.cbBalken->currentText(), "13 bubble");
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(DisplayHandlersTest, AShownMarkLetsTheClickThroughToItsPicture) {
  Click(ui.imgB13);
  ASSERT_FALSE(ui.iB13->isHidden());
  const QPoint centre = ui.imgB13->geometry().center();
  QWidget* hit = form1.childAt(centre);
  EXPECT_EQ(hit, ui.imgB13);
}

TEST_F(DisplayHandlersTest, TheUsersChoiceInTheListMovesTheMark) {
  Load({{4, 1}});
  EXPECT_EQ(MarksShown(ui), std::vector<int>{2});
  ui.cbBalken->setCurrentIndex(6);
  emit ui.cbBalken->activated(6);
  EXPECT_EQ(MarksShown(ui), std::vector<int>{7});
  // Code that sets the index runs no handler; the mark stays until the preview is updated.
  ui.cbBalken->setItemIndex(9);
  EXPECT_EQ(MarksShown(ui), std::vector<int>{7});
}

TEST_F(DisplayHandlersTest, NoSelectionChangesNoMark) {
  EXPECT_TRUE(MarksShown(ui).empty());
  form1.UpdateBarShapePreview();
  EXPECT_TRUE(MarksShown(ui).empty());
  Load({{4, 2}});
  ASSERT_EQ(MarksShown(ui), std::vector<int>{3});
  Load({{4, 13}});
  EXPECT_EQ(ui.cbBalken->itemIndex(), -1);
  EXPECT_EQ(MarksShown(ui), std::vector<int>{3});
}

TEST_F(DisplayHandlersTest, PicturesAreDrawnAndAllMarksStartHidden) {
  for (QLabel* picture : Pictures(ui)) {
    EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
    EXPECT_EQ(picture->pixmap().size(), picture->size()) << picture->objectName().toStdString();
  }
  for (QLabel* mark : Marks(ui)) {
    EXPECT_TRUE(mark->isHidden()) << mark->objectName().toStdString();
    EXPECT_FALSE(mark->pixmap().isNull()) << mark->objectName().toStdString();
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents)) << mark->objectName().toStdString();
  }
}

}  // namespace
}  // namespace orvel::testing
