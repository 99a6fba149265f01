/*
 * Checks the three built programs. Each holds the signature exactly once, and only the English and
 * Italian builds point to an embedded catalogue. Loading a build's catalogue through UseLanguage
 * translates messages. A separate probe program finds the catalogue appended to itself. Every form
 * built by setupUi shows only texts the loaded catalogue no longer translates. The fixture reloads
 * German from the German build after each test, so whatever language a case loaded does not carry
 * over.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/embedded_files.h"
#include "platform/translation.h"
#include "support/qt_app.h"
#include "ui_clock_dialog.h"
#include "ui_consumption_correction_dialog.h"
#include "ui_extra_settings_dialog.h"
#include "ui_logger_window.h"
#include "ui_logo_window.h"
#include "ui_main_window.h"
#include "ui_obd_dialog.h"
#include "ui_page3_options_dialog.h"
#include "ui_peak_hold_dialog.h"
#include "ui_service_dialog.h"
#include "ui_tank_sensor_dialog.h"
#include "ui_trip_statistics_window.h"

namespace orvel {
namespace {

std::string Read(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class LanguageBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  // Runs after every test, so the next one starts with the German build's untranslated texts.
  ~LanguageBuildTest() override { UseLanguage("de", ORVEL_GERMAN_PROGRAM); }
};

TEST_F(LanguageBuildTest, EveryBuildHoldsTheSignatureOnceAndOnlyLanguageBuildsPointBehindTheImage) {
  const struct {
    const char* program;
    bool carriesCatalogue;
  } cases[] = {{ORVEL_GERMAN_PROGRAM, false}, {ORVEL_ENGLISH_PROGRAM, true}, {ORVEL_ITALIAN_PROGRAM, true}};
  for (const auto& c : cases) {
    const std::string image = Read(c.program);
    const std::string_view signature(ORVEL_EMBEDDED_SIGNATURE);
    const std::size_t mark = image.find(signature);
    ASSERT_NE(mark, std::string::npos) << c.program;
    // A second copy of the signature would leave it unclear which pointer the program reads.
    EXPECT_EQ(image.find(signature, mark + 1), std::string::npos) << c.program;
    // The eight bytes after the signature are the entry offset; zero means no catalogue was
    // embedded.
    const auto entry =
        embedded::ReadInt64(reinterpret_cast<const unsigned char*>(image.data() + mark + signature.size()));
    EXPECT_EQ(entry != 0, c.carriesCatalogue) << c.program;
  }
}

TEST_F(LanguageBuildTest, LanguageBuildsTranslateThroughTheirEmbeddedCatalogue) {
  const struct {
    const char* program;
    const char* language;
    const char* msgid;
    const char* text;
  } cases[] = {
      {ORVEL_ENGLISH_PROGRAM, "en", "Keine Verbindung!", "No connection!"},
      {ORVEL_ENGLISH_PROGRAM, "en", "BC auslesen...", "Read BC..."},
      {ORVEL_ENGLISH_PROGRAM, "en", "Uhr stellen", "Set clock"},
      {ORVEL_ENGLISH_PROGRAM, "en", "Aus", "Off"},
      {ORVEL_ITALIAN_PROGRAM, "it", "BC auslesen...", "Lettura BC..."},
      {ORVEL_ITALIAN_PROGRAM, "it", "Uhr stellen", "Imposta Orologio"},
      {ORVEL_GERMAN_PROGRAM, "de", "Keine Verbindung!", "Keine Verbindung!"},
      // The German build carries no catalogue, whatever language it were asked for.
      {ORVEL_GERMAN_PROGRAM, "en", "Keine Verbindung!", "Keine Verbindung!"},
  };
  for (const auto& c : cases) {
    // Loads the catalogue embedded in the given program file; for the German build there is none,
    // so msgids come back unchanged.
    UseLanguage(c.language, c.program);
    EXPECT_EQ(_(c.msgid), c.text) << c.program;
  }
}

TEST_F(LanguageBuildTest, TheRunningProgramFindsTheCatalogueBehindItself) {
  QProcess probe;
  // The probe gets the language and two msgids and is expected to print each translation on its
  // own line; it has 10 seconds.
  probe.start(ORVEL_TRANSLATION_PROBE, {"en", "Keine Verbindung!", "Uhr stellen"});
  ASSERT_TRUE(probe.waitForFinished(10000));
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), "No connection!\nSet clock\n");
}

// Every text a form shows, as set by setupUi.
QStringList FormTexts(QWidget& form) {
  QStringList texts{form.windowTitle()};
  for (QWidget* w : form.findChildren<QWidget*>()) {
    texts << w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    }
  }
  // Empty tool tips and texts would otherwise fill the list.
  texts.removeAll(QString());
  return texts;
}

template <typename Ui, typename Form>
QStringList TextsOf() {
  Form form;
  Ui ui;
  // Builds a fresh form after the language is loaded, so its texts come from setupUi under that
  // catalogue.
  ui.setupUi(&form);
  return FormTexts(form);
}

TEST_F(LanguageBuildTest, FormsShowTheCatalogueTextsInTheLanguageBuilds) {
  const struct {
    const char* program;
    const char* language;
    const char* clockTitle;
  } builds[] = {{ORVEL_ENGLISH_PROGRAM, "en", "Set clock"},
                {ORVEL_ITALIAN_PROGRAM, "it", "Imposta Orologio"}};
  for (const auto& b : builds) {
    UseLanguage(b.language, b.program);
    const QStringList forms[] = {
        TextsOf<Ui::TForm1, QWidget>(),    TextsOf<Ui::TForm2, QDialog>(),  TextsOf<Ui::TForm3, QDialog>(),
        TextsOf<Ui::TFormMain, QDialog>(), TextsOf<Ui::TForm4, QDialog>(),  TextsOf<Ui::TForm5, QDialog>(),
        TextsOf<Ui::TForm6, QDialog>(),    TextsOf<Ui::TForm7, QDialog>(),  TextsOf<Ui::TForm8, QDialog>(),
        TextsOf<Ui::TForm9, QDialog>(),    TextsOf<Ui::TForm10, QDialog>(), TextsOf<Ui::TForm11, QDialog>(),
    };
    for (const QStringList& texts : forms) {
      for (const QString& text : texts) {
        // A text that the catalogue still translates is one the form left German.
        EXPECT_EQ(QString::fromStdString(_(text.toStdString())), text) << b.language;
      }
    }
    // forms[4] is TForm4, and its window title comes first in its list; a translated title here
    // shows the catalogue was loaded, so the loop above did not pass only because nothing
    // translates.
    EXPECT_EQ(forms[4].first(), b.clockTitle);
  }
}

}  // namespace
}  // namespace orvel
