#include "main/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QProgressBar>
#include <QShowEvent>

#include "platform/build_constants.h"
#include "platform/controls/paced_progress.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

QColor ToQColor(ColorRef color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The main window is a plain top-level widget, which a screen reader would meet as a nameless client area;
// it announces itself as a window named by its caption.
QAccessibleInterface* MainWindowAccessibleFactory(const QString& key, QObject* object) {
  if (key != QLatin1String(TForm1::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

TForm1::TForm1(AppContext& app, QWidget* parent) : QWidget(parent), ui(new Ui::TForm1), app_(app) {
  app_.Form1 = this;
  [[maybe_unused]] static const bool accessibleInstalled =
      (QAccessible::installFactory(MainWindowAccessibleFactory), true);
  FormCreate(this);
}

TForm1::~TForm1() {
  if (app_.Form1 == this) app_.Form1 = nullptr;
  delete ui;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  // The catalogue must be chosen before the first window texts are set: setupUi translates them.
  UseLanguage(BuildLanguage);
  ui->setupUi(this);
  setFixedSize(size());
  // Fixed border: system menu, minimise and close, nothing to resize or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  ConnectMappingHandlers();
  ConnectDisplayHandlers();
  ConnectLinkHandlers();
  ConnectTransferHandlers();
  ConnectPersistenceHandlers();
  ConnectWindowButtons();
  ConnectUpdateHandlers();
  ConnectRemoteKeyHandlers();
}

void TForm1::FormShow(QObject* /*Sender*/) {
  setWindowTitle(QString::fromStdString(FormatText("Orvel Setup V%d.%d%d", SetupVersion / 100,
                                                   SetupVersion / 10 % 10, SetupVersion % 10)));
  ApplyDefaultImage(app_.ConfigImage);
  LoadRegistrySettings();
  // A stored image without consumption slope or oil pressure scale cannot be right as a whole.
  if (app_.ConfigImage[44] == 0 || app_.ConfigImage[46] == 0) ApplyDefaultImage(app_.ConfigImage);
  ImageToControls();
  ui->bbSearchPort->click();
}

void TForm1::FormClose(QObject* /*Sender*/) {
  ControlsToImage();
  SaveRegistrySettings();
  if (ui->cbEnable->isVisibleTo(this)) {
    // Clearing a ticked box runs the handler already; the call then releases the pin once more.
    ui->cbEnable->setChecked(false);
    cbEnableClick(ui->cbEnable);
  }
  if (app_.link.LinkHandle != InvalidLinkHandle) {
    MemoLine("beende Port...");
    app_.transport.CloseLink(app_.link.LinkHandle);
    app_.link.LinkHandle = InvalidLinkHandle;
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is shown once; later show events (restoring from the task bar) run nothing.
  if (!event->spontaneous() && !shown_) {
    shown_ = true;
    CenterOnScreen(this);
    FormShow(this);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose(this);
  event->accept();
}

void TForm1::AddLogLine(const std::string& line) { ui->Memo1->appendPlainText(QString::fromStdString(line)); }

void TForm1::ClearLog() { ui->Memo1->clear(); }

void TForm1::Beep() { app_.ui.Beep(); }

void TForm1::SetPortBoxColor(ColorRef color) {
  QPalette palette = ui->cbCom->palette();
  palette.setColor(QPalette::Button, ToQColor(color));
  palette.setColor(QPalette::Base, ToQColor(color));
  ui->cbCom->setPalette(palette);
}

void TForm1::SetProgressColor(ColorRef color) {
  QPalette palette = ui->pbAktiv->palette();
  palette.setColor(QPalette::Highlight, ToQColor(color));
  ui->pbAktiv->setPalette(palette);
}

void TForm1::SetProgressMaximum(int maximum) { ui->pbAktiv->setMaximum(maximum); }
void TForm1::SetProgressPosition(int position) { SetProgressQuietly(*ui->pbAktiv, position); }
void TForm1::ProgressToMaximum() { ui->pbAktiv->setValue(ui->pbAktiv->maximum()); }
void TForm1::ProgressToMinimum() { ui->pbAktiv->setValue(ui->pbAktiv->minimum()); }

void TForm1::DisableRemoteKeys() {
  ui->cbEnable->setChecked(false);
  ShowRemoteKeyButtons(false);
}

void TForm1::ProcessMessages() { app_.ui.ProcessMessages(); }

}  // namespace orvel
