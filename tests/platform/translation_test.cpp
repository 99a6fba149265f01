#include "platform/translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRadioButton>
#include <QWidget>
#include <filesystem>

#include "platform/controls/radio_group.h"
#include "platform/text_format.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui_controls_test_form.h"

namespace orvel {
namespace {

// A program folder whose locale folder holds the sample catalogue as English; German again afterwards.
class TranslationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  TranslationTest() {
    const auto folder = dir_.path() / "locale" / "en" / "LC_MESSAGES";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(ORVEL_TEST_CATALOGUES) + "/sample.mo", folder / "default.mo");
  }
  ~TranslationTest() override { UseLanguage("de", program_); }

  testing::TempDir dir_;
  const std::filesystem::path program_ = dir_.path() / "orvelsetup";
};

TEST_F(TranslationTest, TextsAndFormsFollowTheChosenLanguage) {
  UseLanguage("en", program_);
  EXPECT_EQ(CurrentLanguage(), "en");
  EXPECT_EQ(_("Uhr stellen"), "Set clock");
  EXPECT_EQ(_(std::string("Übertrage zum BC")), "Send to BC");
  EXPECT_EQ(_("Keine Übersetzung"), "Keine Übersetzung");
  EXPECT_EQ(_(nullptr), "");
  // Forms translate through the same catalogue, whatever context uic passes.
  EXPECT_EQ(QCoreApplication::translate("TForm4", "Uhr stellen"), "Set clock");
  {
    QWidget form;
    Ui::ControlsTestForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.rgGrad->title(), "Temperature");
    EXPECT_EQ(ui.rgGrad->button(1)->text(), "°F");
  }

  UseLanguage("de", program_);
  EXPECT_EQ(CurrentLanguage(), "de");
  EXPECT_EQ(_("Uhr stellen"), "Uhr stellen");
  EXPECT_EQ(QCoreApplication::translate("TForm4", "Uhr stellen"), "Uhr stellen");
  QWidget form;
  Ui::ControlsTestForm ui;
  ui.setupUi(&form);
  EXPECT_EQ(ui.rgGrad->title(), "Temperatur");
}

// A German catalogue beside the program whose translations printf would read wrongly: those fall back to
// the German text, and filling them with the program's arguments gives that text.
class TranslationFormats : public ::testing::Test {
 protected:
  // Without a catalogue again afterwards, whatever the test reached.
  ~TranslationFormats() override { UseLanguage("de", dir_.path() / "fehlt" / "orvelsetup"); }

  testing::TempDir dir_;
};

TEST_F(TranslationFormats, TranslationsPrintfWouldReadWronglyAreNotUsed) {
  const auto folder = dir_.path() / "locale" / "de" / "LC_MESSAGES";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(ORVEL_TEST_CATALOGUES) + "/odd_formats.mo", folder / "default.mo");
  const std::filesystem::path program = dir_.path() / "orvelsetup";
  UseLanguage("de", program);

  EXPECT_EQ(_("Uhr stellen"), "Uhrzeit stellen");  // the catalogue is in use
  // Each is checked before it is filled: a wrong one could end the test binary.
  ASSERT_EQ(_("In %s gespeichert"), "In %s gespeichert");
  EXPECT_EQ(FormatText(_("In %s gespeichert"), "/home/anna/werte.ini"),
            "In /home/anna/werte.ini gespeichert");
  ASSERT_EQ(_("Fehler: %s"), "Fehler: %s");
  EXPECT_EQ(FormatText(_("Fehler: %s"), "kein Echo"), "Fehler: kein Echo");
  const char* notANumber = "Der gespeicherte Wert \"%s\" ist keine Zahl und wird übergangen.";
  ASSERT_EQ(_(notANumber), notANumber);
  EXPECT_EQ(FormatText(_(notANumber), "Port"),
            "Der gespeicherte Wert \"Port\" ist keine Zahl und wird übergangen.");
  ASSERT_EQ(_("%d Ports gefunden:"), "%d Ports gefunden:");
  EXPECT_EQ(FormatText(_("%d Ports gefunden:"), 3), "3 Ports gefunden:");
  ASSERT_EQ(_("aktuelle Version V%d.%d%d"), "aktuelle Version V%d.%d%d");
  EXPECT_EQ(FormatText(_("aktuelle Version V%d.%d%d"), 1, 3, 0), "aktuelle Version V1.30");
  ASSERT_EQ(_("Die Datei %s kann nicht gelesen werden."), "Die Datei %s kann nicht gelesen werden.");
  // Reading an argument over and over, a short entry would build a line of any length.
  ASSERT_EQ(_("Datei: %s"), "Datei: %s");
  // A text without conversions keeps its translation.
  EXPECT_EQ(_("Korrektur in %"), "Korrektur in Prozent %");
  ASSERT_EQ(_("Schreibe Block %3d von %3d Blöcken"), "Schreibe Block %3d von %3d Blöcken");
  EXPECT_EQ(FormatText(_("Schreibe Block %3d von %3d Blöcken"), 9, 64), "Schreibe Block   9 von  64 Blöcken");
  // Reordered arguments of the same types are a good translation.
  const char* access =
      "Keine Berechtigung für %s: nur Mitglieder der Gruppe %s dürfen die Schnittstelle öffnen.";
  ASSERT_EQ(_(access), "%2$s allein darf %1$s öffnen.");
  EXPECT_EQ(FormatText(_(access), "/dev/ttyUSB0", "dialout"), "dialout allein darf /dev/ttyUSB0 öffnen.");
}

}  // namespace
}  // namespace orvel
