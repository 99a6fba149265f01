#include "dialogs/trip_statistics_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <array>

#include "link/unit_data_area.h"
#include "main/main_window.h"
#include "platform/ansi_text_file.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_main_window.h"
#include "ui_trip_statistics_window.h"

namespace orvel {

namespace {

// Told in the memo when a save could not be written, followed by the file name.
constexpr const char* kSaveFailedText = N_("Fehler: Datei konnte nicht gespeichert werden!");

// The save dialog's two filters; the CSV one is not translated.
constexpr const char* kTextFilter = N_("Daten (*.txt)|*.txt");
constexpr const char* kCsvFilter = "Daten (*.csv)|*.csv";

// Time modes of the main window's lists: below this index the time is shown with "h", from it on with
// the standing value.
constexpr int kFirstStandingMode = 2;

// The edits of one statistic, in the order the files list them.
struct TripEdits {
  QLineEdit* time;
  QLineEdit* distance;
  QLineEdit* consumption;
  QLineEdit* avgSpeed;
  QLineEdit* maxSpeed;
};

std::array<TripEdits, 3> EditsOf(const Ui::TForm3& ui) {
  return {{{ui.edTimeR, ui.edKmR, ui.edVerbrauchR, ui.edDurchschnittKmhR, ui.edMaxKmhR},
           {ui.edTimeS, ui.edKmS, ui.edVerbrauchS, ui.edDurchschnittKmhS, ui.edMaxKmhS},
           {ui.edTimeT, ui.edKmT, ui.edVerbrauchT, ui.edDurchschnittKmhT, ui.edMaxKmhT}}};
}

std::string Dec(std::uint32_t n) {
  return std::to_string(n);
}

// A value in tenths: 617 reads 61.7, 7 reads 0.7. Unsigned all the way, so quotients of 2^31 and more
// print as they are.
std::string Tenths(std::uint32_t q) {
  return Dec(q / 10) + _(".") + Dec(q % 10);
}

// A quotient of the unit's numerator and divisor in tenths, or "--.-" while the divisor is 0.
std::string Quotient(std::uint32_t numerator, std::uint32_t divisor, const std::string& unit) {
  if (divisor == 0) return _("--.-");
  return Tenths(numerator / divisor) + unit;
}

std::string ConsumptionText(ConsumptionUnit unit) {
  switch (unit) {
    case ConsumptionUnit::LitresPer100Km:
      return _("L/100km");
    case ConsumptionUnit::LitresPer100Mi:
      return _("L/100Mi");
    case ConsumptionUnit::Mpg:
      return _("mpg");
    case ConsumptionUnit::KmPerLitre:
      break;
  }
  // Kilometres per litre get their own value and text, so the edit never keeps an earlier showing's.
  return _("km/L");
}

std::string TimeText(const TripStatistic& s, int mode) {
  std::string text = Dec(s.Hours) + _(":") + Dec(s.Minutes);
  if (mode < kFirstStandingMode) return text + _("h");
  return text + _("/") + Dec(s.Standing);
}

void SetText(QLineEdit* edit, const std::string& text) {
  edit->setText(QString::fromStdString(text));
}

std::string TextOf(const QLineEdit* edit) {
  return edit->text().toStdString();
}

std::string Joined(std::initializer_list<const QLineEdit*> edits) {
  std::string line;
  for (const QLineEdit* edit : edits) {
    if (!line.empty()) line += ';';
    line += TextOf(edit);
  }
  return line;
}

}  // namespace

TForm3::TForm3(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm3), app_(app) {
  app_.Form3 = this;
  FormCreate(this);
}

TForm3::~TForm3() {
  if (app_.Form3 == this) app_.Form3 = nullptr;
  delete ui;
}

void TForm3::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  connect(ui->bSaveData, &QPushButton::clicked, this, [this] { bSaveDataClick(ui->bSaveData); });
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

std::uint32_t TForm3::StatValue(std::uint16_t offset) const {
  return ReadU32BE(app_.link.ReceiveBuffer, offset);
}

void TForm3::FormShow(QObject* /*Sender*/) {
  const UnitDataArea area(app_.link.ReceiveBuffer);
  const std::string distanceUnit = area.CountsInMiles() ? _("Mi") : _("km");
  const std::string speedUnit = area.CountsInMiles() ? _("mph") : _("kmh");
  const std::string consumptionUnit = ConsumptionText(area.Consumption());
  const std::uint32_t odometer = area.Odometer();

  // The time modes are the main window's lists as they stand now, not the unit's own setting.
  std::array<int, 3> modes{0, 0, 0};
  if (app_.Form1) {
    const Ui::TForm1& main = *app_.Form1->ui;
    modes = {main.cbStatistikTimeR->currentIndex(), main.cbStatistikTimeS->currentIndex(),
             main.cbStatistikTimeT->currentIndex()};
  }

  // Distances since a reset are differences modulo 2^32, as the unit's counters wrap.
  SetText(ui->edGesamtKm, Dec(odometer) + distanceUnit);
  SetText(ui->edTagesKm, Dec(odometer - area.OdoAtDayReset()) + distanceUnit);
  const std::array<TripEdits, 3> edits = EditsOf(*ui);
  for (std::size_t i = 0; i < kTrips.size(); ++i) {
    const TripStatistic s = area.Statistic(kTrips[i]);
    SetText(edits[i].distance, Dec(odometer - s.OdoAtReset) + distanceUnit);
    SetText(edits[i].avgSpeed, Quotient(s.AvgSpeedNum, s.AvgSpeedDen, speedUnit));
    SetText(edits[i].consumption, Quotient(s.ConsumptionNum, s.ConsumptionDen, consumptionUnit));
    SetText(edits[i].maxSpeed, Dec(s.MaxSpeed) + speedUnit);
    SetText(edits[i].time, TimeText(s, modes[i]));
  }
  SetText(ui->edStarter, Dec(area.StarterCount()));
}

std::vector<std::string> TForm3::CsvLines() const {
  std::vector<std::string> lines{_("Gesamtstrecke;Tagesstrecke;Starter"),
                                 Joined({ui->edGesamtKm, ui->edTagesKm, ui->edStarter})};
  const std::array<const char*, 3> headings{N_("Statistik R"), N_("Statistik S"), N_("Statistik T")};
  const std::array<TripEdits, 3> edits = EditsOf(*ui);
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const TripEdits& e = edits[i];
    lines.push_back(_(headings[i]));
    lines.push_back(_("Zeit;Strecke;Verbrauch;Durchschnitt;Max"));
    lines.push_back(Joined({e.time, e.distance, e.consumption, e.avgSpeed, e.maxSpeed}));
  }
  return lines;
}

std::vector<std::string> TForm3::AsciiLines() const {
  std::vector<std::string> lines{TextOf(ui->edGesamtKm), TextOf(ui->edTagesKm), TextOf(ui->edStarter)};
  for (const TripEdits& e : EditsOf(*ui)) {
    for (const QLineEdit* edit : {e.time, e.distance, e.consumption, e.avgSpeed, e.maxSpeed})
      lines.push_back(TextOf(edit));
  }
  return lines;
}

void TForm3::bSaveDataClick(QObject* /*Sender*/) {
  const bool csv = ui->rgDaten->itemIndex() == 1;
  // Each format sets its own filter and extension, so a name typed without one gets the right ending.
  FileDialogOptions options;
  options.filter = csv ? std::string(kCsvFilter) : _(kTextFilter);
  options.defaultExt = csv ? "csv" : "txt";
  const std::optional<std::string> path = app_.ui.SaveFileDialog(options);
  if (!path) return;

  const bool saved = WriteAnsiTextFile(*path, csv ? CsvLines() : AsciiLines());
  ui->Memo1->appendPlainText(QString::fromStdString(saved ? _("Daten gespeichert!") : _(kSaveFailedText)));
  ui->Memo1->appendPlainText(QString::fromStdString(*path));
}

void TForm3::bbOKClick(QObject* /*Sender*/) {
  close();
}

}  // namespace orvel
