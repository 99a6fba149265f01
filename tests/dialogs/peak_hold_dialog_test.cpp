/*
 * Exercises the peak hold options dialog TForm9, which shows and stores bytes 106 to 113 of the
 * configuration image. For each of the four bars, byte 106+bar carries the number-display flag in
 * bit 7 and the marker rows in the low seven bits. Byte 110+bar carries the behaviour in bits 6
 * and 7 and the hold time in bits 0 to 5. Each test edits the image, opens the dialog modally
 * through WithDialog, works its controls and checks the stored bytes after OK, cancel, close or
 * Enter. Confirming is refused while a bar set to show a number has the scale as its content in
 * the extras dialog TForm2, whose combo boxes count even when the extras were not confirmed.
 */
#include "dialogs/peak_hold_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/extra_settings_texts.h"
#include "dialogs/option_dialog_fixture.h"
#include "support/program_fixture.h"
#include "support/widget_texts.h"
#include "ui_extra_settings_dialog.h"
#include "ui_peak_hold_dialog.h"

namespace orvel {
namespace {

// Exact text of the single message box shown when OK is refused; it is compared as a whole string,
// so the line breaks and the blank before the exclamation mark matter.
constexpr const char* kRefusal =
    "ACHTUNG:\nDie Kombination Skala (weitere Einstellungen) und Zahlenwertausgabe (Balkenoptionen) ist "
    "nicht "
    "möglich !\n";

class PeakHoldTest : public testing::ProgramFixture {
 protected:
  // The reference members below dereference app.Form9 and app.Form2, and members initialise in
  // declaration order, so this comma expression must stay first to run CreateWindows before they
  // bind.
  bool created_ = (CreateWindows(), true);
  TForm9& form = *app.Form9;
  Ui::TForm9& c = *form.ui;
  Ui::TForm2& extras = *app.Form2->ui;

  // Every test starts from the default image; the looping tests reapply it per case because each
  // OK writes into this shared image.
  PeakHoldTest() { ApplyDefaultImage(app.ConfigImage); }

  // act runs while the dialog is shown modally, so the dialog has already loaded its controls from
  // the image when act starts.
  void WithDialog(const std::function<void()>& act) { WithModal(&form, act); }
  // Marker check boxes of the engine speed bar; index n is bit n of byte 106, as chkD6 setting
  // 0x40 in NumberModeHidesTheRowsButKeepsTheirState shows.
  std::array<QCheckBox*, 7> RpmRows() const {
    return {c.chkD0, c.chkD1, c.chkD2, c.chkD3, c.chkD4, c.chkD5, c.chkD6};
  }
  // Same bar order as Displays, so index i pairs the content and the display of bar i.
  std::array<DropDownList*, 4> Contents() const {
    return {extras.cbRPMInhalt, extras.cbLadedruckInhalt, extras.cbOeltempInhalt, extras.cbOeldruckInhalt};
  }
  std::array<RadioGroup*, 4> Displays() const {
    return {c.rgAusgabeRPM, c.rgAusgabeLadedruck, c.rgAusgabeOeltemp, c.rgAusgabeOeldruck};
  }
  // The four shape bytes followed by the four mode bytes, so one comparison covers everything the
  // dialog may store.
  std::array<std::uint8_t, 8> PeakBytes() const {
    std::array<std::uint8_t, 8> bytes{};
    std::copy(app.ConfigImage.begin() + 106, app.ConfigImage.begin() + 114, bytes.begin());
    return bytes;
  }
};

TEST_F(PeakHoldTest, WindowTexts) {
  testing::ExpectTexts(form,
                       {
                           {"TForm9", "windowTitle", "Balkenoptionen (Peak Hold)"},
                           {"gbRPM", "title", "Drehzahl"},
                           {"gbLadedruck", "title", "Ladedruck"},
                           {"gbOeltemp", "title", "Öltemperatur"},
                           {"gbOeldruck", "title", "Öldruck"},
                           {"lblRPM", "text", "Markierung"},
                           {"rgAusgabeRPM", "title", "Anzeige als"},
                           {"rgAusgabeRPM", "toolTip",
                            "\"Peak Hold\" als Markierung oder Wert (Wert nicht in Kombination mit Skala)"},
                           {"rgRPM", "title", "Anzeigeverhalten"},
                           {"edRPM", "toolTip", "Nachlaufzeit"},
                           {"bbOK", "text", "Einstellungen übernehmen"},
                           {"bbAbbruch", "text", "Abbruch"},
                       });
  EXPECT_EQ(c.rgAusgabeOeldruck->items(), QStringList({"Markierung", "Zahlenwert"}));
  EXPECT_EQ(c.rgOeldruck->items(), QStringList({"Aus", "Zeit", "Maximalwert"}));
  EXPECT_EQ(c.udOeldruck->minimum(), 0);
  // The arrows span exactly the six hold bits, 0 to 63.
  EXPECT_EQ(c.udOeldruck->maximum(), 63);
  // Cancel is the default button, which is why Enter leaves without storing in
  // CancelCloseBoxAndEnterStoreNothing.
  EXPECT_TRUE(c.bbAbbruch->isDefault());
  EXPECT_FALSE(c.edRPM->focusPolicy() & Qt::TabFocus);
}

// The default image gives every bar marker display and behaviour Aus, so the hold edits are hidden
// but already hold the default hold time text.
TEST_F(PeakHoldTest, DefaultsShowAllRowsAsMarkerWithTheHoldTimeHidden) {
  WithDialog([&] {
    const std::array<RadioGroup*, 4> behaviours = {c.rgRPM, c.rgLadedruck, c.rgOeltemp, c.rgOeldruck};
    const std::array<QLineEdit*, 4> edits = {c.edRPM, c.edLadedruck, c.edOeltemp, c.edOeldruck};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Displays()[i]->itemIndex(), 0);
      EXPECT_EQ(behaviours[i]->itemIndex(), 0);
      EXPECT_FALSE(edits[i]->isVisible());
      // 3.0s is hold 10, the value stored as 0x40 | 10 when the oil pressure behaviour is switched
      // to Zeit in the last test.
      EXPECT_EQ(edits[i]->text(), "3.0s");
    }
    for (QCheckBox* row : RpmRows()) EXPECT_TRUE(row->isChecked() && row->isVisible());
    // Image1 shows only in marker mode and Image5 only in number mode; the hold arrows appear only
    // with behaviour Zeit.
    EXPECT_TRUE(c.Image1->isVisible());
    EXPECT_FALSE(c.Image5->isVisible());
    EXPECT_FALSE(c.udRPM->isVisible());
  });
}

// One bar's two bytes, what the dialog must show for them, and the mode byte expected back after
// an untouched OK.
struct PeakCase {
  int bar;
  std::uint8_t shape;
  std::uint8_t mode;
  int display;
  int behaviour;
  int hold;
  std::uint8_t storedMode;
};

TEST_F(PeakHoldTest, BytesLoadAndComeBack) {
  // Each mode byte splits into behaviour in the top two bits and hold in the low six: 0x45 is 01
  // 000101, behaviour 1 and hold 5; 0xBF is 10 111111, behaviour 2 and hold 63; 0x81 sets the
  // display bit and marker row 0.
  const PeakCase cases[] = {
      {0, 0x81, 0x45, 1, 1, 5, 0x45},
      {1, 0x00, 0x00, 0, 0, 0, 0x00},
      {2, 0xFF, 0xBF, 1, 2, 63, 0xBF},
      {3, 0x2A, 0xC5, 0, 2, 5, 0xC5},  // behaviour 3 has no item: "Maximalwert", kept untouched
  };
  for (const PeakCase& p : cases) {
    SCOPED_TRACE(p.bar);
    // Reset per case because the previous case's OK stored into the image.
    ApplyDefaultImage(app.ConfigImage);
    app.ConfigImage[106 + p.bar] = p.shape;
    app.ConfigImage[110 + p.bar] = p.mode;
    const std::array<RadioGroup*, 4> behaviours = {c.rgRPM, c.rgLadedruck, c.rgOeltemp, c.rgOeldruck};
    const std::array<UpDown*, 4> holds = {c.udRPM, c.udLadedruck, c.udOeltemp, c.udOeldruck};
    WithDialog([&] {
      EXPECT_EQ(Displays()[p.bar]->itemIndex(), p.display);
      EXPECT_EQ(behaviours[p.bar]->itemIndex(), p.behaviour);
      EXPECT_EQ(holds[p.bar]->position(), p.hold);
      // The hold arrows show only for behaviour 1, Zeit.
      EXPECT_EQ(holds[p.bar]->isVisible(), p.behaviour == 1);
      c.bbOK->click();
    });
    // An untouched OK returns both bytes unchanged; for 0xC5 the behaviour value 3 is shown as the
    // last item and its two bits still come back.
    EXPECT_EQ(app.ConfigImage[106 + p.bar], p.shape);
    EXPECT_EQ(app.ConfigImage[110 + p.bar], p.storedMode);
  }
}

// Every value of each of the eight bytes goes through an OK without changes; the helper reports
// each value that did not come back, so an empty list means all survived.
TEST_F(PeakHoldTest, EveryValueOfEveryByteSurvivesAnUntouchedOk) {
  std::vector<testing::HeldByte> bytes;
  for (int byte = 106; byte <= 113; ++byte) bytes.push_back({byte});
  EXPECT_EQ(testing::ValuesAnUntouchedConfirmChanges(app.ConfigImage, form, bytes),
            std::vector<std::string>{});
}

// A changed control stores its own bits; the others of its byte keep theirs.
TEST_F(PeakHoldTest, AChangeStoresOnlyItsOwnBits) {
  // Each case names one control change, the byte it lands in and that byte's expected value,
  // starting from 0x2A in byte 108 and 0xC5 in byte 113.
  const struct {
    const char* name;
    std::function<void(Ui::TForm9&)> change;
    int byte;
    std::uint8_t stored;
  } cases[] = {
      {"number display", [](Ui::TForm9& u) { u.rgAusgabeOeltemp->setItemIndex(1); }, 108, 0xAA},
      {"marker row 0", [](Ui::TForm9& u) { u.chkOT0->setChecked(true); }, 108, 0x2B},
      {"behaviour Zeit keeps the hold time", [](Ui::TForm9& u) { u.rgOeldruck->setItemIndex(1); }, 113, 0x45},
      {"hold time one step up keeps behaviour 3",
       [](Ui::TForm9& u) { u.udOeldruck->Step(UpDown::Button::Up); }, 113, 0xC6},
  };
  // Worked values: 0x2A with the display bit is 0xAA, with marker row 0 it is 0x2B; 0xC5 with
  // behaviour 1 becomes 0x45 keeping hold 5; one hold step up makes 0xC6 with bits 6 and 7 still
  // 11.
  for (const auto& k : cases) {
    ApplyDefaultImage(app.ConfigImage);
    app.ConfigImage[108] = 0x2A;
    app.ConfigImage[113] = 0xC5;
    WithDialog([&] {
      k.change(c);
      c.bbOK->click();
    });
    EXPECT_EQ(app.ConfigImage[k.byte], k.stored) << k.name;
  }
}

TEST_F(PeakHoldTest, NumberModeHidesTheRowsButKeepsTheirState) {
  // 0x81 is number display with only marker row 0 set.
  app.ConfigImage[106] = 0x81;
  WithDialog([&] {
    EXPECT_TRUE(c.chkD0->isChecked());
    for (int n = 1; n < 7; ++n) EXPECT_FALSE(RpmRows()[n]->isChecked());
    for (QCheckBox* row : RpmRows()) EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(c.Image1->isVisible());
    EXPECT_FALSE(c.lblRPM->isVisible());
    EXPECT_TRUE(c.Image5->isVisible());
    // Back in marker mode the rows reappear; clicking chkD6 sets bit 6, so after switching back to
    // a number OK stores 0x80 | 0x40 | 0x01 = 0xC1, proving hidden rows keep their state.
    c.rgAusgabeRPM->button(0)->click();
    EXPECT_TRUE(c.chkD6->isVisible());
    EXPECT_FALSE(c.Image5->isVisible());
    c.chkD6->click();
    c.rgAusgabeRPM->button(1)->click();
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[106], 0xC1);
}

TEST_F(PeakHoldTest, HoldTimeTextAndVisibilityFollowTheControls) {
  WithDialog([&] {
    c.rgOeltemp->button(1)->click();
    EXPECT_TRUE(c.edOeltemp->isVisible());
    EXPECT_TRUE(c.udOeltemp->isVisible());
    // Stepping down from 1 reaches 0, which reads =Wert; stepping up from 62 reaches the top 63,
    // shown as 18.9s, 0.3 s per step just as 10 gives 3.0s.
    c.udOeltemp->setPosition(1);
    c.udOeltemp->Step(UpDown::Button::Down);
    EXPECT_EQ(c.edOeltemp->text(), "=Wert");
    c.udOeltemp->setPosition(62);
    c.udOeltemp->Step(UpDown::Button::Up);
    EXPECT_EQ(c.edOeltemp->text(), "18.9s");
    // Behaviour 2 hides the edit but the position stays, so OK stores 0x80 | 63.
    c.rgOeltemp->button(2)->click();
    EXPECT_FALSE(c.edOeltemp->isVisible());
    c.bbOK->click();
  });
  EXPECT_EQ(app.ConfigImage[112], 0x80 | 63);
}

TEST_F(PeakHoldTest, ANumberOnAScaleIsRefusedOnceAndNothingIsStored) {
  // Bytes 107 and 109 both ask for a number while both bars get the scale as content; two
  // conflicts must still give a single message box.
  app.ConfigImage[107] = 0x80 | 0x7F;
  app.ConfigImage[109] = 0x80 | 0x7F;
  extras.cbLadedruckInhalt->setItemIndex(kContentScale);
  extras.cbOeldruckInhalt->setItemIndex(kContentScale);
  const auto before = PeakBytes();
  // One queued answer for the one expected box.
  ui.messageBoxAnswers = {IDOK};
  WithDialog([&] {
    // A real change is made first, so unchanged PeakBytes prove the refusal stores nothing at all.
    c.rgRPM->button(1)->click();
    c.bbOK->click();
    EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
    EXPECT_EQ(c.rgRPM->itemIndex(), 1) << "controls unchanged";
  });
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, kRefusal);
  EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(ui.messageBoxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(PeakBytes(), before);
}

TEST_F(PeakHoldTest, ANumberIsAcceptedBesideAnyContentButTheScaleAndAMarkerBesideTheScale) {
  // Every bar meets contents 0 to 2 with both displays; only a number beside the scale is refused.
  for (int bar = 0; bar < 4; ++bar) {
    for (int content = 0; content <= 2; ++content) {
      for (int display = 0; display <= 1; ++display) {
        SCOPED_TRACE(::testing::Message() << bar << " " << content << " " << display);
        ApplyDefaultImage(app.ConfigImage);
        // The other bars are emptied so a conflict can only come from the bar under test.
        for (DropDownList* list : Contents()) list->setItemIndex(kContentEmpty);
        Contents()[bar]->setItemIndex(content);
        ui.messageBoxes.clear();
        // An answer is queued each round and cleared afterwards so an unused one never carries
        // into the next round.
        ui.messageBoxAnswers.push_back(IDOK);
        WithDialog([&] {
          Displays()[bar]->setItemIndex(display);
          c.bbOK->click();
        });
        const bool refused = display == 1 && content == kContentScale;
        EXPECT_EQ(ui.messageBoxes.size(), refused ? 1u : 0u);
        ui.messageBoxAnswers.clear();
        // The default 0x7F, all seven marker rows in marker mode, stays when refused; otherwise
        // bit 7 follows display, so an accepted number stores 0xFF.
        EXPECT_EQ(app.ConfigImage[106 + bar], refused ? 0x7F : 0x7F | (display << 7));
      }
    }
  }
}

TEST_F(PeakHoldTest, CancelCloseBoxAndEnterStoreNothing) {
  // Return triggers the default button Cancel, so all three ways leave without storing.
  const std::function<void()> leaves[] = {
      [&] { c.bbAbbruch->click(); },
      [&] { form.close(); },
      [&] { QTest::keyClick(&form, Qt::Key_Return); },
  };
  for (const auto& leave : leaves) {
    const auto before = PeakBytes();
    WithDialog([&] {
      // Changes land in both bytes of several bars, so any stored change would show in PeakBytes.
      c.chkOD3->click();
      c.rgAusgabeLadedruck->button(1)->click();
      c.rgOeltemp->button(1)->click();
      c.udOeltemp->Step(UpDown::Button::Up);
      leave();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(PeakBytes(), before);
  }
}

TEST_F(PeakHoldTest, ConfirmedFromTheExtrasItsBytesStayWhenTheExtrasAreCancelled) {
  app.ConfigImage[48] = 255;  // the engine speed bar shows its scale
  std::vector<QWidget*> opened;
  ui.messageBoxAnswers = {IDOK};
  // Every modal show passes through this hook: first the extras dialog, whose bbBMsetup click
  // opens the peak hold dialog and so re-enters the hook before the extras are cancelled.
  ui.onShowModal = [&](QWidget* window) {
    opened.push_back(window);
    if (window == app.Form2) {
      extras.bbBMsetup->click();
      extras.bbAbbruch->click();
      return;
    }
    // The unconfirmed choice in the extras counts: the scale refuses a number, "Leer" takes it.
    c.rgAusgabeRPM->button(1)->click();
    c.bbOK->click();
    EXPECT_TRUE(form.isVisible());
    // Setting the extras combo to Leer, still unconfirmed, lifts the refusal, so the second OK
    // stores 0x80 | 0x7F in byte 106 and behaviour Zeit with the default hold 10 in byte 113.
    extras.cbRPMInhalt->setItemIndex(kContentEmpty);
    c.rgOeldruck->button(1)->click();
    c.bbOK->click();
    EXPECT_FALSE(form.isVisible());
  };
  ui.ShowModal(app.Form2);
  ASSERT_EQ(opened.size(), 2u);
  // The peak hold dialog was the second window opened, from within the extras.
  EXPECT_EQ(opened[1], &form);
  EXPECT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(app.ConfigImage[106], 0xFF);
  EXPECT_EQ(app.ConfigImage[113], 0x40 | 10);
  EXPECT_EQ(app.ConfigImage[48], 255) << "the extras stored nothing";
}

}  // namespace
}  // namespace orvel
