/*
 * Tests the remote-key mode of the main window, where ticking cbEnable drives a pin on the link,
 * and while the mode is on, three buttons each send a single frame and log a line. Each test sets
 * transport.pinResult or transport.openFails to choose the outcome before a click. It then checks
 * the transport's log.events, the Memo lines, the unit's commands and which controls show. ModeOn
 * turns the mode on and then empties the log and the memo, so later expectations see only their
 * own steps. Further tests cover a disabled window, a missing link, a settings read that ends the
 * mode, and closing the window.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RemoteKeysTest : public testing::ProgramFixture {
 protected:
  // The comma expression runs CreateWindows while members initialize, and members initialize in
  // declaration order, so this must stay above form and controls, which dereference app.Form1 and
  // its ui.
  bool created_ = (CreateWindows(), true);
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;

  // The box as the registry value "Tasten" offers it.
  RemoteKeysTest() { controls.cbEnable->show(); }

  std::vector<QPushButton*> KeyButtons() const {
    return {controls.bbTastL, controls.bbTastR, controls.bbMenue};
  }
  // Returns true only when all three buttons show. isVisibleTo(&form) judges visibility relative
  // to the form, so this works whether or not the form itself is on screen; a mixed state fails
  // the EXPECT below and returns false.
  bool KeysVisible() const {
    bool all = true, none = true;
    for (QPushButton* b : KeyButtons()) {
      all = all && b->isVisibleTo(&form);
      none = none && !b->isVisibleTo(&form);
    }
    EXPECT_TRUE(all || none) << "the three key buttons go together";
    return all;
  }
  // Switches the mode on with an adapter that drives its pin, then forgets what that took.
  void ModeOn() {
    // LinkOk makes the pin call succeed, so the click keeps the tick instead of taking it back.
    transport.pinResult = LinkOk;
    controls.cbEnable->click();
    ASSERT_TRUE(controls.cbEnable->isChecked());
    // Clearing here drops the open, sleep and pin events of the tick, so each test's ElementsAre
    // lists only its own steps.
    log.Clear();
    controls.Memo1->clear();
  }
};

// Delivers a mouse event at the widget's centre, synchronously through sendEvent, so its effects
// can be checked as soon as this returns. On a release the held-buttons state is NoButton, because
// the button has just been let go; a press or double click holds the button itself.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button) {
  const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent event(type, inside, widget->mapToGlobal(inside), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// A fresh window has the box clear and all three key buttons hidden.
TEST_F(RemoteKeysTest, ControlsAsCreated) {
  EXPECT_EQ(controls.cbEnable->text(), "aktivieren");
  EXPECT_FALSE(controls.cbEnable->isChecked());
  EXPECT_EQ(controls.bbTastL->text(), "Taste L");
  EXPECT_EQ(controls.bbTastR->text(), "Taste R");
  EXPECT_EQ(controls.bbMenue->text(), "Menü");
  EXPECT_FALSE(KeysVisible());
}

// A tick whose pin call fails is taken back at once, and the clearing it does fails the same way.
TEST_F(RemoteKeysTest, TickingTheBox) {
  const struct {
    const char* name;
    int pinResult;
    bool openFails;
    std::vector<std::string> events;
    QStringList log;
    bool modeOn;
  } cases[] = {
      {"serial build",
       LinkCallFailed,
       false,
       {"open 1 9600", "sleep 800", "pin 1/0", "pin 1/1", "pin 1/1", "pin 1/1"},
       {"Fehler, USB Dongle", "Fehler, USB Dongle"},
       false},
      {"adapter without link",
       LinkCallFailed,
       true,
       {"open 1 9600", "pin 1/0", "open 1 9600", "pin 1/1", "pin 1/1", "pin 1/1"},
       {"Fehler, USB Dongle", "Fehler, USB Dongle"},
       false},
      {"working adapter", LinkOk, false, {"open 1 9600", "sleep 800", "pin 1/0"}, {}, true},
  };
  // Each case starts from no link, so the click must open one and every event list begins with
  // "open 1 9600". The box is cleared so that the click ticks it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport.pinResult = c.pinResult;
    transport.openFails = c.openFails;
    app.link.LinkHandle = InvalidLinkHandle;
    controls.cbEnable->setChecked(false);
    controls.Memo1->clear();
    log.Clear();

    controls.cbEnable->click();

    // For example, in "adapter without link" the open fails, so there is no "sleep 800", and the
    // link is opened once more before the three releasing pin calls.
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(MemoLines(), c.log);
    EXPECT_EQ(controls.cbEnable->isChecked(), c.modeOn);
    EXPECT_EQ(KeysVisible(), c.modeOn);
  }
}

// With a working pin, clearing the box costs one release call and writes no log line; the link
// stays open and nothing is closed.
TEST_F(RemoteKeysTest, ClearingTheBoxReleasesThePinAndKeepsTheLink) {
  ModeOn();
  controls.cbEnable->click();
  EXPECT_THAT(log.events, ElementsAre("pin 1/1"));
  EXPECT_THAT(MemoLines(), IsEmpty());
  EXPECT_FALSE(KeysVisible());
  EXPECT_NE(app.link.LinkHandle, InvalidLinkHandle);
  EXPECT_EQ(transport.closes, 0);
}

// A failing release shows as two pin calls and one error line, and the box still ends up clear.
TEST_F(RemoteKeysTest, APinThatStopsWorkingEndsTheMode) {
  ModeOn();
  transport.pinResult = LinkCallFailed;
  controls.cbEnable->click();
  EXPECT_THAT(log.events, ElementsAre("pin 1/1", "pin 1/1"));
  EXPECT_EQ(MemoLines(), QStringList({"Fehler, USB Dongle"}));
  EXPECT_FALSE(controls.cbEnable->isChecked());
  EXPECT_FALSE(KeysVisible());
}

// The pointer to member lets a constant table name a button that is only looked up on controls
// when the case runs; frame is the expected write in hex, and line is the expected Memo line.
struct KeyCase {
  const char* name;
  QPushButton* Ui::TForm1::*button;
  QEvent::Type type;
  Qt::MouseButton mouseButton;
  const char* frame;
  const char* line;
};

// Any mouse button works the keys; the second press of a double click presses again.
TEST_F(RemoteKeysTest, KeyButtonsSendTheirCommandOnTheMouseEvent) {
  // The right mouse button, the middle mouse button and a double click each give the same frame
  // and line as the left-button case they mirror.
  const KeyCase cases[] = {
      {"left down", &Ui::TForm1::bbTastL, QEvent::MouseButtonPress, Qt::LeftButton, "20 00 01 21",
       "Taste Links betätigt"},
      {"left up", &Ui::TForm1::bbTastL, QEvent::MouseButtonRelease, Qt::LeftButton, "20 00 02 22",
       "Taste Links losgelassen"},
      {"left down, right mouse button", &Ui::TForm1::bbTastL, QEvent::MouseButtonPress, Qt::RightButton,
       "20 00 01 21", "Taste Links betätigt"},
      {"left double click", &Ui::TForm1::bbTastL, QEvent::MouseButtonDblClick, Qt::LeftButton, "20 00 01 21",
       "Taste Links betätigt"},
      {"right down", &Ui::TForm1::bbTastR, QEvent::MouseButtonPress, Qt::LeftButton, "20 00 03 23",
       "Taste Rechts betätigt"},
      {"right up", &Ui::TForm1::bbTastR, QEvent::MouseButtonRelease, Qt::LeftButton, "20 00 04 24",
       "Taste Rechts losgelassen"},
      {"right up, middle mouse button", &Ui::TForm1::bbTastR, QEvent::MouseButtonRelease, Qt::MiddleButton,
       "20 00 04 24", "Taste Rechts losgelassen"},
  };
  ModeOn();
  // An empty optional means no write was seen. It compares unequal to false, so a case that writes
  // nothing fails the check below too.
  std::optional<bool> enabledAtWrite;
  // rfind(prefix, 0) == 0 is a prefix test; the hook records the window's enabled state at the
  // moment of the write.
  log.onEvent = [&](const std::string& e) {
    if (e.rfind("write", 0) == 0) enabledAtWrite = form.isEnabled();
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    controls.Memo1->clear();
    enabledAtWrite.reset();

    SendMouse(controls.*c.button, c.type, c.mouseButton);

    // One frame: no pin, no pause, no reply.
    EXPECT_THAT(log.events, ElementsAre(std::string("write ") + c.frame));
    EXPECT_EQ(MemoLines(), QStringList({c.line}));
    EXPECT_EQ(enabledAtWrite, false) << "the main window is disabled during the write";
    EXPECT_TRUE(form.isEnabled());
  }
  // The hook captures locals of this test, and the fixture's log outlives them, so the hook is
  // dropped before they go.
  log.onEvent = nullptr;
}

// Exactly one press command and one release command reach the unit, even though the pointer leaves
// the button between them.
TEST_F(RemoteKeysTest, HoldingAKeyPressesAndReleasesItOnce) {
  ModeOn();
  SendMouse(controls.bbTastL, QEvent::MouseButtonPress, Qt::LeftButton);
  // Leaving the button while the mouse button is held lets go of nothing.
  QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), controls.bbTastL->mapToGlobal(QPointF(-50, -50)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(controls.bbTastL, &away);
  SendMouse(controls.bbTastL, QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_THAT(unit.commands, ElementsAre(CmdKeyLeftPress, CmdKeyLeftRelease));
  EXPECT_EQ(MemoLines(), QStringList({"Taste Links betätigt", "Taste Links losgelassen"}));
}

// QAbstractButton::click does nothing on a disabled button, and a disabled widget takes no mouse
// input, so nothing reaches the log or the memo.
TEST_F(RemoteKeysTest, KeysDoNothingWhileTheWindowIsDisabled) {
  ModeOn();
  form.setEnabled(false);
  SendMouse(controls.bbTastL, QEvent::MouseButtonPress, Qt::LeftButton);
  SendMouse(controls.bbTastR, QEvent::MouseButtonRelease, Qt::RightButton);
  controls.bbMenue->click();
  EXPECT_THAT(log.events, IsEmpty());
  EXPECT_THAT(MemoLines(), IsEmpty());
}

TEST_F(RemoteKeysTest, MenuKeyClick) {
  ModeOn();
  controls.bbMenue->click();
  EXPECT_THAT(log.events, ElementsAre("write 20 00 09 29"));
  EXPECT_EQ(MemoLines(), QStringList({"Starte BC Setup"}));
  EXPECT_THAT(unit.commands, ElementsAre(CmdMenuKey));
  EXPECT_TRUE(form.isEnabled());
}

// ModeOn is skipped and the buttons are shown by hand. Each of the three actions tries to open the
// link once, which gives three opens, and none of them writes or logs. cbCom turns red, and the
// window is enabled again afterwards.
TEST_F(RemoteKeysTest, KeysWithoutALinkSendAndLogNothing) {
  transport.openFails = true;
  controls.bbMenue->show();
  controls.bbTastL->show();
  controls.bbMenue->click();
  SendMouse(controls.bbTastL, QEvent::MouseButtonPress, Qt::LeftButton);
  SendMouse(controls.bbTastL, QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_THAT(log.events, ElementsAre("open 1 9600", "open 1 9600", "open 1 9600"));
  EXPECT_THAT(MemoLines(), IsEmpty());
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(controls.cbCom->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_TRUE(form.isEnabled());
}

TEST_F(RemoteKeysTest, ReadingTheSettingsEndsTheModeWithoutALogLine) {
  ModeOn();
  controls.bbReadBC->click();
  EXPECT_FALSE(controls.cbEnable->isChecked());
  EXPECT_FALSE(KeysVisible());
  EXPECT_FALSE(MemoLines().contains("Fehler, USB Dongle"));
  EXPECT_TRUE(MemoLines().contains("BC Daten wurden richtig ausgelesen!"));
  // The read's own release, then the mode's.
  EXPECT_THAT(std::vector<std::string>(log.events.end() - 3, log.events.end()),
              ElementsAre("sleep 200", "pin 1/1", "pin 1/1"));
}

// bbTastR is shown first so that the hiding can be seen; with the mode off, DisableRemoteKeys
// hides the buttons without calling the pin.
TEST_F(RemoteKeysTest, ATransferWithTheModeOffHidesTheButtonsWithoutAPinCall) {
  controls.bbTastR->show();
  form.DisableRemoteKeys();
  EXPECT_FALSE(KeysVisible());
  EXPECT_THAT(log.events, IsEmpty());
}

// Closing releases the pin before the link goes: a ticked box runs the handler through the box and then
// once more directly.
class RemoteKeysCloseTest : public testing::ProgramFixture {};

// In "box hidden" the handler is never run, so only the close appears. In the other two cases both
// releases come before "close 7".
TEST_F(RemoteKeysCloseTest, ClosingTheMainWindow) {
  const struct {
    const char* name;
    bool visible;
    bool modeOn;
    std::vector<std::string> tail;
    QStringList lines;
  } cases[] = {
      {"mode on", true, true, {"pin 1/1", "pin 1/1", "close 7"}, {"beende Port..."}},
      {"box clear, serial build",
       true,
       false,
       {"pin 1/1", "pin 1/1", "close 7"},
       {"Fehler, USB Dongle", "beende Port..."}},
      {"box hidden", false, false, {"close 7"}, {"beende Port..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts and stops its own program, so no window state carries over from one case to
    // the next.
    Start();
    TForm1& main = form1();
    main.ui->cbEnable->setVisible(c.visible);
    if (c.modeOn) {
      transport.pinResult = LinkOk;
      main.ui->cbEnable->click();
    } else {
      transport.pinResult = LinkCallFailed;
      // OpenForExchange opens a link without ticking the box, so there is a link for the close to
      // end.
      main.Exchanges().OpenForExchange();
    }
    main.ui->Memo1->clear();
    log.Clear();

    main.close();

    EXPECT_EQ(log.events, c.tail);
    EXPECT_EQ(MemoLines(), c.lines);
    EXPECT_FALSE(main.ui->cbEnable->isChecked());
    EXPECT_FALSE(main.ui->bbTastL->isVisibleTo(&main));
    Stop();
  }
}

}  // namespace
}  // namespace orvel
