/*
 * Tests the OBD dialog: how a PID maps to its byte and bit, which boxes each engine type offers,
 * and how the dialog loads and stores byte 34 bit 6, byte 97 and the PID bytes 83..94. Other tests
 * cover refusing an empty selection and closing without storing. The fixture picks the engine on
 * the main window without signals, shows the dialog, and reads the boxes back in the dialog's own
 * PidBoxes order. The image is compared byte by byte after OK, Abbruch or closing, so each test
 * can tell which bits a store touched.
 */
#include "dialogs/obd_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <algorithm>

#include "dialogs/obd_pids.h"
#include "dialogs/option_dialog_fixture.h"
#include "support/qt_printers.h"
#include "support/widget_texts.h"
#include "ui_main_window.h"
#include "ui_obd_dialog.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSubsetOf;
using ::testing::StartsWith;

// Indices of the main window's rgTyp engine radio group. Only 0 and 1 count as petrol.
constexpr int kPetrol = 0;         // "Benzin ohne Lader"
constexpr int kPetrolCharged = 1;  // "Benzin mit Lader"
constexpr int kDiesel = 2;         // "Diesel mit Lader"

// The 13 + 15 + 3 PIDs here add up to the 31 boxes the dialog has. They are ascending because they
// are compared with EXPECT_EQ against Ticked() and Enabled(), which follow form.PidBoxes() order.
const std::vector<int> kAllEngines = {0x01, 0x04, 0x05, 0x0B, 0x0C, 0x0D, 0x0F,
                                      0x1F, 0x21, 0x30, 0x31, 0x33, 0x42};
const std::vector<int> kPetrolOnly = {0x06, 0x07, 0x0E, 0x11, 0x14, 0x15, 0x2E, 0x43,
                                      0x44, 0x45, 0x46, 0x47, 0x49, 0x4A, 0x4C};
const std::vector<int> kDieselOnly = {0x10, 0x23, 0x24};

// The cases follow byte = 83 + pid / 8 and bit = pid % 8. For example, 0x4C = 76 gives 83 + 9 =
// 92, bit 4. 0x5F = 95 gives byte 94, bit 7, the last of the twelve PID bytes.
TEST(ObdPidMap, ByteAndBitOfAPid) {
  const struct {
    int pid, byte, bit;
  } cases[] = {{0x00, 83, 0}, {0x01, 83, 1}, {0x07, 83, 7}, {0x08, 84, 0}, {0x0C, 84, 4},
               {0x1F, 86, 7}, {0x33, 89, 3}, {0x4C, 92, 4}, {0x5F, 94, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(ObdPidByte(c.pid), c.byte) << c.pid;
    EXPECT_EQ(ObdPidBit(c.pid), c.bit) << c.pid;
  }
}

TEST(ObdPidMap, EngineTypesZeroAndOneArePetrol) {
  EXPECT_TRUE(IsPetrolEngine(0));
  EXPECT_TRUE(IsPetrolEngine(1));
  // -1 and 3 check that values outside the radio group's three indices are not treated as petrol.
  for (int other : {-1, 2, 3}) EXPECT_FALSE(IsPetrolEngine(other)) << other;
}

class ObdDialogTest : public testing::OptionDialogFixture {
 protected:
  TForm7& form = *app.Form7;
  Ui::TForm7& controls = *form.ui;

  void WithDialog(const std::function<void()>& act) { OptionDialogFixture::WithDialog(&form, act); }
  // The main window's engine type, without the defaults a user's click brings along.
  void Engine(int type) {
    // Blocking rgTyp's signals sets the index without running the handlers a click would, so the
    // image keeps the bytes each test laid out.
    const QSignalBlocker quiet(app.Form1->ui->rgTyp);
    app.Form1->ui->rgTyp->setItemIndex(type);
  }
  // Looks the box up by the name ObdPidBoxName gives. The result is null if the dialog has no such
  // child.
  QCheckBox* Box(int pid) const {
    return form.findChild<QCheckBox*>(QString::fromStdString(ObdPidBoxName(pid)));
  }
  // Ticked and Enabled list PIDs in form.PidBoxes() order, not sorted, so expectations must be
  // given in that order.
  std::vector<int> Ticked() const {
    std::vector<int> pids;
    for (const auto& p : form.PidBoxes()) {
      if (p.box->isChecked()) pids.push_back(p.choice.pid);
    }
    return pids;
  }
  std::vector<int> Enabled() const {
    std::vector<int> pids;
    for (const auto& p : form.PidBoxes()) {
      if (p.box->isEnabled()) pids.push_back(p.choice.pid);
    }
    return pids;
  }
  // The end iterator is exclusive, so 83..94 are zeroed: the twelve PID bytes from PID 0x00 to
  // 0x5F.
  void ClearPids() { std::fill(app.ConfigImage.begin() + 83, app.ConfigImage.begin() + 95, std::uint8_t{0}); }
  std::vector<int> PidMask() const {
    return std::vector<int>(app.ConfigImage.begin() + 83, app.ConfigImage.begin() + 95);
  }
};

// Takes a by value, so the constant passed in is left as it was. The merged list is sorted so it
// matches the box order.
std::vector<int> Sorted(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

TEST_F(ObdDialogTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TForm7", "windowTitle", "OBD Diagnostic"},
                                 {"chkUseOBD", "text", "OBD Seite verwenden"},
                                 {"gbFehler", "title", "Fehlerspeicher"},
                                 {"chkError07", "text", "zeige vorläufig Defekt"},
                                 {"chkError03", "text", "zeige endgültig Defekt"},
                                 {"chkClrError", "text", "erlaube Löschen"},
                                 {"gbUse", "title", "OBD Datenanzeige"},
                                 {"chk01", "text", "$01 Anzahl Fehler"},
                                 {"chk05", "text", "$05 Temperatur Motor/Kühlwasser"},
                                 {"chk0e", "text", "$0E Zündzeitpunkt"},
                                 {"chk1f", "text", "$1F Zeit seit Motorstart [s]"},
                                 {"chk44", "text", "$44 Angefordertes Äquivalenzverhältnis"},
                                 {"chk4c", "text", "$4C Angef. Drosselklappen-Stellkontrolle"},
                                 {"bbOK", "text", "OK"},
                                 {"bbOK", "toolTip", "Beenden und Werte übernehmen"},
                                 {"bbAbbruch", "text", "Abbruch"},
                                 {"bbAbbruch", "toolTip", "Beenden ohne Werte zu übernehmen"},
                             });
  // 31 is the count of kAllEngines, kPetrolOnly and kDieselOnly together.
  ASSERT_EQ(form.PidBoxes().size(), 31u);
  for (const auto& p : form.PidBoxes()) {
    ASSERT_NE(p.box, nullptr) << p.choice.pid;
    // The format gives "$", two upper-case hex digits and a space. For example, PID 0x0C expects
    // "$0C ".
    EXPECT_THAT(p.box->text().toStdString(),
                StartsWith(QString::asprintf("$%02X ", p.choice.pid).toStdString()));
    EXPECT_EQ(p.box->parentWidget(), controls.gbUse);
  }
  // Abbruch, not OK, is the default button, so an accidental Enter does not store.
  EXPECT_TRUE(controls.bbAbbruch->isDefault());
  EXPECT_FALSE(controls.bbOK->isDefault());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowSystemMenuHint);
}

// The default image sets exactly the 13 all-engine PIDs. Under either engine these are the only
// ticked boxes, and the four other boxes start clear.
TEST_F(ObdDialogTest, TheDefaultImageTicksTheThirteenForAllEnginesWhateverTheEngine) {
  for (int engine : {kPetrol, kDiesel}) {
    Engine(engine);
    WithDialog([&] {
      EXPECT_EQ(Ticked(), kAllEngines) << engine;
      EXPECT_FALSE(controls.chkUseOBD->isChecked());
      EXPECT_FALSE(controls.chkError07->isChecked());
      EXPECT_FALSE(controls.chkError03->isChecked());
      EXPECT_FALSE(controls.chkClrError->isChecked());
    });
  }
}

TEST_F(ObdDialogTest, TheEngineTypeDecidesWhichBoxesAreOffered) {
  const struct {
    int engine;
    std::vector<int> offered;
  } cases[] = {{kPetrol, Sorted(kAllEngines, kPetrolOnly)},
               {kPetrolCharged, Sorted(kAllEngines, kPetrolOnly)},
               {kDiesel, Sorted(kAllEngines, kDieselOnly)}};
  // Every PID bit is set. That way the ticked list shows the other engine's boxes stay clear, even
  // with their bits present, and so do bits such as PID 0x00 that have no box.
  std::fill(app.ConfigImage.begin() + 83, app.ConfigImage.begin() + 95, std::uint8_t{0xFF});
  for (const auto& c : cases) {
    Engine(c.engine);
    WithDialog([&] {
      EXPECT_EQ(Enabled(), c.offered) << c.engine;
      EXPECT_EQ(Ticked(), c.offered) << "every bit set, the others cleared; engine " << c.engine;
    });
  }
}

// Every box alone: shown from its bit, stored to its bit and nothing else.
TEST_F(ObdDialogTest, EachPidBoxLoadsAndStoresItsOwnBit) {
  // Diesel-only PIDs are shown under diesel and all others under petrol, so the box under test is
  // always offered.
  for (const ObdPidChoice& choice : kObdPidChoices) {
    Engine(choice.engine == PidEngine::Diesel ? kDiesel : kPetrol);
    ClearPids();
    // Only the one bit is set, so the ticked list must be that single PID. After OK, PidMask must
    // still equal this one-bit mask.
    app.ConfigImage[static_cast<std::size_t>(ObdPidByte(choice.pid))] =
        static_cast<std::uint8_t>(1 << ObdPidBit(choice.pid));
    const std::vector<int> mask = PidMask();
    WithDialog([&] {
      EXPECT_EQ(Ticked(), std::vector<int>{choice.pid});
      controls.bbOK->click();
    });
    EXPECT_EQ(PidMask(), mask) << choice.pid;
  }
}

TEST_F(ObdDialogTest, DocumentedBitsOfTwoPids) {
  ClearPids();
  WithDialog([&] {
    Box(0x0C)->setChecked(true);
    controls.bbOK->click();
  });
  // PID 0x0C = 12 gives 83 + 1 = 84, bit 4, so byte 84 becomes 0x10.
  EXPECT_EQ(Byte(84), 0x10) << "PID $0C is bit 4 of byte 84";
  EXPECT_THAT(PidMask(), ElementsAre(0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  WithDialog([&] {
    Box(0x0C)->setChecked(false);
    Box(0x01)->setChecked(true);
    controls.bbOK->click();
  });
  // Unticking 0x0C clears byte 84 again, and PID 0x01 sets bit 1 of byte 83, giving 0x02.
  EXPECT_EQ(Byte(83), 0x02) << "PID $01 is bit 1 of byte 83";
  EXPECT_THAT(PidMask(), ElementsAre(0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(ObdDialogTest, BitsWithoutABoxStayWhenABoxOfTheirByteChanges) {
  std::fill(app.ConfigImage.begin() + 83, app.ConfigImage.begin() + 95, std::uint8_t{0xFF});
  Engine(kPetrol);
  // An untouched OK must keep bits with no box, such as PID 0x00, and the diesel-only bits under
  // petrol.
  WithDialog([&] { controls.bbOK->click(); });
  EXPECT_THAT(PidMask(), ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
  WithDialog([&] {
    Box(0x01)->setChecked(false);
    Box(0x42)->setChecked(false);
    controls.bbOK->click();
  });
  // Only bit 1 of byte 83 (0xFF to 0xFD) is cleared for PID 0x01. For PID 0x42 = 66, bit 2 of byte
  // 91, the ninth PidMask entry, is cleared (0xFB).
  EXPECT_THAT(PidMask(), ElementsAre(0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF));
}

TEST_F(ObdDialogTest, EveryValueOfEveryByteSurvivesAnUntouchedOk) {
  for (int engine : {kPetrol, kDiesel}) {
    Engine(engine);
    // Bytes 34, 97 and 83..94 are those the dialog loads from and stores to. An empty list back
    // means no value of them changed.
    std::vector<testing::HeldByte> bytes = {{34}, {97}};
    for (int byte = 83; byte <= 94; ++byte) bytes.push_back({byte});
    EXPECT_EQ(testing::ValuesAnUntouchedConfirmChanges(app.ConfigImage, form, bytes),
              std::vector<std::string>{})
        << "engine " << engine;
  }
}

// Byte 34 answers only to bit 6 (0x40, chkUseOBD). Byte 97 answers only to bit 0 (chkError07), bit
// 1 (chkError03) and bit 7 (chkClrError). Its bits 2 to 6 and byte 34's other bits pass through.
// For example, 0xBF with the page ticked stores 0xFF. 0x7C with clearing allowed stores 0x7C |
// 0x80 = 0xFC.
TEST_F(ObdDialogTest, Byte34OnlyBit6AndByte97TheThreeBoxes) {
  const struct {
    const char* name;
    std::uint8_t b34, b97;
    bool use, pending, confirmed, clear;
    std::function<void(Ui::TForm7&)> change;
    std::uint8_t stored34, stored97;
  } cases[] = {
      {"unchanged, page on", 0x47, 0x83, true, true, true, true, [](Ui::TForm7&) {}, 0x47, 0x83},
      {"untouched, bits 2 to 6 of 97 stay", 0xBF, 0xFF, false, true, true, true, [](Ui::TForm7&) {}, 0xBF,
       0xFF},
      {"bits 2 to 6 of 97 stay with a change", 0xBF, 0xFF, false, true, true, true,
       [](Ui::TForm7& u) { u.chkError03->setChecked(false); }, 0xBF, 0xFD},
      {"page switched on", 0xBF, 0x00, false, false, false, false,
       [](Ui::TForm7& u) { u.chkUseOBD->setChecked(true); }, 0xFF, 0x00},
      {"page switched off", 0x40, 0x00, true, false, false, false,
       [](Ui::TForm7& u) { u.chkUseOBD->setChecked(false); }, 0x00, 0x00},
      {"pending faults", 0x07, 0x00, false, false, false, false,
       [](Ui::TForm7& u) { u.chkError07->setChecked(true); }, 0x07, 0x01},
      {"confirmed faults", 0x07, 0x00, false, false, false, false,
       [](Ui::TForm7& u) { u.chkError03->setChecked(true); }, 0x07, 0x02},
      {"clearing allowed", 0x07, 0x7C, false, false, false, false,
       [](Ui::TForm7& u) { u.chkClrError->setChecked(true); }, 0x07, 0xFC},
  };
  for (const auto& c : cases) {
    // The image is reset for each case so one case's stores don't carry into the next.
    ApplyDefaultImage(app.ConfigImage);
    Lay({{34, c.b34}, {97, c.b97}});
    const ConfigImageBytes before = app.ConfigImage;
    WithDialog([&] {
      EXPECT_EQ(controls.chkUseOBD->isChecked(), c.use) << c.name;
      EXPECT_EQ(controls.chkError07->isChecked(), c.pending) << c.name;
      EXPECT_EQ(controls.chkError03->isChecked(), c.confirmed) << c.name;
      EXPECT_EQ(controls.chkClrError->isChecked(), c.clear) << c.name;
      c.change(controls);
      controls.bbOK->click();
    });
    EXPECT_EQ(Byte(34), c.stored34) << c.name;
    EXPECT_EQ(Byte(97), c.stored97) << c.name;
    // Whatever the change, only bytes 34 and 97 may differ from the image before the dialog was
    // shown.
    EXPECT_THAT(ChangedBytes(before, app.ConfigImage), IsSubsetOf({34, 97})) << c.name;
  }
}

// The box of another engine's PID cannot be changed, so its bit stays as loaded.
TEST_F(ObdDialogTest, APidOfTheOtherEngineShowsClearAndStaysInTheImage) {
  // 0x0E (byte 84 bit 6) is petrol-only and is shown under diesel. 0x23 (byte 87 bit 3) is
  // diesel-only and is shown under charged petrol.
  const struct {
    int engine;
    int pid;
  } cases[] = {{kDiesel, 0x0E}, {kPetrolCharged, 0x23}};
  for (const auto& c : cases) {
    ApplyDefaultImage(app.ConfigImage);
    const int byte = ObdPidByte(c.pid);
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << ObdPidBit(c.pid));
    // The PID's bit is ORed in, so the default bits of that byte stay beside it.
    Lay({{byte, static_cast<std::uint8_t>(Byte(byte) | bit)}});
    Engine(c.engine);
    WithDialog([&] {
      EXPECT_FALSE(Box(c.pid)->isChecked());
      EXPECT_FALSE(Box(c.pid)->isEnabled());
      controls.bbAbbruch->click();
    });
    EXPECT_TRUE(Byte(byte) & bit) << "showing alone changes nothing; pid " << c.pid;
    WithDialog([&] { controls.bbOK->click(); });
    EXPECT_TRUE(Byte(byte) & bit) << "an untouched OK changes nothing; pid " << c.pid;
    WithDialog([&] {
      // Every box that can be changed in the same byte is toggled, so the store rewrites that byte
      // while the disabled box's bit must survive.
      for (const auto& p : form.PidBoxes()) {
        if (p.box->isEnabled() && ObdPidByte(p.choice.pid) == byte) p.box->setChecked(!p.box->isChecked());
      }
      controls.bbOK->click();
    });
    EXPECT_TRUE(Byte(byte) & bit) << "nor a change of its neighbours; pid " << c.pid;
  }
}

TEST_F(ObdDialogTest, AnEngineChangedBetweenShowsAppliesAtTheNextShow) {
  // 0x42 sets bits 1 and 6 of byte 83.
  Lay({{83, 0x42}});  // $01 and $06 (petrol)
  Engine(kPetrol);
  WithDialog([&] { EXPECT_TRUE(Box(0x06)->isChecked() && Box(0x06)->isEnabled()); });
  // The image is not rewritten in between. Only the engine type changes what the next show offers
  // and ticks.
  Engine(kDiesel);
  WithDialog([&] {
    EXPECT_FALSE(Box(0x06)->isChecked() || Box(0x06)->isEnabled());
    EXPECT_TRUE(Box(0x10)->isEnabled());
  });
  // Charged petrol counts as petrol, so PID 0x06 comes back ticked from the same byte.
  Engine(kPetrolCharged);
  WithDialog([&] {
    EXPECT_TRUE(Box(0x06)->isChecked() && Box(0x06)->isEnabled()) << "the image still holds it";
    EXPECT_FALSE(Box(0x10)->isEnabled());
  });
}

TEST_F(ObdDialogTest, NoPidChosenSelectsPid01SaysSoAndStaysOpen) {
  const struct {
    const char* name;
    std::function<void(Ui::TForm7&)> alsoTick;
    std::uint8_t b34, b97;
  } cases[] = {
      {"nothing else", [](Ui::TForm7&) {}, 0x07, 0x00},
      {"only the page", [](Ui::TForm7& u) { u.chkUseOBD->setChecked(true); }, 0x47, 0x00},
      {"only fault boxes",
       [](Ui::TForm7& u) {
         u.chkError07->setChecked(true);
         u.chkClrError->setChecked(true);
       },
       0x07, 0x81},
  };
  for (const auto& c : cases) {
    ApplyDefaultImage(app.ConfigImage);
    // Message boxes from an earlier case are dropped, and one IDOK answer is queued for the
    // refusal this case expects.
    ui.messageBoxes.clear();
    ui.messageBoxAnswers.push_back(IDOK);
    bool openAfterOk = false;
    bool chk01Ticked = false;
    WithDialog([&] {
      for (const auto& p : form.PidBoxes()) p.box->setChecked(false);
      c.alsoTick(controls);
      controls.bbOK->click();
      // Read while still inside the show, because the refused OK must leave the dialog open with
      // chk01 ticked.
      openAfterOk = form.isVisible();
      chk01Ticked = controls.chk01->isChecked();
      EXPECT_THAT(PidMask(), ElementsAre(0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))
          << "stored before the box closes";
      // Abbruch after the refusal closes the dialog. The image still holds what the refused OK
      // stored, as the checks below show.
      controls.bbAbbruch->click();
    });
    ASSERT_EQ(ui.messageBoxes.size(), 1u) << c.name;
    EXPECT_EQ(ui.messageBoxes[0].text,
              "ACHTUNG:\nMindestens ein Anzeigewert muss eingeschaltet sein!\n-§01 Anzahl Fehler- wird "
              "aktiviert.\n");
    EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
    EXPECT_EQ(ui.messageBoxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(openAfterOk) << c.name;
    EXPECT_TRUE(chk01Ticked) << c.name;
    EXPECT_FALSE(form.isVisible()) << "Abbruch closes it; " << c.name;
    EXPECT_THAT(PidMask(), ElementsAre(0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)) << c.name;
    EXPECT_EQ(Byte(34), c.b34) << c.name;
    EXPECT_EQ(Byte(97), c.b97) << c.name;
  }
}

TEST_F(ObdDialogTest, ASecondOkAfterTheRefusalCloses) {
  ui.messageBoxAnswers.push_back(IDOK);
  WithDialog([&] {
    for (const auto& p : form.PidBoxes()) p.box->setChecked(false);
    controls.bbOK->click();
    // The first OK is refused and ticks chk01. The second then has a PID chosen, closes without a
    // second message box, and stores byte 83 as 0x02.
    controls.bbOK->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(Byte(83), 0x02);
}

TEST_F(ObdDialogTest, CancelAndEnterStoreNothing) {
  // The three ways out are Abbruch, Return with Abbruch as default button, and closing the window.
  // Each must leave the image exactly as before.
  const std::function<void()> closers[] = {
      [&] { controls.bbAbbruch->click(); },
      [&] { QTest::keyClick(&form, Qt::Key_Return); },
      [&] { form.close(); },
  };
  for (const auto& close : closers) {
    const ConfigImageBytes before = app.ConfigImage;
    WithDialog([&] {
      controls.chkError03->setChecked(true);
      Box(0x0C)->setChecked(false);
      Box(0x4C)->setChecked(true);
      close();
      EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(app.ConfigImage, before);
  }
}

// The main window stores the page box with its own bits, also a state the user left after Abbruch.
TEST_F(ObdDialogTest, TheMainWindowStoresThePageBoxAsTheUserLeftIt) {
  // Abbruch leaves the box ticked but does not set bit 6 of byte 34.
  WithDialog([&] {
    controls.chkUseOBD->setChecked(true);
    controls.bbAbbruch->click();
  });
  EXPECT_FALSE(Byte(34) & 0x40);
  // The main window's load resets the box from the image. Once the box is ticked again, the main
  // window's own store writes bit 6 of byte 34.
  app.Form1->ImageToControls();
  EXPECT_FALSE(controls.chkUseOBD->isChecked()) << "the main window's load sets the box from the image";
  controls.chkUseOBD->setChecked(true);
  app.Form1->ControlsToImage();
  EXPECT_TRUE(Byte(34) & 0x40);
}

}  // namespace
}  // namespace orvel
