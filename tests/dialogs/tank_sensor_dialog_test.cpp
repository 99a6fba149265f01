/*
 * Exercises the tank sensor dialog TForm5, which reads the sensor's full-tank reference value from
 * unit address 0 and writes a new one back. Reading sends a block request and expects the two
 * bytes at addresses 0 and 1 plus their sum, kept in the dialog's own TankBuffer. Only a good read
 * enables the edit, its arrows and the write button, and a failed read disables them again.
 * Writing sends the edit's value as one byte write and waits for a one-byte acknowledge. During
 * either exchange the form is disabled and the button caption changes, and both exchanges switch
 * off the main window's remote-key mode.
 */
#include "dialogs/tank_sensor_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_tank_sensor_dialog.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TankSensorDialogTest : public testing::ProgramFixture {
 protected:
  // Must precede the reference members, which bind to app.Form5 and its controls.
  bool created_ = (CreateWindows(), true);
  TForm5& form = *app.Form5;
  Ui::TForm5& controls = *form.ui;

  // The unit's reference value and the byte after it.
  void UnitHolds(std::uint8_t value, std::uint8_t next = 0) {
    unit.memory[0] = value;
    unit.memory[1] = next;
  }
  void ReadSucceeds() {
    // Performs a good read so the value controls are enabled, then clears the log so later
    // expectations see only later events; the ASSERT ends only this helper, not the calling test.
    controls.bbReadTank->click();
    ASSERT_TRUE(controls.bbWriteTank->isEnabled());
    log.Clear();
  }
  bool ValueControlsEnabled() const {
    // Also checks that the edit, its arrows and the write button share one enabled state, and
    // returns that state.
    EXPECT_EQ(controls.edTankMax->isEnabled(), controls.bbWriteTank->isEnabled());
    EXPECT_EQ(controls.udTankMax->isEnabled(), controls.edTankMax->isEnabled());
    return controls.bbWriteTank->isEnabled();
  }
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    for (const auto& f : unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
};

TEST_F(TankSensorDialogTest, ControlsAsCreated) {
  testing::ExpectTexts(
      form, {
                {"TForm5", "windowTitle", "Tankgeber"},
                {"Label1", "text", "Maximalwert des"},
                {"Label2", "text", "Tankgebers "},
                {"Label3", "text", "bei vollem Tank (33L/35L)"},
                {"Label4", "text", "Systemwert, keine Literangabe !!!"},
                {"edTankMax", "text", "60"},
                {"edTankMax", "toolTip", "Tangebermaximalwert (Systemwert, keine Literangabe !!!)"},
                {"bbReadTank", "text", "Wert lesen"},
                {"bbReadTank", "toolTip", "aktuellen Tankgebermaximalwert auslesen"},
                {"bbWriteTank", "text", "Wert setzen"},
                {"bbWriteTank", "toolTip", "neuen Tankgebermaximalwert setzen"},
                {"bbAbbruch", "text", "Beenden"},
                {"bbAbbruch", "toolTip", "Dialog schliessen"},
            });
  // The edit is read-only, so the value changes only through the arrows, which span 60 to 80.
  EXPECT_TRUE(controls.edTankMax->isReadOnly());
  EXPECT_FALSE(ValueControlsEnabled()) << "a value is written only after it was read";
  EXPECT_EQ(controls.udTankMax->minimum(), 60);
  EXPECT_EQ(controls.udTankMax->maximum(), 80);
  EXPECT_EQ(controls.udTankMax->position(), 60);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint) << "no buttons in the title bar";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(TankSensorDialogTest, ReadShowsTheUnitValue) {
  UnitHolds(0x3C, 0x00);
  // Snapshots of the link's own buffers, to show the read leaves them untouched.
  const auto receiveBuffer = app.link.ReceiveBuffer;
  const auto commandFrame = app.link.CommandFrame;
  std::optional<bool> enabledAtRead;
  std::optional<QString> captionAtRead;
  // Called for each log event, so it captures the form state and the caption at the moment the
  // reply is read.
  log.onEvent = [&](const std::string& e) {
    if (e.rfind("read", 0) == 0) {
      enabledAtRead = form.isEnabled() || controls.bbReadTank->isEnabled();
      captionAtRead = controls.bbReadTank->text();
    }
  };
  controls.bbReadTank->click();
  log.onEvent = nullptr;

  // The link is opened at 9600 baud and given 800 ms before the pin is driven; the request 08 00
  // 02 0A ends with its sum, 0x08 + 0x00 + 0x02 = 0x0A.
  EXPECT_THAT(log.events, ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", "write 08 00 02 0A",
                                      "read 3 -> 3", "sleep 300", "pin 1/1"));
  EXPECT_EQ(controls.edTankMax->text(), "60");
  EXPECT_TRUE(ValueControlsEnabled());
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_EQ(enabledAtRead, false);
  EXPECT_EQ(captionAtRead, "Lese...");
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbReadTank->isEnabled());
  EXPECT_EQ(controls.bbReadTank->text(), "Wert lesen");
  // The dialog reads into its own buffer and writes no log lines.
  EXPECT_EQ(app.link.ReceiveBuffer, receiveBuffer);
  EXPECT_EQ(app.link.CommandFrame, commandFrame);
  // The reply as stored: value 0x3C, the next byte 0x00 and their sum 0x3C.
  EXPECT_EQ(testing::HexBytes(form.TankBuffer.data(), 3), "3C 00 3C");
  EXPECT_THAT(MemoLines(), IsEmpty());
}

// Each failed read beeps in the block read and again in the handler, and takes back what an earlier good
// read allowed. A short reply fails too, even where what an earlier read left behind would make up the sum.
TEST_F(TankSensorDialogTest, FailedReads) {
  // Each fault breaks one part of the exchange: the sum byte becomes 0x3D instead of 0x3C, the
  // unit stays silent, only one of three bytes arrives, or the link cannot open, where only the
  // open is logged before the two beeps.
  const struct {
    const char* name;
    std::function<void()> fault;
    std::vector<std::string> events;
  } cases[] = {
      {"wrong sum",
       [this] { unit.faults.replyByte = std::make_pair(std::size_t{2}, std::uint8_t{0x3D}); },
       {"pin 1/0", "sleep 350", "write 08 00 02 0A", "read 3 -> 3", "beep", "sleep 300", "pin 1/1", "beep"}},
      {"silent unit",
       [this] { unit.faults.silent = true; },
       {"pin 1/0", "sleep 350", "write 08 00 02 0A", "read 3 -> 0", "beep", "sleep 300", "pin 1/1", "beep"}},
      {"short reply",
       [this] { unit.faults.shortReply = 1; },
       {"pin 1/0", "sleep 350", "write 08 00 02 0A", "read 3 -> 1", "beep", "sleep 300", "pin 1/1", "beep"}},
      {"no link",
       [this] {
         transport.openFails = true;
         // The invalid handle makes the read try to open the link again, which then fails.
         app.link.LinkHandle = InvalidLinkHandle;
       },
       {"open 1 9600", "beep", "beep"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts clean and performs a good read first, so the failure has enabled controls
    // to take back.
    unit.faults = {};
    transport.openFails = false;
    UnitHolds(0x3C, 0x00);
    ReadSucceeds();
    // Beeps counted from here come only from the failed read.
    ui.beeps = 0;
    c.fault();

    controls.bbReadTank->click();

    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_FALSE(ValueControlsEnabled());
    EXPECT_EQ(controls.edTankMax->text(), "60") << "the edit keeps its text";
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(controls.bbReadTank->text(), "Wert lesen");
  }
}

TEST_F(TankSensorDialogTest, WriteSendsTheValueAndWaitsForTheAcknowledge) {
  UnitHolds(60);
  ReadSucceeds();
  // Fifteen steps up from 60 reach 75 = 0x4B, sent as 18 00 4B 63 since 0x18 + 0x4B = 0x63.
  for (int i = 0; i < 15; ++i) controls.udTankMax->Step(UpDown::Button::Up);
  ASSERT_EQ(controls.edTankMax->text(), "75");
  std::optional<QString> captionAtWrite;
  std::optional<bool> enabledAtWrite;
  // Captures the caption and enabled state at the moment the frame goes out.
  log.onEvent = [&](const std::string& e) {
    if (e.rfind("write", 0) == 0) {
      captionAtWrite = controls.bbWriteTank->text();
      enabledAtWrite = form.isEnabled() || controls.bbWriteTank->isEnabled();
    }
  };
  controls.bbWriteTank->click();
  log.onEvent = nullptr;

  EXPECT_THAT(log.events, ElementsAre("pin 1/0", "sleep 350", "write 18 00 4B 63", "read 1 -> 1", "sleep 200",
                                      "pin 1/1"));
  EXPECT_EQ(unit.memory[0], 75);
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_EQ(captionAtWrite, "Schreibe...");
  EXPECT_EQ(enabledAtWrite, false);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbWriteTank->isEnabled());
  EXPECT_EQ(controls.bbWriteTank->text(), "Wert setzen");
  EXPECT_THAT(MemoLines(), IsEmpty());
}

// A value outside the arrows' range is shown and written back as it is; the arrows bring it into range.
TEST_F(TankSensorDialogTest, AValueOutsideTheRange) {
  const struct {
    std::uint8_t unitValue;
    std::optional<UpDown::Button> arrow;
    const char* shown;
    const char* frame;
  } cases[] = {
      {90, std::nullopt, "90", "18 00 5A 72"},         {90, UpDown::Button::Up, "80", "18 00 50 68"},
      {90, UpDown::Button::Down, "79", "18 00 4F 67"}, {20, std::nullopt, "20", "18 00 14 2C"},
      {20, UpDown::Button::Up, "61", "18 00 3D 55"},   {255, std::nullopt, "255", "18 00 FF 17"},
  };
  // Up from 90 lands on the top 80 and Down on 79; Up from 20 lands on 61, one step above the
  // bottom 60; 255 goes out as FF with sum 0x18 + 0xFF = 0x117, low byte 0x17.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    UnitHolds(c.unitValue);
    ReadSucceeds();
    if (c.arrow) controls.udTankMax->Step(*c.arrow);
    EXPECT_EQ(controls.edTankMax->text(), c.shown);
    // Drops the read's frame so only the write's frame is compared.
    unit.frames.clear();
    controls.bbWriteTank->click();
    EXPECT_THAT(Frames(), ElementsAre(c.frame));
  }
}

TEST_F(TankSensorDialogTest, AMissingAcknowledgeBeepsOnceAndReleasesThePin) {
  UnitHolds(70);
  ReadSucceeds();
  unit.faults.silent = true;
  controls.bbWriteTank->click();
  // A missing write acknowledge beeps once, still waits and releases the pin, and leaves the
  // controls enabled since the value was read.
  EXPECT_THAT(log.events, ElementsAre("pin 1/0", "sleep 350", "write 18 00 46 5E", "read 1 -> 0", "beep",
                                      "sleep 200", "pin 1/1"));
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(ValueControlsEnabled());
}

TEST_F(TankSensorDialogTest, WriteWithoutALinkIsSilent) {
  UnitHolds(70);
  ReadSucceeds();
  // The invalid handle makes the write try to open the link; the failed open ends it with no beep
  // and the controls restored.
  app.link.LinkHandle = InvalidLinkHandle;
  transport.openFails = true;
  controls.bbWriteTank->click();
  EXPECT_THAT(log.events, ElementsAre("open 1 9600"));
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbWriteTank->isEnabled());
  EXPECT_EQ(controls.bbWriteTank->text(), "Wert setzen");
}

TEST_F(TankSensorDialogTest, ReadAndWriteEndTheRemoteKeyMode) {
  UnitHolds(70);
  transport.pinResult = LinkOk;
  QCheckBox* enable = app.Form1->ui->cbEnable;
  // The mode is switched on again before each button, since each exchange ends it.
  for (QPushButton* button : {controls.bbReadTank, controls.bbWriteTank}) {
    enable->setChecked(true);
    ASSERT_TRUE(app.Form1->ui->bbMenue->isVisibleTo(app.Form1));
    log.Clear();
    button->click();
    EXPECT_FALSE(enable->isChecked()) << button->objectName().toStdString();
    EXPECT_FALSE(app.Form1->ui->bbMenue->isVisibleTo(app.Form1));
    // The exchange's release, then the mode's.
    EXPECT_THAT(std::vector<std::string>(log.events.end() - 2, log.events.end()),
                ElementsAre("pin 1/1", "pin 1/1"));
  }
}

// There is no show handling: a later opening finds the controls as the last read left them.
TEST_F(TankSensorDialogTest, ControlsSurviveClosingAndOpeningAgain) {
  UnitHolds(77);
  // The first opening performs a read of 77; the second only looks and leaves through Beenden.
  ui.onShowModal = [&](QWidget*) { controls.bbReadTank->click(); };
  ui.ShowModal(&form);
  std::optional<QString> shown;
  ui.onShowModal = [&](QWidget*) {
    shown = controls.edTankMax->text();
    EXPECT_TRUE(ValueControlsEnabled());
    controls.bbAbbruch->click();
    EXPECT_FALSE(form.isVisible());
  };
  ui.ShowModal(&form);
  EXPECT_EQ(shown, "77");
}

TEST_F(TankSensorDialogTest, TheBlockReadRefusesABlockTheBufferCannotHold) {
  // The block runs from first to last inclusive and adds a sum byte: 0 to 253 is 254 bytes plus
  // the sum.
  EXPECT_EQ(form.ReadTankBlock(0, 253), 1) << "254 bytes and their sum fit";
  ui.beeps = 0;
  log.Clear();
  // One byte more than that, and blocks whose last address lies before the first, are each refused
  // with a beep.
  for (const auto& [first, last] : {std::pair<std::uint16_t, std::uint16_t>{0, 254}, {10, 9}, {1, 0}}) {
    EXPECT_EQ(form.ReadTankBlock(first, last), 0) << first << ".." << last;
  }
  EXPECT_THAT(log.events, ElementsAre("beep", "beep", "beep")) << "nothing is sent";
  // Nothing was queued for the unit to answer, so no request reached it.
  EXPECT_EQ(unit.PendingOutput(), 0u);
}

}  // namespace
}  // namespace orvel
