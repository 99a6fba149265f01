/*
 * Tests the clock-setting dialog TForm4 through the shared program fixture. Each test sets the
 * fake PC time and the main window's 12/24-hour choice, then shows the dialog modally through
 * WithDialog. Inside that call it acts on the dialog's controls. Afterwards it checks the frames
 * the simulated unit received, the logged link events, and the state the dialog is left in. The
 * fixture's clock, transport, unit, log and ui fakes are what every test drives and reads.
 */
#include "dialogs/clock_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_clock_dialog.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ClockDialogTest : public testing::ProgramFixture {
 protected:
  // The comma expression runs CreateWindows during member initialization, before form and controls
  // are bound to app.Form4. The member order is what makes this work: declared below them, form
  // would bind to a window not yet created.
  bool created_ = (CreateWindows(), true);
  TForm4& form = *app.Form4;
  Ui::TForm4& controls = *form.ui;

  // Only the fake clock changes here; the dialog reads it each time it is shown, so this must run
  // before WithDialog.
  void SetPcTime(int hour, int minute, int second = 0) { clock.localTime = TimeOfDay{hour, minute, second}; }
  // The main window's list: 0 is the 12-hour display.
  void UseTwelveHours(bool twelve) { app.Form1->ui->cb12h24h->setItemIndex(twelve ? 0 : 1); }
  // Shows the dialog modally and lets act do what the user does meanwhile.
  void WithDialog(const std::function<void()>& act) { WithModal(&form, act); }
  // rfind(prefix, 0) == 0 is a prefix test, so every "modal …" entry is dropped and expectations
  // list only link, pause and beep events.
  std::vector<std::string> Events() const {
    std::vector<std::string> seen;
    for (const std::string& e : log.events) {
      if (e.rfind("modal", 0) != 0) seen.push_back(e);
    }
    return seen;
  }
};

TEST_F(ClockDialogTest, ControlsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TForm4", "windowTitle", "Uhr stellen"},
                                 {"edStunden", "text", "0"},
                                 {"lblUhr", "text", ":"},
                                 {"edMinuten", "text", "0"},
                                 {"bbClkSend", "text", "Uhrzeit zum BC übertragen"},
                             });
  EXPECT_TRUE(controls.edStunden->isReadOnly());
  EXPECT_TRUE(controls.edMinuten->isReadOnly());
  // The hours arrow is tied to its field, but the minutes arrow has none. The two-digit minutes
  // text ("05", "09") therefore comes from the dialog itself, as the Arrows test checks.
  EXPECT_EQ(controls.udStunden->associate(), controls.edStunden);
  EXPECT_EQ(controls.upMinuten->associate(), nullptr);
  EXPECT_EQ(controls.upMinuten->maximum(), 59);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The hours field shows the PC's hour as it is, also an afternoon hour in the 12-hour display; the seconds
// are not sent.
TEST_F(ClockDialogTest, ShowTakesThePcTimeAndSendingSendsTheFields) {
  // The frame's fourth byte is the low byte of the sum of the first three: 0x40 + 0x0F + 0x1E =
  // 0x6D, and 0x40 + 0x17 + 0x3B = 0x92. The seconds (41, 59) never appear. In the 12-hour display
  // the hours field still shows 15 or 23 while the arrow's maximum is 11.
  const struct {
    int hour, minute, second;
    bool twelve;
    const char* hours;
    const char* minutes;
    int hoursMaximum;
    const char* frame;
  } cases[] = {
      {9, 5, 41, false, "9", "05", 23, "40 09 05 4E"},
      {15, 30, 0, true, "15", "30", 11, "40 0F 1E 6D"},
      {0, 0, 59, false, "0", "00", 23, "40 00 00 40"},
      {23, 59, 59, true, "23", "59", 11, "40 17 3B 92"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    SetPcTime(c.hour, c.minute, c.second);
    UseTwelveHours(c.twelve);
    unit.frames.clear();
    WithDialog([&] {
      EXPECT_EQ(controls.edStunden->text(), c.hours);
      EXPECT_EQ(controls.edMinuten->text(), c.minutes);
      EXPECT_EQ(controls.udStunden->maximum(), c.hoursMaximum);
      controls.bbClkSend->click();
    });
    ASSERT_EQ(unit.frames.size(), 1u);
    EXPECT_EQ(testing::HexBytes(unit.frames[0].data(), 4), c.frame);
    EXPECT_EQ(unit.clock, std::make_pair(c.hour, c.minute));
  }
}

TEST_F(ClockDialogTest, SendRunsTheExchangeAndCloses) {
  SetPcTime(9, 5);
  const auto commandFrame = app.link.CommandFrame;
  struct Moment {
    bool dialogEnabled, buttonEnabled;
    QString caption;
  };
  std::optional<Moment> atWrite;
  // Captures the dialog's state at the moment of the write, proving the dialog and button are
  // disabled and captioned during the exchange. The hook is cleared afterwards because it refers
  // to locals of this test.
  log.onEvent = [&](const std::string& e) {
    if (e.rfind("write", 0) == 0)
      atWrite = Moment{form.isEnabled(), controls.bbClkSend->isEnabled(), controls.bbClkSend->text()};
  };
  WithDialog([&] { controls.bbClkSend->click(); });
  log.onEvent = nullptr;

  // The port was closed, so it is opened at 9600 and given 800 ms to settle. One exchange follows:
  // pin low, 350 ms, the single clock frame, 200 ms, pin high.
  EXPECT_THAT(Events(), ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", "write 40 09 05 4E",
                                    "sleep 200", "pin 1/1"));
  ASSERT_TRUE(atWrite);
  EXPECT_FALSE(atWrite->dialogEnabled);
  EXPECT_FALSE(atWrite->buttonEnabled);
  EXPECT_EQ(atWrite->caption, "Übertrage...");
  EXPECT_FALSE(form.isVisible()) << "the dialog closes itself after the send";
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbClkSend->isEnabled());
  EXPECT_EQ(controls.bbClkSend->text(), "Uhrzeit zum BC übertragen");
  EXPECT_EQ(app.link.CommandFrame, commandFrame) << "the dialog builds its frame in its own buffer";
  EXPECT_EQ(testing::HexBytes(form.ClockBuffer.data(), 4), "40 09 05 4E");
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_THAT(MemoLines(), IsEmpty());
  EXPECT_NE(app.link.LinkHandle, InvalidLinkHandle) << "the link stays open";
}

TEST_F(ClockDialogTest, SendEndsTheRemoteKeyMode) {
  // The pin calls report LinkOk so that checking cbEnable brings up the remote keys, which the
  // ASSERT confirms before the send.
  transport.pinResult = LinkOk;
  app.Form1->ui->cbEnable->setChecked(true);
  ASSERT_TRUE(app.Form1->ui->bbTastL->isVisibleTo(app.Form1));
  WithDialog([&] { controls.bbClkSend->click(); });
  EXPECT_FALSE(app.Form1->ui->cbEnable->isChecked());
  EXPECT_FALSE(app.Form1->ui->bbTastL->isVisibleTo(app.Form1));
}

TEST_F(ClockDialogTest, WithoutALinkOneBeepAndTheDialogCloses) {
  // With the open failing, the log holds only the attempt and one beep: no pin change and no
  // frame. The dialog still closes and is restored.
  transport.openFails = true;
  WithDialog([&] { controls.bbClkSend->click(); });
  EXPECT_THAT(Events(), ElementsAre("open 1 9600", "beep"));
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbClkSend->isEnabled());
  EXPECT_EQ(controls.bbClkSend->text(), "Uhrzeit zum BC übertragen");
}

TEST_F(ClockDialogTest, ClosingWithoutSendingSendsNothing) {
  WithDialog([&] { form.close(); });
  EXPECT_THAT(Events(), IsEmpty());
}

// The arrows step from the hour shown and stay within their range; the minutes show two digits.
TEST_F(ClockDialogTest, Arrows) {
  // Each arrow clamps to its range: 23 Up stays 23, 59 Up stays 59, 0 Down stays 0, and 10 minutes
  // Down gives "09". In the 12-hour range of 0 to 11, the hour 15 steps as if from 11: Up stays at
  // 11 and Down gives 10.
  const struct {
    int hour, minute;
    bool twelve;
    UpDown::Button hoursArrow, minutesArrow;
    const char* hours;
    const char* minutes;
  } cases[] = {
      {9, 5, false, UpDown::Button::Up, UpDown::Button::Up, "10", "06"},
      {23, 59, false, UpDown::Button::Up, UpDown::Button::Up, "23", "59"},
      {0, 0, false, UpDown::Button::Down, UpDown::Button::Down, "0", "00"},
      {0, 10, false, UpDown::Button::Down, UpDown::Button::Down, "0", "09"},
      {15, 30, true, UpDown::Button::Up, UpDown::Button::Down, "11", "29"},
      {15, 30, true, UpDown::Button::Down, UpDown::Button::Up, "10", "31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    SetPcTime(c.hour, c.minute);
    UseTwelveHours(c.twelve);
    unit.frames.clear();
    WithDialog([&] {
      controls.udStunden->Step(c.hoursArrow);
      controls.upMinuten->Step(c.minutesArrow);
      EXPECT_EQ(controls.edStunden->text(), c.hours);
      EXPECT_EQ(controls.edMinuten->text(), c.minutes);
      controls.bbClkSend->click();
    });
    ASSERT_EQ(unit.frames.size(), 1u);
    EXPECT_EQ(unit.clock, std::make_pair(std::stoi(c.hours), std::stoi(c.minutes)));
  }
}

// Steps made in the first showing are not kept. The second showing reloads 20:45 from the clock
// and the maximum of 11 from the 12-hour choice.
TEST_F(ClockDialogTest, EveryShowReloadsThePcTimeAndTheRange) {
  SetPcTime(9, 5);
  UseTwelveHours(false);
  WithDialog([&] {
    controls.udStunden->Step(UpDown::Button::Up);
    controls.upMinuten->Step(UpDown::Button::Up);
  });
  SetPcTime(20, 45);
  UseTwelveHours(true);
  WithDialog([&] {
    EXPECT_EQ(controls.edStunden->text(), "20");
    EXPECT_EQ(controls.edMinuten->text(), "45");
    EXPECT_EQ(controls.udStunden->maximum(), 11);
  });
}

}  // namespace
}  // namespace orvel
