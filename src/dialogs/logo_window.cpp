/*
 * Loads a bitmap chosen by the user and reports whether it has the logo's size and colours. It
 * shows the picture in a scrollable area below the menu, then packs it and writes it byte by byte
 * into the unit. Opening a file hides the OK button, which comes back only for a 122 x 21 picture.
 * OK asks for confirmation, packs LogoBitmap into LogoBuffer and runs SendLogo. During that
 * exchange LogoLinkHost sends the link's log and progress to this window, and the port colour and
 * remote keys to the main window when it exists.
 */
#include "dialogs/logo_window.h"

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>

#include "link/link_host.h"
#include "link/unit_protocol.h"
#include "main/main_window.h"
#include "platform/controls/paced_progress.h"
#include "platform/window_placement.h"
#include "ui_logo_window.h"

namespace orvel {

namespace {

// Pauses of the logo transfer.
constexpr int kSettleMs = 350;
constexpr int kClosingPauseMs = 750;

constexpr int kBandRows = 32;

std::string LoadFailureText(BitmapError error, const std::string& fileName) {
  switch (error) {
    case BitmapError::CannotRead:
      return FormatText(_("Die Datei %s kann nicht gelesen werden."), fileName.c_str());
    case BitmapError::TooLarge:
      return FormatText(_("Das Bild %s ist zu groß."), fileName.c_str());
    default:
      return FormatText(_("Die Datei %s ist kein gültiges Bitmap."), fileName.c_str());
  }
}

QImage ToImage(const BitmapPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Forcing the top byte to 0xFF makes each pixel opaque, as Format_RGB32 expects.
    for (int x = 0; x < picture.width; ++x) line[x] = 0xFF000000u | picture.Pixel(x, y);
  }
  return image;
}

}  // namespace

LogoBytes PackLogo(const BitmapPicture& picture) {
  LogoBytes packed{};
  std::size_t i = 0;
  // For the 122 x 21 logo there is one band, with r = 0. Its 122 columns of 3 bytes each fill all
  // 366 bytes.
  for (int r = 0; r < picture.height; r += kBandRows) {
    for (int c = 0; c < picture.width; ++c) {
      // A band or column that would write past the buffer stops the packing, so a larger picture
      // fills the buffer and no more.
      if (i + 3 > packed.size()) return packed;
      std::uint32_t word = 0;
      for (int l = 0; l < kBandRows; ++l) {
        if (picture.Pixel(c, r + l) == 0) word |= 1u << l;
      }
      packed[i] = static_cast<std::uint8_t>(word >> 16);
      packed[i + 1] = static_cast<std::uint8_t>(word >> 8);
      packed[i + 2] = static_cast<std::uint8_t>(word);
      i += 3;
    }
  }
  return packed;
}

// The logo window's side of an exchange: its own log and bar; the port box and the remote keys are the
// main window's.
class LogoLinkHost final : public LinkHost {
 public:
  // The host keeps references only, so this window and the context must outlive it; the window
  // owns it through host_.
  LogoLinkHost(TFormMain& window, AppContext& app) : window_(window), app_(app) {}

  void AddLogLine(const std::string& line) override { window_.AddLogLine(line); }
  void ClearLog() override { window_.ClearLogoMemo(); }
  void Beep() override { app_.ui.Beep(); }
  void SetPortBoxColor(ColorRef color) override {
    // Without a main window the colour change is dropped.
    if (app_.Form1) app_.Form1->SetPortBoxColor(color);
  }
  // The logo window's bar has no colours.
  void SetProgressColor(ColorRef /*color*/) override {}
  void SetProgressMaximum(int maximum) override { bar().setMaximum(maximum); }
  // Positions go through PacedProgress instead of straight to the bar, unlike the jumps to maximum
  // and minimum below.
  void SetProgressPosition(int position) override { progress_.SetPosition(bar(), position); }
  void ProgressToMaximum() override { bar().setValue(bar().maximum()); }
  void ProgressToMinimum() override { bar().setValue(bar().minimum()); }
  void DisableRemoteKeys() override {
    if (app_.Form1) app_.Form1->DisableRemoteKeys();
  }
  void ProcessMessages() override { app_.ui.ProcessMessages(); }

 private:
  QProgressBar& bar() { return *window_.ui->pbBalken; }

  TFormMain& window_;
  AppContext& app_;
  PacedProgress progress_;
};

TFormMain::TFormMain(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TFormMain), app_(app) {
  // The window registers itself in the shared context. The destructor clears that entry only if it
  // still points here, so a newer window's entry is left alone.
  app_.FormMain = this;
  FormCreate(this);
}

TFormMain::~TFormMain() {
  FormDestroy(this);
  if (app_.FormMain == this) app_.FormMain = nullptr;
  delete ui;
}

void TFormMain::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  // The size is taken after setupUi, so the window stays at its designed size.
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  ui->N1->setSeparator(true);
  ui->N2->setSeparator(true);
  // The shortcuts work wherever the focus is in the window, the menu closed.
  addAction(ui->mnOpenBMP);
  addAction(ui->Exit1);
  connect(ui->mnOpenBMP, &QAction::triggered, this, [this] { mnOpenBMPClick(ui->mnOpenBMP); });
  connect(ui->Exit1, &QAction::triggered, this, [this] { Exit1Click(ui->Exit1); });
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
  for (QScrollBar* bar : {ui->HorzScrollBar, ui->VertScrollBar}) {
    // The picture is not a child widget. Moving either bar only repaints, and the paint reads the
    // new scroll values through PictureOrigin.
    connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
  }
  host_ = std::make_unique<LogoLinkHost>(*this, app_);
  LogoBitmap = std::make_unique<BitmapPicture>();
}

void TFormMain::FormDestroy(QObject* /*Sender*/) {
  LogoBitmap.reset();
  shownPicture_ = QImage();
}

void TFormMain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows started by the program recentre the window; shows sent by the window system keep
  // the window where it is.
  if (event->spontaneous()) return;
  CenterOnScreen(this);
}

void TFormMain::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  FormPaint(this);
}

QPoint TFormMain::PictureOrigin() const {
  return QPoint(-ui->HorzScrollBar->value(),
                ui->MainMenu1->geometry().bottom() + 1 - ui->VertScrollBar->value());
}

void TFormMain::FormPaint(QObject* /*Sender*/) {
  if (!LogoBitmap || shownPicture_.isNull()) return;
  QPainter painter(this);
  // Clipping to the area below the menu keeps a picture scrolled upwards from painting over the
  // menu bar.
  painter.setClipRect(rect().adjusted(0, ui->MainMenu1->geometry().bottom() + 1, 0, 0));
  painter.drawImage(PictureOrigin(), shownPicture_);
}

void TFormMain::SetScrollRanges(int width, int height) {
  // A bar appears only for a picture larger than the client area, and takes room from the other side.
  const int clientWidth = this->width();
  const int clientHeight = this->height() - (ui->MainMenu1->geometry().bottom() + 1);
  const int barWidth = ui->VertScrollBar->width();
  const int barHeight = ui->HorzScrollBar->height();
  bool horizontal = width > clientWidth;
  bool vertical = height > clientHeight;
  // A horizontal bar takes height, so it can make a vertical bar needed too. The next line handles
  // the opposite case. With a 400 x 300 client area, 16-pixel bars and a 390 x 310 picture, the
  // vertical bar comes first. The width then only has 384 pixels, so a horizontal bar follows, and
  // the ranges are 0..6 and 0..26.
  if (horizontal && !vertical) vertical = height > clientHeight - barHeight;
  if (vertical && !horizontal) horizontal = width > clientWidth - barWidth;
  ui->HorzScrollBar->setRange(0, horizontal ? width - (clientWidth - (vertical ? barWidth : 0)) : 0);
  ui->VertScrollBar->setRange(0, vertical ? height - (clientHeight - (horizontal ? barHeight : 0)) : 0);
  ui->HorzScrollBar->setVisible(horizontal);
  ui->VertScrollBar->setVisible(vertical);
}

void TFormMain::AddLogLine(const std::string& line) {
  ui->Memo1->appendPlainText(QString::fromStdString(line));
}

void TFormMain::ClearLogoMemo() {
  ui->Memo1->clear();
}

bool TFormMain::LoadLogoFile(const std::string& fileName) {
  BitmapLoad load = LoadBitmapFile(fileName);
  if (!load.picture) {
    app_.ui.ShowError(LoadFailureText(load.error, fileName));
    return false;
  }
  LogoBitmap = std::make_unique<BitmapPicture>(std::move(*load.picture));
  // The painted copy is rebuilt only here, once for each successful load.
  shownPicture_ = ToImage(*LogoBitmap);
  return true;
}

void TFormMain::mnOpenBMPClick(QObject* /*Sender*/) {
  // OK is hidden before the dialog opens, so a cancelled or failed load leaves it hidden even if
  // an earlier logo was valid.
  ui->bbOK->hide();
  FileDialogOptions options;
  options.filter = _("Logo (*.bmp)|*.BMP");
  options.title = _("Lade Bitmap graphic");
  options.defaultExt = "BMP";
  const std::optional<std::string> fileName = app_.ui.OpenFileDialog(options);
  if (!fileName) return;
  if (!LoadLogoFile(*fileName)) return;

  const BitmapPicture& picture = *LogoBitmap;
  SetScrollRanges(picture.width, picture.height);
  ClearLogoMemo();
  if (picture.width != kLogoWidth) MemoLine("Logo ist nicht 122 Pixel breit!");
  if (picture.height != kLogoHeight) MemoLine("Logo ist nicht 21 Pixel hoch!");
  if (!picture.Monochrome()) MemoLine("Logo ist nicht monochrome!");
  // The picture is drawn whatever its size; only the right size may go to the unit.
  update();
  // A picture that is not monochrome is reported but still enables OK; only the size decides.
  if (picture.width == kLogoWidth && picture.height == kLogoHeight) {
    MemoLine("Logo wurde übernommen.");
    ui->bbOK->show();
  }
}

void TFormMain::bbOKClick(QObject* /*Sender*/) {
  // MB_DEFBUTTON2 makes "No" the default answer.
  if (app_.ui.MessageBox(_("ACHTUNG:\nSoll das aktuelle Logo zum BC übertragen werden?\n"), _("Info"),
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  // The whole window is disabled during the transfer and the button caption is kept so it can be
  // restored afterwards.
  setEnabled(false);
  const QString caption = ui->bbOK->text();
  ui->bbOK->setText(QString::fromStdString(_("...")));
  ui->bbOK->setEnabled(false);

  MemoLine("Konvertiere das Logo...");
  LogoBuffer = PackLogo(*LogoBitmap);
  SendLogo();

  setEnabled(true);
  ui->bbOK->setText(caption);
  ui->bbOK->setEnabled(true);
}

void TFormMain::SendLogo() {
  // The guard lives until SendLogo returns, so it covers every return path, including the early
  // one when the port will not open.
  const CloseGuard::Exchange exchange(app_.closeGuard);
  UnitExchanges link(app_.transport, app_.clock, *host_, app_.link);
  if (!link.OpenForExchange()) {
    MemoLine("Fehler beim Öffnen der Schnittstelle!");
    // A refusal line is logged only when the link gives one.
    if (const auto line = link.AccessRefusalLine(); !line.empty()) AddLogLine(line);
    host_->Beep();
    return;
  }
  MemoLine("Übertrage das Logo zum BC...");
  link.BeginExchange(kSettleMs);
  ui->pbBalken->show();
  host_->SetProgressMaximum(kLogoBytes);
  // Nothing acknowledged yet in this transfer: a first byte without answer reports 0.
  std::uint8_t ack = 0;
  // Nothing is retried: the first missing acknowledge ends the transfer.
  bool complete = true;
  for (int j = 0; j < kLogoBytes; ++j) {
    // Byte j goes to address 1536 + j, so the last byte, 365, goes to 1901.
    const auto address = static_cast<std::uint16_t>(kLogoFirstAddress + j);
    // The bar shows each byte while the next one is on the line, where its painting costs no time.
    const auto showPrevious = [&] {
      if (j > 0) host_->SetProgressPosition(j - 1);
    };
    // ack is filled with the unit's answer and shown with the index in the failure line.
    if (!link.WriteAcknowledged(address, LogoBuffer[static_cast<std::size_t>(j)], &ack, showPrevious)) {
      MemoLine("#:%d D:%d Fehler bei der Lesekontrolle!", j, static_cast<int>(ack));
      host_->Beep();
      complete = false;
      break;
    }
  }
  // Since each byte's position is shown only while the next is sent, the last one is set here
  // after a complete run.
  if (complete) host_->SetProgressPosition(kLogoBytes - 1);
  ui->pbBalken->hide();
  MemoLine("Übetragung beendet!");
  link.EndExchange(kClosingPauseMs);
  // The remote keys are turned off after every exchange that opened the port, whether it finished
  // or not.
  host_->DisableRemoteKeys();
}

void TFormMain::Exit1Click(QObject* /*Sender*/) {
  close();
}

void TFormMain::bbAbbruchClick(QObject* /*Sender*/) {
  close();
}

}  // namespace orvel
