#include "logger/logger_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "logger/log_file.h"
#include "logger/logger_interval.h"
#include "main/main_window.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_logger_window.h"

namespace orvel {

namespace {

// Pauses around the adapter pin.
constexpr int kPinSettleMs = 350;
constexpr int kPinReleaseMs = 50;

constexpr int kDisplayOnly = 0;
constexpr int kAsciiFile = 1;
constexpr int kCsvFile = 2;

constexpr const char* kDefaultSeparator = ";";

// So many polls in a row without a valid record mean the unit no longer answers; one or two lost replies
// are the ordinary noise of a car's wiring.
constexpr int kMissedPollsReported = 3;

const QColor kRunningColor(255, 255, 0);
// Failure texts in dark red, readable on the yellow of a run; a field at fault in red as the port box.
const QColor kFailureTextColor(160, 0, 0);
const QColor kMarkedFieldColor(255, 0, 0);
const QColor kMarkedFieldTextColor(255, 255, 255);

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette p = widget.palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, role, colour);
  widget.setPalette(p);
}

std::string ValueName(int column) {
  return "cb" + std::to_string(column);
}

// The regional long time format without its time zone, which Qt adds to it but a log line does not want.
QString LongTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

PcClockTexts PcClock(const QDateTime& now) {
  const QLocale locale;
  return {locale.toString(now.time(), LongTimeFormat(locale)).toStdString(),
          locale.toString(now.date(), QLocale::ShortFormat).toStdString()};
}

}  // namespace

TForm10::TForm10(AppContext& app, QWidget* parent)
    : QDialog(parent), ui(new Ui::TForm10), Timer1(new QTimer(this)), app_(app) {
  app_.Form10 = this;
  FormCreate(this);
}

TForm10::~TForm10() {
  if (app_.Form10 == this) app_.Form10 = nullptr;
  delete ui;
}

void TForm10::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  standardPalette_ = palette();
  SetColour(*ui->lblStatus, QPalette::WindowText, kFailureTextColor);
  ShowStatus();

  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
  connect(ui->udIntervall, &UpDown::clicked, this,
          [this](UpDown::Button button) { udIntervallClick(ui->udIntervall, button); });
  connect(ui->rgDaten, &RadioGroup::clicked, this, [this] { rgDatenClick(ui->rgDaten); });
  connect(ui->bbFile, &QPushButton::clicked, this, [this] { bbFileClick(ui->bbFile); });
  connect(ui->bbStop, &QPushButton::clicked, this, [this] { bbStopClick(ui->bbStop); });
  connect(ui->bbBeenden, &QPushButton::clicked, this, [this] { bbBeendenClick(ui->bbBeenden); });
}

std::array<QCheckBox*, kLiveColumnCount> TForm10::ValueBoxes() const {
  return {ui->cb0,  ui->cb1,  ui->cb2,  ui->cb3,  ui->cb4,  ui->cb5,  ui->cb6,
          ui->cb7,  ui->cb8,  ui->cb9,  ui->cb10, ui->cb11, ui->cb12, ui->cb13,
          ui->cb14, ui->cb15, ui->cb16, ui->cb17, ui->cb18, ui->cb19, ui->cb20};
}

std::array<QLabel*, kLiveColumnCount> TForm10::ValueLabels() const {
  return {ui->lbl0,  ui->lbl1,  ui->lbl2,  ui->lbl3,  ui->lbl4,  ui->lbl5,  ui->lbl6,
          ui->lbl7,  ui->lbl8,  ui->lbl9,  ui->lbl10, ui->lbl11, ui->lbl12, ui->lbl13,
          ui->lbl14, ui->lbl15, ui->lbl16, ui->lbl17, ui->lbl18, ui->lbl19, ui->lbl20};
}

void TForm10::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm10::FormShow(QObject* /*Sender*/) {
  closeStepsDone_ = false;
  LoadLoggerOptions();
}

void TForm10::closeEvent(QCloseEvent* event) {
  FormClose(this);
  QDialog::closeEvent(event);
}

void TForm10::reject() {
  CloseSteps();
  QDialog::reject();
}

void TForm10::FormClose(QObject* /*Sender*/) {
  CloseSteps();
}

void TForm10::CloseSteps() {
  if (closeStepsDone_) return;
  closeStepsDone_ = true;
  bbStopClick(this);
  SaveLoggerOptions();
}

void TForm10::bbBeendenClick(QObject* /*Sender*/) {
  CloseSteps();
  close();
}

void TForm10::LoadLoggerOptions() {
  SettingsStore store;
  // A value of another type is reported and passed over; the values after it still load, so that the
  // save at closing does not replace them with the form's settings.
  auto usable = [&](const std::string& name, SettingsStore::ReadStatus status) {
    if (status == SettingsStore::ReadStatus::WrongType) {
      app_.ui.ShowError(FormatText(
          _("Der gespeicherte Wert \"%s\" hat nicht den erwarteten Typ und wird übergangen."), name.c_str()));
    }
    return status == SettingsStore::ReadStatus::Ok;
  };
  auto loadBox = [&](QCheckBox* box, const std::string& name) {
    const SettingsStore::IntRead value = store.ReadInt(name);
    // A missing value clears the box; one of another type leaves it as it is.
    if (usable(name, value.status) || value.status == SettingsStore::ReadStatus::Missing)
      box->setChecked(value.status == SettingsStore::ReadStatus::Ok && value.value != 0);
  };

  const auto boxes = ValueBoxes();
  for (int i = 0; i < kLiveColumnCount; ++i) loadBox(boxes[static_cast<std::size_t>(i)], ValueName(i));
  loadBox(ui->cbTavro, "cbTavro");

  if (const auto v = store.ReadInt("udIntervall"); usable("udIntervall", v.status))
    ui->udIntervall->setPosition(v.value);
  if (const auto v = store.ReadInt("rgDaten"); usable("rgDaten", v.status))
    ui->rgDaten->setItemIndex(v.value);
  if (const auto v = store.ReadString("edFile"); usable("edFile", v.status))
    ui->edFile->setText(QString::fromStdString(v.value));
  if (const auto v = store.ReadString("edTZ"); usable("edTZ", v.status))
    ui->edTZ->setText(QString::fromStdString(v.value));

  udIntervallClick(ui->udIntervall, UpDown::Button::Up);
}

void TForm10::SaveLoggerOptions() {
  SettingsStore store;
  const auto boxes = ValueBoxes();
  for (int i = 0; i < kLiveColumnCount; ++i)
    store.WriteInt(ValueName(i), boxes[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0);
  store.WriteInt("cbTavro", ui->cbTavro->isChecked() ? 1 : 0);
  store.WriteInt("udIntervall", ui->udIntervall->position());
  store.WriteInt("rgDaten", ui->rgDaten->itemIndex());
  store.WriteString("edFile", ui->edFile->text().toStdString());
  store.WriteString("edTZ", ui->edTZ->text().toStdString());
  if (!store.Sync()) app_.ui.ShowError(_("Die Einstellungen konnten nicht gespeichert werden."));
}

void TForm10::udIntervallClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ui->edIntervall->setText(QString::fromStdString(IntervalText(ui->udIntervall->position())));
}

void TForm10::rgDatenClick(QObject* /*Sender*/) {
  ui->gbFile->setVisible(ui->rgDaten->itemIndex() != kDisplayOnly);
}

std::optional<UnitExchanges> TForm10::Link() {
  if (!app_.Form1) return std::nullopt;
  return app_.Form1->Exchanges();
}

bool TForm10::OpenForRun(UnitExchanges& link) {
  const bool open = link.OpenForExchange();
  // The logger writes nothing into the main window's log: the reason shows here, where the run is.
  openFailure_ = open ? std::vector<std::string>{} : link.OpenFailureLines();
  return open;
}

void TForm10::ReleasePin(UnitExchanges& link) {
  link.transport().SetLinkPin(app_.link.LinkHandle, kExchangePinMask, kExchangePinMask);
  link.clock().Sleep(kPinReleaseMs);
}

void TForm10::LockOptions(bool locked) {
  ui->bbFile->setVisible(!locked);
  ui->gbData->setEnabled(!locked);
  ui->gbIntervall->setEnabled(!locked);
  ui->rgDaten->setEnabled(!locked);
  ui->bbStop->setEnabled(locked);
  QPalette colours = standardPalette_;
  if (locked) colours.setColor(QPalette::Window, kRunningColor);
  setPalette(colours);
  setAutoFillBackground(locked);
}

void TForm10::bbFileClick(QObject* /*Sender*/) {
  LoggerState& state = app_.logger;
  const int mode = ui->rgDaten->itemIndex();
  if (mode == kAsciiFile) dlgNameFilter = _("Daten (*.txt)|*.txt");
  if (mode == kCsvFile) dlgNameFilter = _("Daten (*.csv)|*.csv");
  dlgNameFileName = "Log" + IntText(state.LogFileNumber);
  if (ui->edTZ->text().isEmpty()) ui->edTZ->setText(QString::fromLatin1(kDefaultSeparator));

  if (mode != kDisplayOnly) {
    FileDialogOptions options;
    options.filter = dlgNameFilter;
    options.defaultExt = "csv";
    options.fileName = dlgNameFileName;
    // Appending is the point: an existing file is welcome and a new one is created.
    options.fileMustExist = false;
    options.overwritePrompt = false;
    const std::optional<std::string> path = app_.ui.OpenFileDialog(options);
    if (!path || path->empty()) return;
    ui->edFile->setText(QString::fromStdString(*path));
  }

  ++state.LogFileNumber;
  LockOptions(true);
  state.RecordCounter = 1;
  state.CsvHeaderDue = true;
  state.MissedPolls = 0;
  failedPath_.clear();
  openFailure_.clear();
  ShowStatus();
  const int interval = IntervalMs(ui->udIntervall->position());
  Timer1->setInterval(interval);

  std::optional<UnitExchanges> link = Link();
  if (!link || !OpenForRun(*link)) {
    // Nothing runs without a link: the window is ready for the next start at once, with the reason shown.
    LockOptions(false);
    ShowStatus();
    return;
  }
  if (interval >= kHeldLinkLimitMs) {
    state.LinkHeld = false;
  } else if (!state.LinkHeld) {
    link->BeginExchange(kPinSettleMs);
    state.LinkHeld = true;
  }

  const auto boxes = ValueBoxes();
  const auto labels = ValueLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setVisible(boxes[i]->isChecked());

  Timer1->start();
  Timer1Timer(Timer1);
}

void TForm10::bbStopClick(QObject* /*Sender*/) {
  Timer1->stop();
  LoggerState& state = app_.logger;
  if (state.LinkHeld) {
    state.LinkHeld = false;
    std::optional<UnitExchanges> link = Link();
    if (link && link->OpenForExchange()) ReleasePin(*link);
  }
  LockOptions(false);
}

void TForm10::Timer1Timer(QObject* /*Sender*/) {
  if (tickRunning_) return;
  tickRunning_ = true;
  const CloseGuard::Exchange exchange(app_.closeGuard);
  PollOnce();
  tickRunning_ = false;
}

void TForm10::PollOnce() {
  LoggerState& state = app_.logger;
  std::optional<UnitExchanges> link = Link();
  // A poll without a link brings no record either; the timer goes on and the next tick tries again.
  if (!link || !OpenForRun(*link)) {
    ++state.MissedPolls;
    ShowStatus();
    return;
  }
  if (!state.LinkHeld) link->BeginExchange(kPinSettleMs);

  link->SendCommandFrame(SimpleCommand(CmdGetLiveRecord));
  const int received =
      link->transport().LinkRead(app_.link.LinkHandle, state.LiveRecord.data(), kLiveRecordSize);
  // A short, missing or damaged record is dropped; its number stays free. Only a unit that stays silent
  // is reported.
  if (received == kLiveRecordSize && LiveRecordSumOk(state.LiveRecord)) {
    state.MissedPolls = 0;
    ShowRecord();
    WriteRecord();
  } else {
    ++state.MissedPolls;
  }
  ShowStatus();

  if (!state.LinkHeld) ReleasePin(*link);
}

void TForm10::ShowRecord() {
  LoggerState& state = app_.logger;
  const LiveColumns texts = DecodeLiveRecord(state.LiveRecord, state.RecordCounter,
                                             PcClock(CurrentDateTime()), ui->cbTavro->isChecked());
  ++state.RecordCounter;
  const auto labels = ValueLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setText(QString::fromStdString(texts[i]));
}

void TForm10::WriteRecord() {
  const int mode = ui->rgDaten->itemIndex();
  if (mode != kAsciiFile && mode != kCsvFile) return;

  // The labels hold the column texts; the file takes them from there.
  LiveColumns texts;
  ColumnChoice chosen{};
  const auto boxes = ValueBoxes();
  const auto labels = ValueLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    texts[i] = labels[i]->text().toStdString();
    chosen[i] = boxes[i]->isChecked();
  }

  std::vector<std::string> lines;
  if (mode == kAsciiFile) {
    lines = AsciiRecordLines(texts, chosen);
  } else {
    const std::string separator = ui->edTZ->text().toStdString();
    if (app_.logger.CsvHeaderDue) lines.push_back(CsvHeaderLine(chosen, separator));
    lines.push_back(CsvDataLine(texts, chosen, separator));
  }
  // A file that cannot be written loses this record, but the run goes on: the next one may reach it.
  const std::string path = ui->edFile->text().toStdString();
  if (AppendLogLines(path, lines)) {
    app_.logger.CsvHeaderDue = false;
    failedPath_.clear();
  } else {
    failedPath_ = path;
  }
}

void TForm10::ShowStatus() {
  QStringList texts;
  for (const std::string& line : openFailure_) texts << QString::fromStdString(line);
  if (!failedPath_.empty()) {
    texts << QString::fromStdString(_("Fehler: Datei konnte nicht geschrieben werden!"));
    // The whole name is in edFile; here its ends are what tells the file apart.
    texts << QFontMetrics(ui->lblStatus->font())
                 .elidedText(QString::fromStdString(failedPath_), Qt::ElideMiddle, ui->lblStatus->width());
  }
  const bool unitSilent = app_.logger.MissedPolls >= kMissedPollsReported;
  if (unitSilent) texts << QString::fromStdString(_("Fehler: keine Antwort vom BC"));
  ui->lblStatus->setText(texts.join(QLatin1Char('\n')));

  if (failedPath_.empty()) {
    ui->edFile->setPalette(QPalette());
  } else {
    SetColour(*ui->edFile, QPalette::Base, kMarkedFieldColor);
    SetColour(*ui->edFile, QPalette::Text, kMarkedFieldTextColor);
  }

  // Values stay readable while the locked options around them are greyed; only stale ones look grey.
  const QColor values =
      standardPalette_.color(unitSilent ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
  for (QLabel* label : ValueLabels()) SetColour(*label, QPalette::WindowText, values);
}

}  // namespace orvel
