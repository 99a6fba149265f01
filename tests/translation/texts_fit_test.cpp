// Every window in each language: every text a control shows fits the control, measured with the control's
// own font and the style's own indicator, frame and margins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <set>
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
#include "platform/controls/drop_down_list.h"
#include "platform/controls/radio_group.h"
#include "platform/translation.h"
#include "support/program_fixture.h"
#include "ui_main_window.h"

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

// A text as the program builds it: the words in braces go through the loaded catalogue one by one, as
// the windows translate their unit words; the rest (numbers, signs) stays as typed.
QString Translated(const std::string& text) {
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string::npos) {
      result += text.substr(at);
      break;
    }
    const std::size_t close = text.find('}', open);
    result += text.substr(at, open - at) + _(text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return QString::fromStdString(result);
}

// The widest texts each read-only value edit can show, typed by hand from the ends of the values'
// ranges and every unit they can be shown in (digits are equally wide, so one number stands for all
// numbers of its length). 32-bit counters of the unit reach ten digits: a day distance taken before
// the odometer's last reset wraps round to 4294967291.
struct WidestTexts {
  const char* window;
  const char* edit;
  std::vector<const char*> texts;
};

const std::vector<WidestTexts>& WidestValues() {
  static const std::vector<WidestTexts> table = {
      // Main window: clock trim -15..15, statistic S reset 0..250 h, service 1000..25000 km and
      // 10..1000 days, corrections -50..50 and -126..126 %, engine speed warning 0..9999 grouped by
      // thousands, periods 0..25.0 s.
      {"TForm1", "edTrimmen", {"-15"}},
      {"TForm1", "edAutoReset", {"{Aus}", "250{Std}"}},
      {"TForm1", "edServiceKm", {"25000{ km}"}},
      {"TForm1", "edServiceDays", {"1000{ Tage}"}},
      {"TForm1", "edTacho", {"-50"}},
      {"TForm1", "edVerbrauch", {"-126"}},
      {"TForm1", "edRPM", {"9,999", "9.999"}},
      {"TForm1", "edScan", {"{Aus}", "25{.}0{s}"}},
      {"TForm1", "edKleinesInfoFeld", {"{Aus}", "25{.}0{s}"}},
      {"TForm1", "edLCD", {"25{.}0{s}"}},
      // Extra settings: water 80..130 °C, marks 0..130 °C, auto exit 0..25.0 s, range speeds 1..100,
      // speed output 0..24 Hz, bar ends 9900 rpm, 200 °C, 10.0 bar, bar marks 0..100 % (boost 150 %),
      // tank marks 0..34 litres, start battery time 0.3..60.0 s, voltage -128..127, the boost ranges.
      {"TForm2", "edWasserMax", {"130{°C}", "266{°F}"}},
      {"TForm2", "edWasserBalkenMax", {"130{°C}", "266{°F}"}},
      {"TForm2", "edWasserBalkenMarkTop", {"{Keine}", "130{°C}", "266{°F}"}},
      {"TForm2", "edWasserBalkenMarkBotton", {"{Keine}", "130{°C}", "266{°F}"}},
      {"TForm2", "edAutoExit", {"{Aus}", "25{.}0{s}"}},
      {"TForm2", "edRestKmDiv", {"100"}},
      {"TForm2", "edRestKmDiv5", {"100"}},
      {"TForm2", "edTachoDiv", {"{Aus}", "24{Hz/kmh}"}},
      {"TForm2", "edRPMend", {"0-9900{ RPM}"}},
      {"TForm2", "edOelTempEnd", {"0-200{°C}", "0-392{°F}"}},
      {"TForm2", "edOelDruckEnd", {"0-10{.}0{bar}", "0-145.0{psi}", "0-145,0{psi}"}},
      {"TForm2", "edRPMMark", {"{Keine}", "{bei }100%"}},
      {"TForm2", "edBarMark", {"{Keine}", "{bei }150%"}},
      {"TForm2", "edOelTempMark", {"{Keine}", "{bei }100%"}},
      {"TForm2", "edOelDruckMark", {"{Keine}", "{bei }100%"}},
      {"TForm2", "edTankMarkMitte", {"{Keine}", "34{Liter}", "9.0{Gallons}", "9,0{Gallons}"}},
      {"TForm2", "edTankMarkBotton", {"{Keine}", "34{Liter}", "9.0{Gallons}", "9,0{Gallons}"}},
      {"TForm2", "edStarter", {"60{.}0{s}"}},
      {"TForm2", "edVoltCal", {"-128"}},
      {"TForm2",
       "edBarBereich",
       {"0 .. 1,7bar", "-1 .. 0,7bar", "0 .. 0,8bar", "0 .. 24,7psi", "-14,5 .. 10psi", "0 .. 11,5psi",
        "1 .. 2,2bar", "0 .. 1,2bar", "14,5 .. 32psi", "0 .. 17,4psi"}},
      // Trip statistics: 32-bit distances, hours and quotients, 8-bit minutes and top speeds, 16-bit
      // standing times and engine starts.
      {"TForm3", "edGesamtKm", {"4294967295{km}", "4294967295{Mi}"}},
      {"TForm3", "edTagesKm", {"4294967295{km}", "4294967295{Mi}"}},
      {"TForm3", "edStarter", {"65535"}},
      {"TForm3", "edTimeR", {"4294967295{:}255{h}", "4294967295{:}255{/}65535"}},
      {"TForm3", "edTimeS", {"4294967295{:}255{h}", "4294967295{:}255{/}65535"}},
      {"TForm3", "edTimeT", {"4294967295{:}255{h}", "4294967295{:}255{/}65535"}},
      {"TForm3", "edKmR", {"4294967295{km}", "4294967295{Mi}"}},
      {"TForm3", "edKmS", {"4294967295{km}", "4294967295{Mi}"}},
      {"TForm3", "edKmT", {"4294967295{km}", "4294967295{Mi}"}},
      {"TForm3",
       "edVerbrauchR",
       {"{--.-}", "429496729{.}5{L/100km}", "429496729{.}5{L/100Mi}", "429496729{.}5{mpg}",
        "429496729{.}5{km/L}"}},
      {"TForm3",
       "edVerbrauchS",
       {"{--.-}", "429496729{.}5{L/100km}", "429496729{.}5{L/100Mi}", "429496729{.}5{mpg}",
        "429496729{.}5{km/L}"}},
      {"TForm3",
       "edVerbrauchT",
       {"{--.-}", "429496729{.}5{L/100km}", "429496729{.}5{L/100Mi}", "429496729{.}5{mpg}",
        "429496729{.}5{km/L}"}},
      {"TForm3", "edDurchschnittKmhR", {"{--.-}", "429496729{.}5{kmh}", "429496729{.}5{mph}"}},
      {"TForm3", "edDurchschnittKmhS", {"{--.-}", "429496729{.}5{kmh}", "429496729{.}5{mph}"}},
      {"TForm3", "edDurchschnittKmhT", {"{--.-}", "429496729{.}5{kmh}", "429496729{.}5{mph}"}},
      {"TForm3", "edMaxKmhR", {"255{kmh}", "255{mph}"}},
      {"TForm3", "edMaxKmhS", {"255{kmh}", "255{mph}"}},
      {"TForm3", "edMaxKmhT", {"255{kmh}", "255{mph}"}},
      // Clock: hours 0..23, minutes 00..59. Tank sensor: the byte read, 0..255. Acceleration speeds
      // 0..255 km/h.
      {"TForm4", "edStunden", {"23"}},
      {"TForm4", "edMinuten", {"59"}},
      {"TForm5", "edTankMax", {"255"}},
      {"TForm6", "edMin", {"255"}},
      {"TForm6", "edMax", {"255"}},
      // Peak hold times 0 (the value itself) and 0.3..18.9 s.
      {"TForm9", "edRPM", {"=Wert", "18{.}9{s}"}},
      {"TForm9", "edLadedruck", {"=Wert", "18{.}9{s}"}},
      {"TForm9", "edOeltemp", {"=Wert", "18{.}9{s}"}},
      {"TForm9", "edOeldruck", {"=Wert", "18{.}9{s}"}},
      // Logger interval 0.25 s .. 9998 s.
      {"TForm10", "edIntervall", {"0.25s", "9998s"}},
      // Consumption slope 0..2.55, 1 named.
      {"TForm11", "edSteigungVerbrauch", {"{1(Normal)}", "2.55", "2,55"}},
  };
  return table;
}

// Read-only edits that show no value of the program's: the log file's name is the user's own path and
// scrolls like any path.
const std::set<std::string> kFreeTextEdits = {"TForm10.edFile"};

// Controls the windows carry but never show.
const std::set<std::string> kNeverShown = {"TForm1.CheckBox1", "TForm1.CheckBox2", "TForm1.CheckBox3"};

std::string NameOf(const QWidget& window, const QWidget& w) {
  return window.objectName().toStdString() + "." + w.objectName().toStdString();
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

  // Every item of a list in its closed field, where the style writes it one pixel inside each side. A
  // German item too wide for the fixed window may show cut short, but only where the list shows it with
  // "…" and offers it whole as its tool tip; a translation has to fit.
  void CheckListItems(QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    const QRect field =
        list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    const Span shown = ShownSpan(list);
    const int room = std::min(field.right(), shown.right) - std::max(field.left() + 1, shown.left);
    const QFontMetrics metrics(list.font());
    for (int i = 0; i < list.count(); ++i) {
      const QString item = list.itemText(i);
      const int width = metrics.horizontalAdvance(item);
      if (width <= room) continue;
      auto* dropDown = qobject_cast<DropDownList*>(&list);
      if (CurrentLanguage() != "de" || !dropDown) {
        Fits(list, item, width, room);
        continue;
      }
      const int index = dropDown->itemIndex();
      dropDown->setItemIndex(i);
      const QString elided = dropDown->shownText();
      EXPECT_TRUE(elided.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(elided) <= room)
          << NameOf(*window_, list) << " cuts \"" << item.toStdString() << "\" without eliding it";
      QToolTip::hideText();
      QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), list.mapToGlobal(QPoint(1, 1)));
      QApplication::sendEvent(&list, &help);
      EXPECT_TRUE(QToolTip::text().startsWith(item))
          << NameOf(*window_, list) << " elides \"" << item.toStdString() << "\" without offering it whole";
      QToolTip::hideText();
      dropDown->setItemIndex(index);
    }
  }

  // The text of an edit beside the two pixels QLineEdit keeps on each side and its cursor's pixel.
  void CheckEditText(const QLineEdit& edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins())
                               .adjusted(2, 0, -2, 0);
    const Span shown = ShownSpan(edit);
    Fits(edit, text, QFontMetrics(edit.font()).horizontalAdvance(text) + 1,
         std::min(contents.right() + 1, shown.right) - std::max(contents.left(), shown.left));
  }

  void CheckEdit(const QLineEdit& edit) {
    if (!edit.text().isEmpty()) CheckEditText(edit, edit.text());
    if (!edit.isReadOnly() || kFreeTextEdits.count(NameOf(*window_, edit))) return;
    bool listed = false;
    for (const WidestTexts& row : WidestValues()) {
      if (window_->objectName() != row.window || edit.objectName() != row.edit) continue;
      listed = true;
      for (const char* text : row.texts) CheckEditText(edit, Translated(text));
    }
    EXPECT_TRUE(listed) << NameOf(*window_, edit) << " shows values whose widest text is not measured";
  }

  // Shown or hidden: a control that shows only in some states (remote keys, hold times, the USB box)
  // must fit as well.
  void CheckWindow(QWidget* window) {
    window_ = window;
    // Tool tips shown by the list checks are children of their list and go away on their own.
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isWindow() && !kNeverShown.count(NameOf(*window, *w))) controls.emplace_back(w);
    }
    for (QWidget* w : controls) {
      if (!w) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(*label);
      if (auto* box = qobject_cast<QCheckBox*>(w)) CheckIndicatorButton(*box, QStyle::SE_CheckBoxContents);
      if (auto* radio = qobject_cast<QRadioButton*>(w))
        CheckIndicatorButton(*radio, QStyle::SE_RadioButtonContents);
      if (auto* button = qobject_cast<QPushButton*>(w)) CheckPushButton(*button);
      if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupTitle(*box);
      if (auto* list = qobject_cast<QComboBox*>(w)) CheckListItems(*list);
      if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QComboBox*>(edit->parentWidget()))
        CheckEdit(*edit);
    }
  }

 private:
  QWidget* window_ = nullptr;
};

// The main window's units that choose other items for lists of its own and of the dialogs: temperature
// (rgGrad), distance (cbKmMilen), volume (cbLiterGallonen) and consumption (cbVerbrauch).
struct Units {
  int temperature;
  int distance;
  int volume;
  int consumption;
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

  // The lists that follow the units, in every unit (MPG in US and UK gallons and without a volume).
  const Units others[] = {{1, 1, 1, 2}, {0, 0, 2, 2}, {1, 1, 0, 2}, {1, 1, 1, 1}, {0, 0, 0, 3}};
  Ui::TForm1& main = *form1().ui;
  for (const Units& units : others) {
    SCOPED_TRACE(::testing::Message()
                 << "units " << units.temperature << units.distance << units.volume << units.consumption);
    main.rgGrad->setItemIndex(units.temperature);
    main.cbKmMilen->setItemIndex(units.distance);
    main.cbLiterGallonen->setItemIndex(units.volume);
    main.cbVerbrauch->setItemIndex(units.consumption);
    CheckWindow(app.Form1);
    for (QWidget* dialog : {static_cast<QWidget*>(app.Form2), static_cast<QWidget*>(app.Form6)}) {
      WithModal(dialog, [&] { CheckWindow(dialog); });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, ::testing::Values("de", "en", "it"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                           return std::string(language.param);
                         });

}  // namespace
}  // namespace orvel
