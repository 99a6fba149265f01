/*
 * Tests the consumption-correction dialog (TForm11) and the text that shows its slope, with an
 * up-down control whose position runs from 1 to 255. Each show reads config byte 44 into the
 * checkbox, the arrows, the read-only text and the OK button. OK writes the arrow position back,
 * while Abbruch, the close box and Return write nothing. Clearing the checkbox while the position
 * is not 100 asks whether to restore 100, and a Yes writes byte 44 at once. Every expected text is
 * German, because the fixture sets that locale before each test.
 */
#include "dialogs/consumption_correction_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/consumption_slope.h"
#include "dialogs/option_dialog_fixture.h"
#include "support/widget_texts.h"
#include "ui_consumption_correction_dialog.h"

namespace orvel {
namespace {

class ConsumptionSlopeTextTest : public ::testing::Test {
 protected:
  // Restores the default locale that saved_ captured when the fixture was built, so the German or
  // English default set in the loop does not leak into later tests.
  ~ConsumptionSlopeTextTest() override { QLocale::setDefault(saved_); }
  QLocale saved_;
};

// The text is the position divided by 100 with the locale's decimal separator and no trailing
// zeros: 120 gives "1,2" or "1.2", and 200 gives "2". Only 100 is shown as "1(Normal)".
TEST_F(ConsumptionSlopeTextTest, NormalOrHundredthsInTheRegionalNotation) {
  const struct {
    int position;
    const char* german;
    const char* english;
  } cases[] = {
      {100, "1(Normal)", "1(Normal)"},
      {120, "1,2", "1.2"},
      {50, "0,5", "0.5"},
      {255, "2,55", "2.55"},
      {0, "0", "0"},
      {101, "1,01", "1.01"},
      {1, "0,01", "0.01"},
      {57, "0,57", "0.57"},
      {99, "0,99", "0.99"},
      {200, "2", "2"},
  };
  for (const auto& c : cases) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ConsumptionSlopeText(c.position), c.german) << c.position;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ConsumptionSlopeText(c.position), c.english) << c.position;
  }
}

constexpr const char* kRestoreQuestion = "ACHTUNG:\nSoll der Standardwert (1) wiederhergestellt werden?\n";

class ConsumptionCorrectionTest : public testing::OptionDialogFixture {
 protected:
  // Sets German so that every expected slope text below uses a comma, such as "1,2".
  ConsumptionCorrectionTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

  TForm11& form = *app.Form11;
  Ui::TForm11& controls = *form.ui;
  UpDown& arrows = *controls.udSteigungVerbrauch;

  void WithDialog(const std::function<void()>& act) { OptionDialogFixture::WithDialog(&form, act); }
  // Presses the given arrow count times, one step each, as a user would click it.
  void Steps(UpDown::Button button, int count) {
    for (int i = 0; i < count; ++i) arrows.Step(button);
  }
  std::string Text() const { return controls.edSteigungVerbrauch->text().toStdString(); }
  // True only when exactly one message box was shown and it asked the restore question. A second
  // box, or one with another text, makes it false.
  bool AskedToRestore() const {
    return ui.messageBoxes.size() == 1 && ui.messageBoxes[0].text == kRestoreQuestion;
  }
};

// Checks the state as the dialog was created, before any show has loaded byte 44: the text is "0",
// the position is 1, and Abbruch is the default button.
TEST_F(ConsumptionCorrectionTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TForm11", "windowTitle", "Sonderfall Verbrauchskorrektur"},
                                 {"edSteigungVerbrauch", "toolTip", "Steigung der Verbrauchskorrektur"},
                                 {"edSteigungVerbrauch", "text", "0"},
                                 {"cbSteigungVerbrauch", "text", "Steigung der Verbrauchsberechnung ändern"},
                                 {"bbAbbruch", "text", "Abbruch"},
                                 {"bbAbbruch", "toolTip", "Dialog schliessen"},
                                 {"bbOK", "text", "Einstellungen übernehmen"},
                                 {"bbOK", "toolTip", "Beenden und Werte übernehmen"},
                             });
  EXPECT_TRUE(controls.edSteigungVerbrauch->isReadOnly());
  EXPECT_EQ(arrows.minimum(), 1);
  EXPECT_EQ(arrows.maximum(), 255);
  EXPECT_EQ(arrows.position(), 1);
  EXPECT_EQ(arrows.associate(), nullptr);
  EXPECT_FALSE(controls.cbSteigungVerbrauch->isChecked());
  EXPECT_TRUE(controls.bbAbbruch->isDefault());
  EXPECT_FALSE(controls.bbOK->isDefault());
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint) << "only the close box";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Byte 44 at 100 is the normal case: the box is unchecked and both OK and the arrows are disabled.
// Any other value checks the box. A 0 is shown at the minimum position 1 as "0,01".
TEST_F(ConsumptionCorrectionTest, ShowFollowsByte44) {
  const struct {
    std::uint8_t slope;
    const char* text;
    bool special;
    int position;
  } cases[] = {{100, "1(Normal)", false, 100}, {120, "1,2", true, 120},  {0, "0,01", true, 1},
               {1, "0,01", true, 1},           {255, "2,55", true, 255}, {99, "0,99", true, 99}};
  for (const auto& c : cases) {
    Lay({{44, c.slope}});
    WithDialog([&] {
      EXPECT_EQ(Text(), c.text) << int{c.slope};
      EXPECT_EQ(controls.cbSteigungVerbrauch->isChecked(), c.special) << int{c.slope};
      EXPECT_EQ(controls.bbOK->isEnabled(), c.special) << int{c.slope};
      EXPECT_EQ(arrows.isEnabled(), c.special) << int{c.slope};
      EXPECT_EQ(arrows.position(), c.position);
    });
  }
  // Showing at 100 unchecks the box, and that does not raise the restore question.
  EXPECT_TRUE(ui.messageBoxes.empty()) << "a show that clears the box asks nothing";
}

// The default image holds 100 in byte 44, so one step up gives 101, shown as "1,01", and OK stores
// it.
TEST_F(ConsumptionCorrectionTest, TickingAtNormalAndOneStepUpStores101) {
  WithDialog([&] {
    controls.cbSteigungVerbrauch->setChecked(true);
    EXPECT_TRUE(controls.bbOK->isEnabled());
    EXPECT_TRUE(arrows.isEnabled());
    arrows.Step(UpDown::Button::Up);
    EXPECT_EQ(Text(), "1,01");
    controls.bbOK->click();
  });
  EXPECT_EQ(Byte(44), 101);
}

// Answering Yes writes 100 into byte 44 while the dialog is still open. It also resets the
// position and text, disables the arrows and leaves OK enabled.
TEST_F(ConsumptionCorrectionTest, RestoreAnsweredYesWritesByte44AtOnce) {
  Lay({{44, 120}});
  ui.messageBoxAnswers.push_back(IDYES);
  WithDialog([&] {
    controls.cbSteigungVerbrauch->setChecked(false);
    EXPECT_EQ(Byte(44), 100) << "before the dialog is confirmed";
    EXPECT_EQ(Text(), "1(Normal)");
    EXPECT_EQ(arrows.position(), 100);
    EXPECT_TRUE(controls.bbOK->isEnabled());
    EXPECT_FALSE(arrows.isEnabled());
    controls.bbAbbruch->click();
  });
  // ASSERT rather than EXPECT, because the lines below read messageBoxes[0].
  ASSERT_TRUE(AskedToRestore());
  EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(ui.messageBoxes[0].flags, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
  // 0x134 is the combined value of the three Win32 flags (0x4, 0x30 and 0x100), checked as a raw
  // number as well.
  EXPECT_EQ(ui.messageBoxes[0].flags, 0x134u);
  EXPECT_EQ(Byte(44), 100) << "Abbruch does not undo the restore";
}

// Answering No leaves byte 44 and the position at 120. OK still stores that position, even though
// the box is now unchecked.
TEST_F(ConsumptionCorrectionTest, RestoreAnsweredNoKeepsTheValueForOk) {
  Lay({{44, 120}});
  ui.messageBoxAnswers.push_back(IDNO);
  WithDialog([&] {
    controls.cbSteigungVerbrauch->setChecked(false);
    EXPECT_EQ(Byte(44), 120);
    EXPECT_EQ(Text(), "1,2");
    EXPECT_FALSE(arrows.isEnabled());
    EXPECT_TRUE(controls.bbOK->isEnabled());
    controls.bbOK->click();
  });
  EXPECT_TRUE(AskedToRestore());
  EXPECT_EQ(Byte(44), 120) << "OK stores the position whatever the box says";
}

// Byte 44 still holds 100, but ten steps down moves the position to 90. The question is asked
// because the position differs, and OK then stores 90.
TEST_F(ConsumptionCorrectionTest, TheQuestionComesWhenOnlyThePositionDiffers) {
  ui.messageBoxAnswers.push_back(IDNO);
  WithDialog([&] {
    controls.cbSteigungVerbrauch->setChecked(true);
    Steps(UpDown::Button::Down, 10);
    EXPECT_EQ(Text(), "0,9");
    controls.cbSteigungVerbrauch->setChecked(false);
    EXPECT_TRUE(AskedToRestore());
    controls.bbOK->click();
  });
  EXPECT_EQ(Byte(44), 90);
}

// The position never left 100, so unchecking asks nothing. OK goes back to disabled, and byte 44
// keeps 100.
TEST_F(ConsumptionCorrectionTest, ClearingAtNormalAsksNothingAndDisablesOk) {
  WithDialog([&] {
    controls.cbSteigungVerbrauch->setChecked(true);
    controls.cbSteigungVerbrauch->setChecked(false);
    EXPECT_FALSE(controls.bbOK->isEnabled());
    EXPECT_FALSE(arrows.isEnabled());
  });
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_EQ(Byte(44), 100);
}

// The arrows clamp at both ends: from 5, ten steps down stop at 1 ("0,01"), and from 250, ten
// steps up stop at 255.
TEST_F(ConsumptionCorrectionTest, TheArrowsStopAtBothEnds) {
  const struct {
    std::uint8_t from;
    UpDown::Button button;
    int steps;
    const char* text;
    std::uint8_t stored;
  } cases[] = {{5, UpDown::Button::Down, 10, "0,01", 1}, {250, UpDown::Button::Up, 10, "2,55", 255}};
  for (const auto& c : cases) {
    Lay({{44, c.from}});
    WithDialog([&] {
      Steps(c.button, c.steps);
      EXPECT_EQ(Text(), c.text);
      controls.bbOK->click();
    });
    EXPECT_EQ(Byte(44), c.stored);
  }
}

// The helper must report no value of byte 44 that an untouched confirm would change. After that, a
// loaded 0 is checked on its own: it shows at position 1, so OK stores 1.
TEST_F(ConsumptionCorrectionTest, EverySlopeSurvivesAnUntouchedOkAndZeroBecomesTheLowest) {
  EXPECT_EQ(testing::ValuesAnUntouchedConfirmChanges(app.ConfigImage, form, {{44, 1}}),
            std::vector<std::string>{});
  Lay({{44, 0}});
  WithDialog([&] { controls.bbOK->click(); });
  EXPECT_EQ(Byte(44), 1) << "a slope of 0 makes the next start fall back to the defaults";
}

// Return leaves through the default button, which is Abbruch. So all three ways out must leave the
// image exactly as laid, even after three steps up.
TEST_F(ConsumptionCorrectionTest, CancelCloseBoxAndEnterStoreNothing) {
  const std::function<void()> closers[] = {
      [&] { controls.bbAbbruch->click(); },
      [&] { form.close(); },
      [&] { QTest::keyClick(&form, Qt::Key_Return); },
  };
  Lay({{44, 120}});
  const ConfigImageBytes before = app.ConfigImage;
  for (const auto& close : closers) {
    WithDialog([&] {
      Steps(UpDown::Button::Up, 3);
      close();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(app.ConfigImage, before);
  }
}

// The first show leaves the position at 125 after Abbruch. The second show must reload everything
// from byte 44 = 100 rather than keep that state.
TEST_F(ConsumptionCorrectionTest, EveryShowReloadsFromTheImage) {
  Lay({{44, 120}});
  WithDialog([&] {
    Steps(UpDown::Button::Up, 5);
    controls.bbAbbruch->click();
  });
  Lay({{44, 100}});
  WithDialog([&] {
    EXPECT_EQ(Text(), "1(Normal)");
    EXPECT_FALSE(controls.cbSteigungVerbrauch->isChecked());
    EXPECT_FALSE(controls.bbOK->isEnabled());
  });
  EXPECT_TRUE(ui.messageBoxes.empty()) << "the box cleared by the show asks nothing";
}

}  // namespace
}  // namespace orvel
