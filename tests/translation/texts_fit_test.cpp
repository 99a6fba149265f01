// Every window in each language: every text a control shows fits the control, measured with the control's
// own font and the style's own indicator, frame and margins.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/clock_dialog.h"
#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/logo_window.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "dialogs/peak_hold_dialog.h"
#include "dialogs/service_dialog.h"
#include "dialogs/tank_sensor_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "logger/logger_window.h"
#include "platform/translation.h"
#include "support/program_fixture.h"

namespace orvel {

namespace {
// The main window chooses the windows' language from BuildLanguage when it is created. This program
// brings its own BuildLanguage (in place of the German one of orvel_build_language) over a buffer that
// each case fills first; the catalogues lie beside the program as locale/<language>/LC_MESSAGES/default.mo.
char languageOfThisCase[3] = "de";
}  // namespace

const char* const BuildLanguage = languageOfThisCase;

namespace {

// The horizontal span [left, right) of w that its parent does not cut off, in w's coordinates.
struct Span {
  int left;
  int right;
  int width() const { return right - left; }
};

Span ShownSpan(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  if (!parent || w.isWindow()) return {0, w.width()};
  return {std::max(0, -w.x()), std::min(w.width(), parent->width() - w.x())};
}

int TextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).size(Qt::TextShowMnemonic, text).width();
}

class TextsFitTest : public testing::ProgramFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The same font and style wherever the test runs: DejaVu Sans (fonts-dejavu-core, scripts/setup.sh)
  // at 9 points, the size the offscreen platform gives, and Qt's own Fusion style.
  static void SetUpTestSuite() {
    testing::EnsureApplication();
    QApplication::setStyle("Fusion");
    const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GE(font, 0) << "DejaVu Sans is missing: run scripts/setup.sh";
    QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).first(), 9));
  }

  void Fits(const QWidget& w, const QString& text, int needed, int available) {
    EXPECT_LE(needed, available) << window_->objectName().toStdString() << "." << w.objectName().toStdString()
                                 << " (" << w.metaObject()->className() << ") cuts \"" << text.toStdString()
                                 << "\"";
  }

  void CheckLabel(const QLabel& label) {
    if (label.text().isEmpty() || label.wordWrap()) return;
    const QRect contents = label.contentsRect().adjusted(label.margin(), 0, -label.margin(), 0);
    const int width = TextWidth(label.font(), label.text());
    int left = contents.left();
    if (label.alignment() & Qt::AlignHCenter) left = contents.center().x() + 1 - width / 2;
    if (label.alignment() & Qt::AlignRight) left = contents.right() + 1 - width;
    const Span shown = ShownSpan(label);
    Fits(label, label.text(), width,
         std::min(contents.right() + 1, shown.right) - std::max({left, contents.left(), shown.left}));
  }

  // Check boxes and radio buttons: the text beside the style's indicator.
  void CheckIndicatorButton(const QAbstractButton& button, QStyle::SubElement contents) {
    if (button.text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect textArea = button.style()->subElementRect(contents, &option, &button);
    const Span shown = ShownSpan(button);
    Fits(button, button.text(), TextWidth(button.font(), button.text()),
         std::min(textArea.right() + 1, shown.right) - std::max(textArea.left(), shown.left));
  }

  void CheckPushButton(const QPushButton& button) {
    if (button.text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle* style = button.style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    Fits(button, button.text(), TextWidth(button.font(), button.text()) + 2 * margin + 2 * frame,
         ShownSpan(button).width());
  }

  void CheckGroupTitle(const QGroupBox& box) {
    if (box.title().isEmpty()) return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The style's label rectangle carries a blank after the title; the title starts at its left.
    const Span shown = ShownSpan(box);
    Fits(box, box.title(), TextWidth(box.font(), box.title()),
         shown.right - std::max(label.left(), shown.left));
  }

  // The item the closed list shows fits its text field; each item with the list's own margins around its
  // text (the room the closed list leaves beside its text field) fits the drop-down as it opens.
  void CheckListItems(QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    const QRect field =
        list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    if (!list.currentText().isEmpty()) {
      Fits(list, list.currentText(), TextWidth(list.font(), list.currentText()), field.width());
    }
    list.showPopup();
    const int dropDown = list.view()->viewport()->width();
    list.hidePopup();
    for (int i = 0; i < list.count(); ++i) {
      const QVariant itemFont = list.itemData(i, Qt::FontRole);
      const QFont font = itemFont.isValid() ? itemFont.value<QFont>() : list.font();
      Fits(list, list.itemText(i), TextWidth(font, list.itemText(i)) + list.width() - field.width(),
           dropDown);
    }
  }

  void CheckWindow(QWidget* window) {
    window_ = window;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window)) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(*label);
      if (auto* box = qobject_cast<QCheckBox*>(w)) CheckIndicatorButton(*box, QStyle::SE_CheckBoxContents);
      if (auto* radio = qobject_cast<QRadioButton*>(w))
        CheckIndicatorButton(*radio, QStyle::SE_RadioButtonContents);
      if (auto* button = qobject_cast<QPushButton*>(w)) CheckPushButton(*button);
      if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupTitle(*box);
      if (auto* list = qobject_cast<QComboBox*>(w)) CheckListItems(*list);
    }
  }

 private:
  QWidget* window_ = nullptr;
};

TEST_P(TextsFitTest, EveryTextFitsItsControl) {
  std::strcpy(languageOfThisCase, GetParam());
  Start();
  ASSERT_EQ(CurrentLanguage(), GetParam());
  // The language builds' catalogues were found: a German window text reads otherwise.
  ASSERT_EQ(app.Form4->windowTitle() == "Uhr stellen", std::string(GetParam()) == "de");
  CheckWindow(app.Form1);
  QWidget* const dialogs[] = {app.Form2, app.Form3, app.FormMain, app.Form4,  app.Form5, app.Form6,
                              app.Form7, app.Form8, app.Form9,    app.Form10, app.Form11};
  for (QWidget* dialog : dialogs) WithModal(dialog, [&] { CheckWindow(dialog); });
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, ::testing::Values("de", "en", "it"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                           return std::string(language.param);
                         });

}  // namespace
}  // namespace orvel
