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
#include "support/program_harness.h"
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
  std::vector<std::string> states;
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

class TransferTest : public ::testing::Test {
 protected:
  testing::ProgramHarness h;
  TForm1& form = *h.app.Form1;
  Ui::TForm1& ui = *form.ui;
  ConfigImageBytes& image = h.app.ConfigImage;

  // The unit holds valid settings in both areas, each with some bytes of its own.
  TransferTest() {
    for (int i = 0; i < kSettingsBlockSize; ++i) {
      const auto k = static_cast<std::size_t>(i);
      h.unit.memory[128 + k] = DefaultImage[k];
      h.unit.memory[256 + k] = DefaultImage[k];
    }
    h.unit.memory[128 + 6] = 100;
    h.unit.memory[128 + 23] = 90;
    h.unit.memory[256 + 6] = 99;
    h.unit.memory[256 + 23] = 77;
  }

  std::vector<std::string> Log() const { return testing::MemoLines(*ui.Memo1); }
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    for (const auto& f : h.unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
  std::vector<std::array<std::uint8_t, 4>> WriteFrames() const {
    std::vector<std::array<std::uint8_t, 4>> out;
    for (const auto& f : h.unit.frames) {
      if ((f[0] & 0xF8) == 0x18) out.push_back(f);
    }
    return out;
  }
  void AnswerSend(int answer) { h.ui.messageBoxAnswers.push_back(answer); }
  std::vector<std::uint8_t> UnitBlock(int first) const {
    return {h.unit.memory.begin() + first, h.unit.memory.begin() + first + kSettingsBlockSize};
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
    h.log.onEvent = [this, button](const std::string& e) {
      if (e.rfind("write", 0) == 0)
        moments.push_back(
            {form.isEnabled(), button->text().toStdString(), button->isEnabled(), ui.pbAktiv->value()});
    };
  }
};

// Reading the settings.
TEST_F(TransferTest, ReadFillsTheImageFromTheCurrentArea) {
  image.fill(0xA5);
  ui.bbReadBC->click();
  EXPECT_EQ(ImageBlock(), UnitBlock(128));
  EXPECT_TRUE(std::all_of(image.begin() + kSettingsBlockSize, image.end(), [](auto b) { return b == 0xA5; }))
      << "bytes behind the block are not the unit's";
  EXPECT_THAT(Frames(), ElementsAre("20 00 0A 2A", "08 80 76 FE", "20 00 05 25"));
  EXPECT_THAT(Log(),
              ElementsAre("BC auslesen...", "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
  EXPECT_EQ(h.ui.beeps, 0);

  // The controls show what was read: they stand as loading the read image gives them, which differs from
  // what the defaults give.
  const std::vector<std::string> afterRead = ControlStates(form);
  const ConfigImageBytes read = image;
  ApplyDefaultImage(image);
  form.ImageToControls();
  const std::vector<std::string> defaults = ControlStates(form);
  image = read;
  form.ImageToControls();
  ASSERT_NE(ControlStates(form), defaults) << "the unit's image must show differently from the defaults";
  EXPECT_EQ(afterRead, ControlStates(form));
}

TEST_F(TransferTest, ReadOfTheCopyArea) {
  ui.rgBC->setItemIndex(1);
  ui.bbReadBC->click();
  EXPECT_THAT(Frames(), Contains("09 00 76 7F"));
  EXPECT_EQ(ImageBlock(), UnitBlock(256));
  EXPECT_EQ(image[6], 99);
}

TEST_F(TransferTest, ReadDisablesTheWindowAndShowsReadingOnItsButton) {
  WatchWrites(ui.bbReadBC);
  ui.bbReadBC->click();
  ASSERT_EQ(moments.size(), 3u);
  for (const Moment& m : moments) {
    EXPECT_FALSE(m.windowEnabled);
    EXPECT_EQ(m.caption, "Lese...");
    EXPECT_FALSE(m.buttonEnabled);
  }
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(ui.bbReadBC->text(), "BC Auslesen");
  EXPECT_TRUE(ui.bbReadBC->isEnabled());
}

TEST_F(TransferTest, AWrongSumChangesNeitherImageNorControls) {
  image.fill(0x3C);
  const ConfigImageBytes before = image;
  const std::vector<std::string> controls = ControlStates(form);
  h.unit.faults.wrongSum = true;
  ui.bbReadBC->click();
  EXPECT_EQ(image, before);
  EXPECT_EQ(ControlStates(form), controls);
  EXPECT_THAT(Log(),
              ElementsAre("BC auslesen...", "BC Daten wurden falsch ausgelesen!", "BC Version -->V1.30"));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(ui.bbReadBC->text(), "BC Auslesen");
}

// The version gate in front of the read, the send and the statistics read.
struct GateCase {
  const char* name;
  std::function<void(testing::ProgramHarness&)> fault;
  std::vector<std::string> lines;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

struct HandlerCase {
  const char* name;
  QPushButton* Ui::TForm1::*button;
  const char* caption;
  bool asksFirst;
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
  *os << c.name;
}

class GateFailure : public TransferTest,
                    public ::testing::WithParamInterface<std::tuple<HandlerCase, GateCase>> {};

TEST_P(GateFailure, ReadsAndSendsNothing) {
  const auto& [handler, gate] = GetParam();
  gate.fault(h);
  image.fill(0x3C);
  const ConfigImageBytes before = image;
  const auto memory = h.unit.memory;
  if (handler.asksFirst) AnswerSend(IDYES);
  (ui.*handler.button)->click();
  EXPECT_EQ(Log(), gate.lines);
  for (const std::string& f : Frames()) EXPECT_EQ(f, "20 00 0A 2A") << "only the version query may be sent";
  EXPECT_EQ(image, before);
  EXPECT_EQ(h.unit.memory, memory);
  EXPECT_THAT(h.ui.modalWindows, IsEmpty());
  EXPECT_EQ(h.unit.writesDone, 0);
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ((ui.*handler.button)->text().toStdString(), handler.caption);
  EXPECT_TRUE((ui.*handler.button)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, GateFailure,
    ::testing::Combine(
        ::testing::Values(HandlerCase{"Read", &Ui::TForm1::bbReadBC, "BC Auslesen", false},
                          HandlerCase{"Send", &Ui::TForm1::bbSendBC, "Zum BC übertragen", true},
                          HandlerCase{"Statistics", &Ui::TForm1::bbReadMore, "Daten", false}),
        ::testing::Values(GateCase{"Silent",
                                   [](testing::ProgramHarness& p) { p.unit.faults.silent = true; },
                                   {"Fehler beim auslesen!", "Keine Verbindung!"}},
                          GateCase{"NoPort",
                                   [](testing::ProgramHarness& p) { p.transport.openFails = true; },
                                   {"Fehler beim öffnen der Schnittstelle!", "Keine Verbindung!"}},
                          GateCase{"OlderProgramWanted",
                                   [](testing::ProgramHarness& p) { p.unit.requiredVersion = "122"; },
                                   {"Falsche Version!", "Benötigte Windows Version -->V1.22"}})),
    [](const auto& param_info) {
      return std::string(std::get<0>(param_info.param).name) + "_" + std::get<1>(param_info.param).name;
    });

// Sending the settings.
TEST_F(TransferTest, SendAsksFirstAndAnythingButYesTouchesNothing) {
  for (const int answer : {IDNO, IDOK}) {
    h.unit.frames.clear();
    AnswerSend(answer);
    ui.bbSendBC->click();
    EXPECT_THAT(Frames(), IsEmpty());
    EXPECT_EQ(h.transport.opens, 0);
    EXPECT_THAT(Log(), IsEmpty());
    EXPECT_EQ(ui.bbSendBC->text(), "Zum BC übertragen");
  }
  ASSERT_EQ(h.ui.messageBoxes.size(), 2u);
  EXPECT_EQ(h.ui.messageBoxes[0].text, "ACHTUNG:\nSollen alle Einstellungen zum BC übertragen werden?\n");
  EXPECT_EQ(h.ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(h.ui.messageBoxes[0].flags, 0x134u);
}

TEST_F(TransferTest, SendWritesEveryByteWithItsAcknowledge) {
  ApplyDefaultImage(image);
  image[0] = 0x42;
  image[117] = 0x17;
  form.ImageToControls();
  const auto copyArea = UnitBlock(256);
  AnswerSend(IDYES);
  h.log.Clear();
  ui.bbSendBC->click();

  // What was sent is the image as the controls gave it right before the first byte.
  EXPECT_EQ(UnitBlock(128), ImageBlock());
  EXPECT_EQ(UnitBlock(256),
            std::vector<std::uint8_t>(h.unit.memory.begin() + 256, h.unit.memory.begin() + 374))
      << "the copy area is not touched";
  const auto writes = WriteFrames();
  ASSERT_EQ(writes.size(), 118u);
  for (int i = 0; i < 118; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(writes[k], WriteFrame(static_cast<std::uint16_t>(128 + i), image[k])) << i;
  }
  EXPECT_EQ(Frames().back(), "20 00 07 27");
  EXPECT_EQ(h.unit.writesDone, 1);
  EXPECT_THAT(Log(), ElementsAre("Übertrage alle Einstellungen zum BC...",
                                 "Die Übertragung zum BC war erfolgreich!"));
  EXPECT_EQ(h.ui.beeps, 0);
  EXPECT_EQ(h.ui.messagesProcessed, 118) << "the window paints after every byte";

  // The sequence around the bytes: settle, acknowledges, closing command, closing pause, pin high.
  const auto& e = h.log.events;
  const auto first = WriteFrame(128, image[0]);
  const auto firstWrite = std::find(e.begin(), e.end(), "write " + testing::HexBytes(first.data(), 4));
  ASSERT_NE(firstWrite, e.end());
  EXPECT_EQ(*(firstWrite - 2), "pin 1/0");
  EXPECT_EQ(*(firstWrite - 1), "sleep 350");
  EXPECT_EQ(*(firstWrite + 1), "read 1 -> 1");
  EXPECT_THAT(std::vector<std::string>(e.end() - 3, e.end()),
              ElementsAre("write 20 00 07 27", "sleep 750", "pin 1/1"));
}

TEST_F(TransferTest, SendShowsItsProgressAndEndsWithRemoteKeysOff) {
  ui.cbEnable->setChecked(true);
  ui.bbTastR->show();
  AnswerSend(IDYES);
  WatchWrites(ui.bbSendBC);
  ui.bbSendBC->click();
  // The version query, then 118 bytes; each byte's position shows from the next write on.
  ASSERT_EQ(moments.size(), 1u + 118u + 1u);
  for (const Moment& m : moments) {
    EXPECT_FALSE(m.windowEnabled);
    EXPECT_EQ(m.caption, "...");
    EXPECT_FALSE(m.buttonEnabled);
  }
  for (int i = 1; i < 118; ++i) EXPECT_EQ(moments[static_cast<std::size_t>(i + 1)].progress, i - 1) << i;
  EXPECT_EQ(ui.pbAktiv->maximum(), 117);
  EXPECT_EQ(ui.pbAktiv->value(), ui.pbAktiv->minimum());
  EXPECT_EQ(ui.pbAktiv->palette().color(QPalette::Highlight), QColor(255, 0, 0));
  EXPECT_FALSE(ui.cbEnable->isChecked());
  EXPECT_FALSE(ui.bbTastR->isVisibleTo(&form));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(ui.bbSendBC->text(), "Zum BC übertragen");
}

// The controls are what the user edited: the send copies them into the image before the first byte, so
// the unit gets what the controls say even where the image said otherwise.
TEST_F(TransferTest, SendTakesTheControlsAsTheyStand) {
  ApplyDefaultImage(image);
  form.ImageToControls();
  ConfigImageBytes stale = image;
  stale[6] = static_cast<std::uint8_t>(stale[6] + 3);
  stale[100] = static_cast<std::uint8_t>(stale[100] ^ 0x40);
  image = stale;
  form.ControlsToImage();
  const std::vector<std::uint8_t> fromControls = ImageBlock();
  image = stale;

  AnswerSend(IDYES);
  ui.bbSendBC->click();
  EXPECT_EQ(UnitBlock(128), fromControls);
}

TEST_F(TransferTest, SendToTheCopyArea) {
  ApplyDefaultImage(image);
  form.ImageToControls();
  ui.rgBC->setItemIndex(1);
  const auto current = UnitBlock(128);
  AnswerSend(IDYES);
  ui.bbSendBC->click();
  const auto writes = WriteFrames();
  ASSERT_EQ(writes.size(), 118u);
  EXPECT_EQ(writes.front(), WriteFrame(256, image[0]));
  EXPECT_EQ(writes.front()[0], 0x19);
  EXPECT_EQ(writes.front()[1], 0x00);
  EXPECT_EQ(writes.back(), WriteFrame(373, image[117]));
  EXPECT_EQ(UnitBlock(256), ImageBlock());
  EXPECT_EQ(UnitBlock(128), current);
}

TEST_F(TransferTest, AMissingAcknowledgeEndsTheLoopButNotTheExchange) {
  const struct {
    int from;
    std::function<std::string(const ConfigImageBytes&)> line;
  } cases[] = {
      // D is the previous byte's acknowledge; the simulated unit echoes the value.
      {50,
       [](const ConfigImageBytes& img) {
         return "#:50 D:" + std::to_string(img[49]) + " Fehler bei der Lesekontrolle!";
       }},
      {0, [](const ConfigImageBytes&) { return std::string("#:0 D:0 Fehler bei der Lesekontrolle!"); }},
  };
  for (const auto& c : cases) {
    testing::ProgramHarness p;
    Ui::TForm1& u = *p.app.Form1->ui;
    ApplyDefaultImage(p.app.ConfigImage);
    p.app.Form1->ImageToControls();
    p.unit.faults.noAckFromWrite = c.from;
    p.ui.messageBoxAnswers.push_back(IDYES);
    u.bbSendBC->click();
    EXPECT_THAT(testing::MemoLines(*u.Memo1),
                ElementsAre("Übertrage alle Einstellungen zum BC...", c.line(p.app.ConfigImage)))
        << c.from;
    EXPECT_EQ(p.ui.beeps, 1);
    EXPECT_EQ(p.unit.writeCount(), c.from + 1) << "no byte after the failed one";
    EXPECT_EQ(testing::HexBytes(p.unit.frames.back().data(), 4), "20 00 07 27");
    EXPECT_EQ(p.unit.writesDone, 1);
    EXPECT_EQ(p.log.events.back(), "pin 1/1");
    EXPECT_EQ(u.pbAktiv->value(), u.pbAktiv->minimum());
    EXPECT_TRUE(p.app.Form1->isEnabled());
    EXPECT_EQ(u.bbSendBC->text(), "Zum BC übertragen");
  }
}

TEST_F(TransferTest, RoundTripThroughTheUnitGivesBackTheImageSent) {
  ui.bbReadBC->click();
  ASSERT_EQ(ImageBlock(), UnitBlock(128));
  // A change as the controls would make it.
  image[6] = static_cast<std::uint8_t>(image[6] + 1);
  image[23] = static_cast<std::uint8_t>(image[23] + 5);
  form.ImageToControls();
  AnswerSend(IDYES);
  ui.bbSendBC->click();
  const ConfigImageBytes sent = image;
  ASSERT_THAT(Log(), Contains("Die Übertragung zum BC war erfolgreich!"));

  image.fill(0);
  ui.bbReadBC->click();
  EXPECT_EQ(image, sent);
}

// The statistics and the service record.
TEST_F(TransferTest, StatisticsReadRefreshesReadsTheDataAreaAndShowsTheWindow) {
  bool dialogEnabled = false;
  std::string caption;
  h.ui.onShowModal = [&](QWidget* window) {
    dialogEnabled = window->isEnabled();
    caption = ui.bbReadMore->text().toStdString();
  };
  ui.bbReadMore->click();
  EXPECT_THAT(Frames(), ElementsAre("20 00 0A 2A", "20 00 0C 2C", "08 00 9D A5", "20 00 05 25"));
  ASSERT_THAT(h.ui.modalWindows, ElementsAre(h.app.Form3));
  EXPECT_TRUE(dialogEnabled) << "the window must take input while it is shown";
  EXPECT_EQ(caption, "Daten") << "the caption is back before the window shows";
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(ui.bbReadMore->isEnabled());
  EXPECT_THAT(Log(), ElementsAre("Aktualisiere BC Daten...", "BC auslesen...",
                                 "BC Daten wurden richtig ausgelesen!", "BC Version -->V1.30"));
}

TEST_F(TransferTest, ServiceReadShowsTheDialogWithoutAskingForTheVersion) {
  h.unit.requiredVersion = "122";  // the service read has no gate
  h.unit.memory[47] = 0x30, h.unit.memory[48] = 0x39, h.unit.memory[61] = 0x01, h.unit.memory[62] = 0x90;
  std::string km;
  bool dialogEnabled = false;
  h.ui.onShowModal = [&](QWidget* window) {
    dialogEnabled = window->isEnabled();
    km = h.app.Form8->ui->edServiceKm->text().toStdString();
  };
  ui.bbService->click();
  EXPECT_THAT(Frames(), ElementsAre("20 00 0C 2C", "08 00 64 6C", "20 00 05 25"));
  ASSERT_THAT(h.ui.modalWindows, ElementsAre(h.app.Form8));
  EXPECT_TRUE(dialogEnabled);
  EXPECT_EQ(km, "12345");
  EXPECT_TRUE(form.isEnabled());
}

TEST_F(TransferTest, ServiceRecordEditedAndWrittenBack) {
  h.ui.onShowModal = [&](QWidget*) {
    Ui::TForm8& dialog = *h.app.Form8->ui;
    dialog.edServiceKm->setText("4294967295");
    dialog.edServiceTage->setText("65535");
    dialog.rgService->setItemIndex(1);
    dialog.bbOK->click();
  };
  ui.bbService->click();
  for (int a : {45, 46, 47, 48, 61, 62}) EXPECT_EQ(h.unit.memory[static_cast<std::size_t>(a)], 0xFF) << a;
  EXPECT_EQ(h.unit.memory[99], 1);
  EXPECT_EQ(h.unit.writesDone, 1);
}

TEST_F(TransferTest, AFailedDataReadShowsNoWindow) {
  h.unit.faults.wrongSum = true;
  ui.bbReadMore->click();
  ui.bbService->click();
  EXPECT_THAT(h.ui.modalWindows, IsEmpty());
  EXPECT_THAT(Log(), Not(Contains("BC Daten wurden richtig ausgelesen!")));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(ui.bbReadMore->text(), "Daten");
  EXPECT_TRUE(ui.bbReadMore->isEnabled());
}

}  // namespace
}  // namespace orvel
