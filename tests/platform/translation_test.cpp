#include "platform/translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRadioButton>
#include <QWidget>
#include <filesystem>

#include "platform/controls/radio_group.h"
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

}  // namespace
}  // namespace orvel
