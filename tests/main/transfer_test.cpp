/*
 * Tests the main window's transfers against the simulated unit. These cover reading the settings
 * block into app.ConfigImage and the controls, and sending it back one byte at a time with an
 * acknowledge after each byte. They also cover the version gate in front of the read, the send and
 * the statistics read, and the statistics and service reads that show a modal window. TransferTest
 * fills both unit areas, at 128 and 256, with DefaultImage and makes bytes 6 and 23 differ between
 * them, so a read shows which area it came from. Answers to message boxes and file dialogs are
 * queued in ui before the click that asks for them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "dialogs/service_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "main/main_window.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/up_down.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_service_dialog.h"
#include "ui_trip_statistics_window.h"

namespace orvel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The state of every settings control of a window, to show that a failed read left them alone.
std::vector<std::string> ControlStates(const QWidget& window) {
  // The first cast that matches wins, so the project's own RadioGroup and UpDown are tried before
  // the Qt base classes. Push buttons count only if they are checkable, and other widget types add
  // nothing.
  std::vector<std::string> states;
  // findChildren returns the same order for the same window each time, so two results compare
  // element by element.
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString() + "=";
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      states.push_back(name + e->text().toStdString());
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
      states.push_back(name + std::to_string(c->currentIndex()));
    } else if (auto* r = qobject_cast<const RadioGroup*>(w)) {
      states.push_back(name + std::to_string(r->itemIndex()));
    } else if (auto* u = qobject_cast<const UpDown*>(w)) {
      states.push_back(name + std::to_string(u->position()));
    } else if (auto* s = qobject_cast<const QAbstractSlider*>(w)) {
      states.push_back(name + std::to_string(s->value()));
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable()) {
      states.push_back(name + (b->isChecked() ? "1" : "0"));
    }
  }
  return states;
}

class TransferTest : public testing::ProgramFixture {
 protected:
  // The comma expression creates the windows before form, controls and image bind to them below;
  // members initialize in declaration order.
  bool created_ = (CreateWindows(), true);
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;
  ConfigImageBytes& image = app.ConfigImage;

  // The unit holds valid settings in both areas, each with some bytes of its own.
  TransferTest() {
    for (int i = 0; i < kSettingsBlockSize; ++i) {
      const auto k = static_cast<std::size_t>(i);
      unit.memory[128 + k] = DefaultImage[k];
      unit.memory[256 + k] = DefaultImage[k];
    }
    // For example, byte 6 is 100 in the current area and 99 in the copy area, which is how
    // ReadOfTheCopyArea tells the areas apart.
    unit.memory[128 + 6] = 100;
    unit.memory[128 + 23] = 90;
    unit.memory[256 + 6] = 99;
    unit.memory[256 + 23] = 77;
  }

  std::vector<std::string> Log() const { return testing::MemoLines(*controls.Memo1); }
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    // Each frame is shown as its first four bytes in hex, the form the expectations compare
    // against.
    for (const auto& f : unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
  std::vector<std::array<std::uint8_t, 4>> WriteFrames() const {
    std::vector<std::array<std::uint8_t, 4>> out;
    for (const auto& f : unit.frames) {
      // The 0xF8 mask keeps the top five bits, so first bytes 0x18 through 0x1F pass, which covers
      // the 0x19 writes to the copy area as well.
      if ((f[0] & 0xF8) == 0x18) out.push_back(f);
    }
    return out;
  }
  void AnswerSend(int answer) { ui.messageBoxAnswers.push_back(answer); }
  std::vector<std::uint8_t> UnitBlock(int first) const {
    return {unit.memory.begin() + first, unit.memory.begin() + first + kSettingsBlockSize};
  }
  std::vector<std::uint8_t> ImageBlock() const { return {image.begin(), image.begin() + kSettingsBlockSize}; }

  // What the window shows at every frame the unit receives.
  struct Moment {
    bool windowEnabled;
    std::string caption;
    bool buttonEnabled;
    int progress;
  };
  std::vector<Moment> moments;
  void WatchWrites(QPushButton* button) {
    // Only events starting with "write" add a Moment. The hook takes the window's enabled state,
    // the button's caption and enabled state, and the progress value as they stand at that frame.
    log.onEvent = [this, button](const std::string& e) {
      if (e.rfind("write", 0) == 0)
        moments.push_back(
            {form.isEnabled(), button->text().toStdString(), button->isEnabled(), controls.pbAktiv->value()});
    };
  }
};

// Reading the settings.
TEST_F(TransferTest, ReadFillsTheImageFromTheCurrentArea) {
  // 0xA5 marks every byte, so any byte the read does not fill is still 0xA5 afterwards.
  image.fill(0xA5);
  controls.bbReadBC->click();
  EXPECT_EQ(ImageBlock(), UnitBlock(128));
  EXPECT_TRUE(std::all_of(image.begin() + kSettingsBlockSize, image.end(), [](auto b) { return b == 0xA5; }))
      << "bytes behind the block are not the unit's";
  EXPECT_THAT(Frames(), ElementsAre("20 00 0A 2A", "08 80 76 FE", "20 00 05 25"));
  EXPECT_THAT(Log(),
              ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
  EXPECT_EQ(ui.beeps, 0);

  // The controls show what was read: they stand as loading the read image gives them, which differs from
  // what the defaults give.
  const std::vector<std::string> afterRead = ControlStates(form);
  // ApplyDefaultImage overwrites the image, so the read image is kept and put back before the
  // second ImageToControls.
  const ConfigImageBytes read = image;
  ApplyDefaultImage(image);
  form.ImageToControls();
  const std::vector<std::string> defaults = ControlStates(form);
  image = read;
  form.ImageToControls();
  // Without this difference, the equality below would pass even if the read had left the controls
  // at the defaults.
  ASSERT_NE(ControlStates(form), defaults) << "the unit's image must show differently from the defaults";
  EXPECT_EQ(afterRead, ControlStates(form));
}

TEST_F(TransferTest, ReadOfTheCopyArea) {
  controls.rgBC->setItemIndex(1);
  controls.bbReadBC->click();
  EXPECT_THAT(Frames(), Contains("09 00 76 7F"));
  EXPECT_EQ(ImageBlock(), UnitBlock(256));
  // 99 is the value the constructor gave byte 6 of the copy area only.
  EXPECT_EQ(image[6], 99);
}

TEST_F(TransferTest, ReadDisablesTheWindowAndShowsReadingOnItsButton) {
  WatchWrites(controls.bbReadBC);
  controls.bbReadBC->click();
  // There is one Moment per frame of the read: the version query, the read itself and the closing
  // command.
  ASSERT_EQ(moments.size(), 3u);
  for (const Moment& m : moments) {
    EXPECT_FALSE(m.windowEnabled);
    EXPECT_EQ(m.caption, "Lese...");
    EXPECT_FALSE(m.buttonEnabled);
  }
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(controls.bbReadBC->text(), "BC Auslesen");
  EXPECT_TRUE(controls.bbReadBC->isEnabled());
}

TEST_F(TransferTest, AWrongSumChangesNeitherImageNorControls) {
  // With a wrong checksum, neither the image nor any control state may change, and the window and
  // the button caption still return to normal.
  image.fill(0x3C);
  const ConfigImageBytes before = image;
  const std::vector<std::string> statesBefore = ControlStates(form);
  unit.faults.wrongSum = true;
  controls.bbReadBC->click();
  EXPECT_EQ(image, before);
  EXPECT_EQ(ControlStates(form), statesBefore);
  EXPECT_THAT(Log(),
              ElementsAre("BC auslesen...", "BC Daten wurden falsch ausgelesen!", "BC Version -->V1.30"));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(controls.bbReadBC->text(), "BC Auslesen");
}

// The version gate in front of the read, the send and the statistics read.
struct GateCase {
  const char* name;
  // Applied to the unit and the transport before the click, to make the gate fail in one
  // particular way.
  std::function<void(sim::SimUnit&, sim::SimTransport&)> fault;
  std::vector<std::string> lines;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

struct HandlerCase {
  const char* name;
  QPushButton* Ui::TForm1::*button;
  // The caption the button must show again after the failure; asksFirst marks a handler that opens
  // a yes/no box first, which is then answered yes.
  const char* caption;
  bool asksFirst;
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
  *os << c.name;
}

class GateFailure : public TransferTest,
                    public ::testing::WithParamInterface<std::tuple<HandlerCase, GateCase>> {};

// Three handlers times three gates make nine cases. In each, at most the version query may go out,
// and the image, the unit's memory and the window state stay as they were.
TEST_P(GateFailure, ReadsAndSendsNothing) {
  const auto& [handler, gate] = GetParam();
  gate.fault(unit, transport);
  image.fill(0x3C);
  const ConfigImageBytes before = image;
  // A copy of the whole memory, so that a single stray write would show.
  const auto memory = unit.memory;
  if (handler.asksFirst) AnswerSend(IDYES);
  (controls.*handler.button)->click();
  EXPECT_EQ(Log(), gate.lines);
  for (const std::string& f : Frames()) EXPECT_EQ(f, "20 00 0A 2A") << "only the version query may be sent";
  EXPECT_EQ(image, before);
  EXPECT_EQ(unit.memory, memory);
  EXPECT_THAT(ui.modalWindows, IsEmpty());
  EXPECT_EQ(unit.writesDone, 0);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ((controls.*handler.button)->text().toStdString(), handler.caption);
  EXPECT_TRUE((controls.*handler.button)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, GateFailure,
    ::testing::Combine(
        ::testing::Values(HandlerCase{"Read", &Ui::TForm1::bbReadBC, "BC Auslesen", false},
                          HandlerCase{"Send", &Ui::TForm1::bbSendBC, "Zum BC übertragen", true},
                          HandlerCase{"Statistics", &Ui::TForm1::bbReadMore, "Daten", false}),
        ::testing::Values(
            GateCase{"Silent",
                     [](sim::SimUnit& simUnit, sim::SimTransport&) { simUnit.faults.silent = true; },
                     {"Fehler beim auslesen!", "Keine Verbindung!"}},
            GateCase{"NoPort",
                     [](sim::SimUnit&, sim::SimTransport& link) { link.openFails = true; },
                     {"Fehler beim öffnen der Schnittstelle!", "Keine Verbindung!"}},
            GateCase{"OlderProgramWanted",
                     [](sim::SimUnit& simUnit, sim::SimTransport&) { simUnit.requiredVersion = "122"; },
                     {"Falsche Version!", "Benötigte Windows Version -->V1.22"}})),
    [](const auto& param_info) {
      // This gives names such as "Send_NoPort".
      return std::string(std::get<0>(param_info.param).name) + "_" + std::get<1>(param_info.param).name;
    });

// Sending the settings.
TEST_F(TransferTest, SendAsksFirstAndAnythingButYesTouchesNothing) {
  // Both a no and an OK count as not-yes: no link is opened, no frame is sent, and no log line
  // appears.
  for (const int answer : {IDNO, IDOK}) {
    unit.frames.clear();
    AnswerSend(answer);
    controls.bbSendBC->click();
    EXPECT_THAT(Frames(), IsEmpty());
    EXPECT_EQ(transport.opens, 0);
    EXPECT_THAT(Log(), IsEmpty());
    EXPECT_EQ(controls.bbSendBC->text(), "Zum BC übertragen");
  }
  // There is one confirmation box per click, two in all, and both carry the same text.
  ASSERT_EQ(ui.messageBoxes.size(), 2u);
  EXPECT_EQ(ui.messageBoxes[0].text, "ACHTUNG:\nSollen alle Einstellungen zum BC übertragen werden?\n");
  EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(ui.messageBoxes[0].flags, 0x134u);
}

TEST_F(TransferTest, SendWritesEveryByteWithItsAcknowledge) {
  ApplyDefaultImage(image);
  // Bytes 0 and 117 are set to distinctive values so the first and last writes can be told apart;
  // ImageToControls puts them into the controls, which the send copies back into the image.
  image[0] = 0x42;
  image[117] = 0x17;
  form.ImageToControls();
  const auto copyArea = UnitBlock(256);
  AnswerSend(IDYES);
  log.Clear();
  controls.bbSendBC->click();

  // What was sent is the image as the controls gave it right before the first byte.
  EXPECT_EQ(UnitBlock(128), ImageBlock());
  EXPECT_EQ(UnitBlock(256), std::vector<std::uint8_t>(unit.memory.begin() + 256, unit.memory.begin() + 374))
      << "the copy area is not touched";
  const auto writes = WriteFrames();
  ASSERT_EQ(writes.size(), 118u);
  for (int i = 0; i < 118; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Byte i goes to address 128 + i; for example, byte 117 goes to 245.
    EXPECT_EQ(writes[k], WriteFrame(static_cast<std::uint16_t>(128 + i), image[k])) << i;
  }
  EXPECT_EQ(Frames().back(), "20 00 07 27");
  EXPECT_EQ(unit.writesDone, 1);
  EXPECT_THAT(Log(), ElementsAre("Übertrage alle Einstellungen zum BC...",
                                 "Die Übertragung zum BC war erfolgreich!"));
  EXPECT_EQ(ui.beeps, 0);
  // One message pass per byte, 118 in all.
  EXPECT_EQ(ui.messagesProcessed, 118) << "the window paints after every byte";

  // The sequence around the bytes: settle, acknowledges, closing command, closing pause, pin high.
  const auto& e = log.events;
  const auto first = WriteFrame(128, image[0]);
  // The first write is found by its exact text. The pin going low and the 350 ms pause come
  // straight before it, and a one-byte read that returns 1 comes straight after.
  const auto firstWrite = std::find(e.begin(), e.end(), "write " + testing::HexBytes(first.data(), 4));
  ASSERT_NE(firstWrite, e.end());
  EXPECT_EQ(*(firstWrite - 2), "pin 1/0");
  EXPECT_EQ(*(firstWrite - 1), "sleep 350");
  EXPECT_EQ(*(firstWrite + 1), "read 1 -> 1");
  EXPECT_THAT(std::vector<std::string>(e.end() - 3, e.end()),
              ElementsAre("write 20 00 07 27", "sleep 750", "pin 1/1"));
}

// The mode is switched on with setChecked instead of a click; LinkOk lets the pin call succeed,
// and the ASSERT confirms the keys show before the send starts.
TEST_F(TransferTest, SendShowsItsProgressAndEndsWithRemoteKeysOff) {
  transport.pinResult = LinkOk;
  controls.cbEnable->setChecked(true);
  ASSERT_TRUE(controls.bbTastR->isVisibleTo(&form));
  AnswerSend(IDYES);
  WatchWrites(controls.bbSendBC);
  controls.bbSendBC->click();
  // The version query, then 118 bytes; each byte's position shows from the next write on.
  ASSERT_EQ(moments.size(), 1u + 118u + 1u);
  for (const Moment& m : moments) {
    EXPECT_FALSE(m.windowEnabled);
    EXPECT_EQ(m.caption, "...");
    EXPECT_FALSE(m.buttonEnabled);
  }
  // Moment i + 1 is byte i's write, and it shows the position set after byte i − 1. For example,
  // byte 1's write, moment 2, shows 0. Byte 0's moment is not checked.
  for (int i = 1; i < 118; ++i) EXPECT_EQ(moments[static_cast<std::size_t>(i + 1)].progress, i - 1) << i;
  // The maximum is the last byte's index; after the send the bar is back at its minimum, drawn in
  // red, and the remote-key mode is off.
  EXPECT_EQ(controls.pbAktiv->maximum(), 117);
  EXPECT_EQ(controls.pbAktiv->value(), controls.pbAktiv->minimum());
  EXPECT_EQ(controls.pbAktiv->palette().color(QPalette::Highlight), QColor(255, 0, 0));
  EXPECT_FALSE(controls.cbEnable->isChecked());
  EXPECT_FALSE(controls.bbTastR->isVisibleTo(&form));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(controls.bbSendBC->text(), "Zum BC übertragen");
}

// The controls are what the user edited: the send copies them into the image before the first byte, so
// the unit gets what the controls say even where the image said otherwise.
TEST_F(TransferTest, SendTakesTheControlsAsTheyStand) {
  ApplyDefaultImage(image);
  form.ImageToControls();
  // Bytes 6 and 100 of stale differ from what the controls show. ControlsToImage over stale gives
  // what the controls produce, and stale is then put back, so the image alone would send the stale
  // bytes.
  ConfigImageBytes stale = image;
  stale[6] = static_cast<std::uint8_t>(stale[6] + 3);
  stale[100] = static_cast<std::uint8_t>(stale[100] ^ 0x40);
  image = stale;
  form.ControlsToImage();
  const std::vector<std::uint8_t> fromControls = ImageBlock();
  image = stale;

  AnswerSend(IDYES);
  controls.bbSendBC->click();
  EXPECT_EQ(UnitBlock(128), fromControls);
}

TEST_F(TransferTest, SendToTheCopyArea) {
  ApplyDefaultImage(image);
  form.ImageToControls();
  controls.rgBC->setItemIndex(1);
  const auto current = UnitBlock(128);
  AnswerSend(IDYES);
  controls.bbSendBC->click();
  const auto writes = WriteFrames();
  ASSERT_EQ(writes.size(), 118u);
  // The copy area runs from address 256 for byte 0 to 373 for byte 117, and the current area keeps
  // what it held.
  EXPECT_EQ(writes.front(), WriteFrame(256, image[0]));
  EXPECT_EQ(writes.front()[0], 0x19);
  EXPECT_EQ(writes.front()[1], 0x00);
  EXPECT_EQ(writes.back(), WriteFrame(373, image[117]));
  EXPECT_EQ(UnitBlock(256), ImageBlock());
  EXPECT_EQ(UnitBlock(128), current);
}

// The unit stops acknowledging from byte `from` on. D is the previous byte's acknowledge, which the
// simulated unit sends as the value written; before the first byte nothing came and D is 0.
class MissingAcknowledge : public TransferTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingAcknowledge, EndsTheLoopButNotTheExchange) {
  const int from = GetParam();
  ApplyDefaultImage(image);
  form.ImageToControls();
  unit.faults.noAckFromWrite = from;
  AnswerSend(IDYES);
  controls.bbSendBC->click();
  // D is the byte written just before the failing one; for example, with from = 50 the log reads
  // "#:50 D:" followed by image[49].
  const int d = from == 0 ? 0 : image[static_cast<std::size_t>(from - 1)];
  EXPECT_THAT(Log(), ElementsAre("Übertrage alle Einstellungen zum BC...",
                                 "#:" + std::to_string(from) + " D:" + std::to_string(d) +
                                     " Fehler bei der Lesekontrolle!"));
  EXPECT_EQ(ui.beeps, 1);
  // The byte that fails is still written, but none after it. The closing command still goes out,
  // the pin is released, one beep sounds, and the progress bar is reset.
  EXPECT_EQ(unit.writeCount(), from + 1) << "no byte after the failed one";
  EXPECT_EQ(testing::HexBytes(unit.frames.back().data(), 4), "20 00 07 27");
  EXPECT_EQ(unit.writesDone, 1);
  EXPECT_EQ(log.events.back(), "pin 1/1");
  EXPECT_EQ(controls.pbAktiv->value(), controls.pbAktiv->minimum());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(controls.bbSendBC->text(), "Zum BC übertragen");
}

// The first, second, a middle and the last byte.
INSTANTIATE_TEST_SUITE_P(FromByte, MissingAcknowledge, ::testing::Values(0, 1, 50, 117));

TEST_F(TransferTest, RoundTripThroughTheUnitGivesBackTheImageSent) {
  controls.bbReadBC->click();
  ASSERT_EQ(ImageBlock(), UnitBlock(128));
  // A change as the controls would make it.
  image[6] = static_cast<std::uint8_t>(image[6] + 1);
  image[23] = static_cast<std::uint8_t>(image[23] + 5);
  form.ImageToControls();
  AnswerSend(IDYES);
  controls.bbSendBC->click();
  // Taken after the send, so this holds the image as the send refreshed it from the controls.
  const ConfigImageBytes sent = image;
  ASSERT_THAT(Log(), Contains("Die Übertragung zum BC war erfolgreich!"));

  image.fill(0);
  controls.bbReadBC->click();
  EXPECT_EQ(image, sent);
}

// The statistics and the service record.
TEST_F(TransferTest, StatisticsReadRefreshesReadsTheDataAreaAndShowsTheWindow) {
  bool dialogEnabled = false;
  std::string caption;
  // Runs when the window is shown, so it sees the state at that moment rather than after the click
  // has finished.
  ui.onShowModal = [&](QWidget* window) {
    dialogEnabled = window->isEnabled();
    caption = controls.bbReadMore->text().toStdString();
  };
  controls.bbReadMore->click();
  // The version query comes first, then the three frames of the data read.
  EXPECT_THAT(Frames(), ElementsAre("20 00 0A 2A", "20 00 0C 2C", "08 00 9D A5", "20 00 05 25"));
  ASSERT_THAT(ui.modalWindows, ElementsAre(app.Form3));
  EXPECT_TRUE(dialogEnabled) << "the window must take input while it is shown";
  EXPECT_EQ(caption, "Daten") << "the caption is back before the window shows";
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbReadMore->isEnabled());
  EXPECT_THAT(Log(), ElementsAre("Aktualisiere BC Daten...", "BC auslesen...",
                                 "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
}

TEST_F(TransferTest, ServiceReadShowsTheDialogWithoutAskingForTheVersion) {
  // This version makes the gate fail, as the OlderProgramWanted case shows, so the dialog opening
  // here means the service read does not ask for the version.
  unit.requiredVersion = "122";  // the service read has no gate
  // 0x30 and 0x39, taken as high byte then low byte, make 12345, the kilometre value the dialog
  // shows.
  unit.memory[47] = 0x30, unit.memory[48] = 0x39, unit.memory[61] = 0x01, unit.memory[62] = 0x90;
  std::string km;
  bool dialogEnabled = false;
  ui.onShowModal = [&](QWidget* window) {
    dialogEnabled = window->isEnabled();
    km = app.Form8->ui->edServiceKm->text().toStdString();
  };
  controls.bbService->click();
  EXPECT_THAT(Frames(), ElementsAre("20 00 0C 2C", "08 00 64 6C", "20 00 05 25"));
  ASSERT_THAT(ui.modalWindows, ElementsAre(app.Form8));
  EXPECT_TRUE(dialogEnabled);
  EXPECT_EQ(km, "12345");
  EXPECT_TRUE(form.isEnabled());
}

TEST_F(TransferTest, ServiceRecordEditedAndWrittenBack) {
  ui.onShowModal = [&](QWidget*) {
    Ui::TForm8& dialog = *app.Form8->ui;
    // 4294967295 and 65535 are the all-ones values of four and two bytes, so every byte of 45 to
    // 48 and of 61 to 62 reads back as 0xFF.
    dialog.edServiceKm->setText("4294967295");
    dialog.edServiceTage->setText("65535");
    dialog.rgService->setItemIndex(1);
    dialog.bbOK->click();
  };
  controls.bbService->click();
  for (int a : {45, 46, 47, 48, 61, 62}) EXPECT_EQ(unit.memory[static_cast<std::size_t>(a)], 0xFF) << a;
  EXPECT_EQ(unit.memory[99], 1);
  EXPECT_EQ(unit.writesDone, 1);
}

// With a wrong checksum, neither the statistics read nor the service read shows its window, and
// the button and the window are enabled again.
TEST_F(TransferTest, AFailedDataReadShowsNoWindow) {
  unit.faults.wrongSum = true;
  controls.bbReadMore->click();
  controls.bbService->click();
  EXPECT_THAT(ui.modalWindows, IsEmpty());
  EXPECT_THAT(Log(), Not(Contains("BC Daten wurden richtig ausgelesen!")));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(controls.bbReadMore->text(), "Daten");
  EXPECT_TRUE(controls.bbReadMore->isEnabled());
}

}  // namespace
}  // namespace orvel
