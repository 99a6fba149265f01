/*
 * Exercises the service dialog TForm8, which shows the last service record held in the link's
 * receive buffer and sends an edited record to the unit. On show it decodes the distance from
 * bytes 45 to 48 and the days from bytes 61 and 62, each most significant byte first, and the kind
 * from byte 99, where any non-zero value means a large service. Confirming checks both edits,
 * stores the values in the buffer, writes the seven bytes one frame each followed by a closing
 * frame, and closes the dialog. A bad entry instead raises one message box and nothing is stored
 * or sent. The fixture's fake unit, transport, log and ui record frames, acknowledges, pin calls,
 * beeps and boxes.
 */
#include "dialogs/service_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_service_dialog.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The example record: 12345 km, 400 days, a small service.
void PutExampleRecord(std::array<std::uint8_t, 256>& b) {
  // 12345 is 0x00003039, stored most significant byte first in bytes 45 to 48.
  b[45] = 0x00, b[46] = 0x00, b[47] = 0x30, b[48] = 0x39;
  // 400 is 0x0190.
  b[61] = 0x01, b[62] = 0x90;
  // Zero selects the small service.
  b[99] = 0x00;
}

class ServiceDialogTest : public testing::ProgramFixture {
 protected:
  // Runs CreateWindows before the reference members below bind to app.Form8 and its controls,
  // since members initialise in declaration order.
  bool created_ = (CreateWindows(), true);
  TForm8& form = *app.Form8;
  Ui::TForm8& controls = *form.ui;
  // Shared with the dialog, which reads the record from here on show and stores the sent values
  // here.
  std::array<std::uint8_t, 256>& buffer = app.link.ReceiveBuffer;

  // The constructor body runs after member initialisation, so the windows exist when each test
  // starts from the example record.
  ServiceDialogTest() { PutExampleRecord(buffer); }

  // Shows the dialog modally and lets act do what the user does meanwhile.
  void WithDialog(const std::function<void()>& act) { WithModal(&form, act); }
  // Shows the dialog, sets the edits and the kind, and clicks "Übertrage zum BC".
  void Send(const QString& km, const QString& days, int kind) {
    WithDialog([&] {
      controls.edServiceKm->setText(km);
      controls.edServiceTage->setText(days);
      controls.rgService->setItemIndex(kind);
      controls.bbOK->click();
    });
  }
  // Hex text of the first four bytes of each recorded frame in send order; for a byte write these
  // are the command, address, value and sum.
  std::vector<std::string> Frames() const {
    std::vector<std::string> out;
    for (const auto& f : unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
};

TEST_F(ServiceDialogTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TForm8", "windowTitle", "Service"},
                                 {"TForm8", "toolTip", "gespeicherte Daten der letzten Servicerueckstellung"},
                                 {"GroupBox1", "title", "Letzter Service bei"},
                                 {"edServiceKm", "toolTip", "Letzter Service bei...(km)"},
                                 {"edServiceKm", "text", ""},
                                 {"Label1", "text", "[km]"},
                                 {"GroupBox2", "title", "Letzter Service vor"},
                                 {"edServiceTage", "toolTip", "Letzter Service seit (Tagen)"},
                                 {"edServiceTage", "text", ""},
                                 {"Label2", "text", "[Tage(en)]"},
                                 {"rgService", "title", "Letzter Serivce war"},
                                 {"rgService", "toolTip", "Letzter Service"},
                                 {"bbOK", "text", "Übertrage zum BC"},
                                 {"bbOK", "toolTip", "Beenden und Werte übertragen"},
                                 {"bbAbbruch", "text", "Abbruch"},
                                 {"bbAbbruch", "toolTip", "Dialog schliessen"},
                             });
  EXPECT_EQ(controls.rgService->items(), QStringList({"kleiner Service", "großer Service"}));
  EXPECT_EQ(controls.rgService->itemIndex(), 0);
  EXPECT_TRUE(controls.bbAbbruch->isDefault());
  EXPECT_FALSE(controls.bbOK->isDefault());
  // Neither flag is set, so the title bar offers no close button or system menu.
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint) << "no buttons in the title bar";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(ServiceDialogTest, ShowDecodesTheExampleRecord) {
  WithDialog([&] {
    EXPECT_EQ(controls.edServiceKm->text(), "12345");
    EXPECT_EQ(controls.edServiceTage->text(), "400");
    EXPECT_EQ(controls.rgService->itemIndex(), 0);
    EXPECT_EQ(controls.rgService->items().at(controls.rgService->itemIndex()), "kleiner Service");
  });
  // The decoded values stay in ServiceKm and ServiceDays after the dialog closes.
  EXPECT_EQ(form.ServiceKm, 12345u);
  EXPECT_EQ(form.ServiceDays, 400);
}

TEST_F(ServiceDialogTest, ShowDecodesTheFullRangesAndAnyNonZeroKindAsLarge) {
  // fill goes into all six number bytes: 0xFF gives the top of both ranges, 0x80 gives 0x80808080
  // = 2155905152 and 0x8080 = 32896.
  const struct {
    std::uint8_t fill;
    std::uint8_t kind;
    const char* km;
    const char* days;
    int index;
  } cases[] = {
      {0xFF, 2, "4294967295", "65535", 1},
      {0x80, 255, "2155905152", "32896", 1},
      {0x00, 1, "0", "0", 1},
      {0x00, 0, "0", "0", 0},
  };
  for (const auto& c : cases) {
    std::fill(buffer.begin() + 45, buffer.begin() + 49, c.fill);
    std::fill(buffer.begin() + 61, buffer.begin() + 63, c.fill);
    // Kinds 2 and 255 still select the large service, since any non-zero kind does.
    buffer[99] = c.kind;
    WithDialog([&] {
      EXPECT_EQ(controls.edServiceKm->text(), c.km);
      EXPECT_EQ(controls.edServiceTage->text(), c.days);
      EXPECT_EQ(controls.rgService->itemIndex(), c.index) << int{c.kind};
    });
  }
}

TEST_F(ServiceDialogTest, EditsTakeDigitsOnly) {
  WithDialog([&] {
    for (QLineEdit* edit : {controls.edServiceKm, controls.edServiceTage}) {
      ASSERT_NE(edit->validator(), nullptr);
      // A letter, a sign, a leading blank and a decimal point are each rejected while typing,
      // before any check on OK.
      for (QString typed : {QString("12a"), QString("-1"), QString(" 1"), QString("1.5")}) {
        int pos = 0;
        EXPECT_EQ(edit->validator()->validate(typed, pos), QValidator::Invalid) << typed.toStdString();
      }
      QString digits("0123456789");
      int pos = 0;
      EXPECT_EQ(edit->validator()->validate(digits, pos), QValidator::Acceptable);
    }
  });
}

TEST_F(ServiceDialogTest, SendingWritesTheSevenBytesInAddressOrderThenWritesDone) {
  Send("12345", "400", 1);
  // Each frame is 18, the address, the value and the low byte of the sum of those three: 0x18 +
  // 0x2D + 0x00 = 0x45, 0x18 + 0x63 + 0x01 = 0x7C; the closing frame 20 00 07 27 follows the same
  // sum rule and counts as one writesDone.
  EXPECT_THAT(Frames(), ElementsAre("18 2D 00 45", "18 2E 00 46", "18 2F 30 77", "18 30 39 81", "18 3D 01 56",
                                    "18 3E 90 E6", "18 63 01 7C", "20 00 07 27"));
  EXPECT_EQ(unit.writesDone, 1);
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_FALSE(form.isVisible()) << "the dialog closes after the send";
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbOK->isEnabled());
  // Kind 1 was stored in byte 99 before the send, and the unit holds the same bytes.
  EXPECT_EQ(buffer[99], 1) << "the buffer holds what was written";
  EXPECT_EQ(unit.memory[99], 1);
  EXPECT_EQ(unit.memory[48], 0x39);
  EXPECT_EQ(unit.memory[62], 0x90);
}

TEST_F(ServiceDialogTest, SendingRunsTheExchangeSequence) {
  // The remote-key mode is on (an adapter that drives its pin); it opened the link.
  transport.pinResult = LinkOk;
  QCheckBox* enable = app.Form1->ui->cbEnable;
  QPushButton* keyLeft = app.Form1->ui->bbTastL;
  enable->setChecked(true);
  ASSERT_TRUE(keyLeft->isVisibleTo(app.Form1));
  log.Clear();
  Send("12345", "400", 0);
  // No open event: the remote-key mode already opened the link, so the exchange starts by driving
  // the pin and waiting 350 ms.
  std::vector<std::string> expected{"pin 1/0", "sleep 350"};
  // Each byte write waits for a one-byte acknowledge; the closing frame gets none.
  for (const char* frame : {"18 2D 00 45", "18 2E 00 46", "18 2F 30 77", "18 30 39 81", "18 3D 01 56",
                            "18 3E 90 E6", "18 63 00 7B"}) {
    expected.push_back(std::string("write ") + frame);
    expected.push_back("read 1 -> 1");
  }
  // The last pin call is the mode's own, as the transfer switches it off.
  for (const char* tail : {"write 20 00 07 27", "sleep 300", "pin 1/1", "pin 1/1"}) expected.push_back(tail);
  std::vector<std::string> seen;
  for (const std::string& e : log.events) {
    // Events starting with modal come from showing the dialog and are left out of the comparison.
    if (e.rfind("modal", 0) != 0) seen.push_back(e);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(enable->isChecked()) << "the transfer switches the remote keys off";
  EXPECT_FALSE(keyLeft->isVisibleTo(app.Form1));
}

TEST_F(ServiceDialogTest, AMissingAcknowledgeBeepsOnceAndTheRestIsSent) {
  // Only the write to address 46 goes unacknowledged, giving one beep while the remaining frames
  // and the closing frame still go out.
  unit.faults.noAckAtAddress = 46;
  Send("12345", "400", 1);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(unit.frames.size(), 8u);
  EXPECT_EQ(testing::HexBytes(unit.frames.back().data(), 4), "20 00 07 27");
  EXPECT_EQ(unit.writesDone, 1);
  EXPECT_EQ(unit.memory[99], 1);
}

TEST_F(ServiceDialogTest, ASilentUnitGetsEveryByteAndABeepForEach) {
  unit.faults.silent = true;
  Send("12345", "400", 1);
  // Seven beeps, one per unacknowledged byte write; the closing frame waits for no acknowledge, so
  // it adds none.
  EXPECT_EQ(ui.beeps, 7);
  EXPECT_EQ(unit.frames.size(), 8u);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ServiceDialogTest, WithoutALinkNothingIsSentAndNothingSounds) {
  // The link fails to open, yet the values are stored in the buffer first: 777 is 0x0309, so byte
  // 48 is 0x09, and 5 is the low days byte.
  transport.openFails = true;
  Send("777", "5", 1);
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_TRUE(app.Form1->ui->Memo1->toPlainText().isEmpty()) << "no log lines";
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(buffer[48], 0x09) << "the buffer holds the values all the same";
  EXPECT_EQ(buffer[62], 5);
  EXPECT_EQ(buffer[99], 1);
}

TEST_F(ServiceDialogTest, CancelWritesNothing) {
  const auto before = buffer;
  WithDialog([&] {
    // An edit change followed by cancel must leave both the frames and the buffer untouched.
    controls.edServiceKm->setText("999");
    controls.bbAbbruch->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(buffer, before);
}

// Whatever the unit holds goes back unchanged, the top of both ranges included.
TEST_F(ServiceDialogTest, TheFullRangesGoBackUnchanged) {
  std::fill(buffer.begin() + 45, buffer.begin() + 49, 0xFF);
  std::fill(buffer.begin() + 61, buffer.begin() + 63, 0xFF);
  WithDialog([&] { controls.bbOK->click(); });
  // Kind stays 0 from the example record; 0x18 + 0x2D + 0xFF = 0x144 keeps only its low byte 0x44.
  EXPECT_THAT(Frames(), ElementsAre("18 2D FF 44", "18 2E FF 45", "18 2F FF 46", "18 30 FF 47", "18 3D FF 54",
                                    "18 3E FF 55", "18 63 00 7B", "20 00 07 27"));
  EXPECT_TRUE(ui.messageBoxes.empty());
  for (int a : {45, 46, 47, 48, 61, 62}) EXPECT_EQ(unit.memory[static_cast<std::size_t>(a)], 0xFF) << a;
}

TEST_F(ServiceDialogTest, LeadingZerosAreTheSameNumber) {
  // Leading zeros parse to the same values, so the first frame matches the one for 12345.
  Send("0000012345", "00400", 0);
  EXPECT_EQ(form.ServiceKm, 12345u);
  EXPECT_EQ(form.ServiceDays, 400);
  EXPECT_EQ(Frames().front(), "18 2D 00 45");
}

// One entry that must be refused: the two edit texts, the group title naming the bad field in the
// message, and the largest accepted value quoted there.
struct RefusalCase {
  const char* name;
  const char* km;
  const char* days;
  const char* field;
  const char* maximum;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class ServiceDialogRefusal : public ServiceDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ServiceDialogRefusal, TellsWhyAndSendsNothing) {
  const RefusalCase& c = GetParam();
  const auto before = buffer;
  // One queued answer for the one expected box.
  ui.messageBoxAnswers.push_back(IDOK);
  bool openAfterClick = false;
  WithDialog([&] {
    controls.edServiceKm->setText(QString::fromUtf8(c.km));
    controls.edServiceTage->setText(QString::fromUtf8(c.days));
    controls.bbOK->click();
    openAfterClick = form.isVisible();
  });
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  const auto& box = ui.messageBoxes.front();
  EXPECT_EQ(box.text, std::string("ACHTUNG:\n") + c.field + ": Bitte eine ganze Zahl von 0 bis " + c.maximum +
                          " eingeben!");
  EXPECT_THAT(box.text, StartsWith("ACHTUNG:"));
  EXPECT_EQ(box.caption, "Info");
  EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_TRUE(openAfterClick) << "the dialog stays open for a correction";
  EXPECT_THAT(unit.frames, IsEmpty());
  // The transport was never opened, so validation happens before the link is touched.
  EXPECT_EQ(transport.opens, 0);
  EXPECT_EQ(buffer, before) << "nothing is stored either";
}

// Distances are checked against 4294967295, the top of four bytes, and days against 65535, the top
// of two; one past each is refused, as are blank, signed, too long or non-numeric entries. Each
// case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Entries, ServiceDialogRefusal,
    ::testing::Values(
        RefusalCase{"EmptyDistance", "", "400", "Letzter Service bei", "4294967295"},
        RefusalCase{"LettersInDistance", "12a45", "400", "Letzter Service bei", "4294967295"},
        RefusalCase{"BlankInDistance", " 12345", "400", "Letzter Service bei", "4294967295"},
        RefusalCase{"NegativeDistance", "-1", "400", "Letzter Service bei", "4294967295"},
        RefusalCase{"DistanceAboveTheCounter", "4294967296", "400", "Letzter Service bei", "4294967295"},
        RefusalCase{"DistanceFarTooLarge", "99999999999999999999999", "400", "Letzter Service bei",
                    "4294967295"},
        RefusalCase{"EmptyDays", "12345", "", "Letzter Service vor", "65535"},
        RefusalCase{"GarbageDays", "12345", "zwei", "Letzter Service vor", "65535"},
        RefusalCase{"DaysAboveTheCounter", "12345", "65536", "Letzter Service vor", "65535"},
        RefusalCase{"DaysThatUsedToWrapAround", "12345", "70000", "Letzter Service vor", "65535"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ServiceDialogTest, ACorrectedEntryIsSentAfterARefusal) {
  ui.messageBoxAnswers.push_back(IDOK);
  WithDialog([&] {
    // The refused 70000 is corrected to 4464 = 0x1170, sent as 18 3D 11 66 and 18 3E 70 C6 with
    // sums 0x66 and 0xC6; the refusal must leave the dialog usable.
    controls.edServiceTage->setText("70000");
    controls.bbOK->click();
    controls.edServiceTage->setText("4464");
    controls.bbOK->click();
  });
  EXPECT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_THAT(Frames(), ::testing::Contains("18 3D 11 66"));
  EXPECT_THAT(Frames(), ::testing::Contains("18 3E 70 C6"));
}

}  // namespace
}  // namespace orvel
