/*
 * Edits the OBD part of the shared configuration image: the page switch in byte 34, one bit per
 * PID across bytes 83..94, and three fault memory options in byte 97. Construction finds a check
 * box for each entry of kObdPidChoices. A show the application makes reloads every box and greys
 * the PIDs not offered for the engine type the main window shows at that moment. OK stores the
 * bytes through the state recorded at the show and stays open, with PID $01 set, if no PID bit is
 * left; Cancel only rejects.
 */
#include "dialogs/obd_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <vector>

#include "main/main_window.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_main_window.h"
#include "ui_obd_dialog.h"

namespace orvel {

namespace {

constexpr int kObdPageBit = 1 << 6;     // byte 34
constexpr int kPendingFaults = 1 << 0;  // byte 97
constexpr int kConfirmedFaults = 1 << 1;
constexpr int kClearFaults = 1 << 7;

// The OBD page cannot show nothing: PID $01 stands in.
constexpr int kFallbackPid = 0x01;
// N_ only marks the text for the catalogue; it is translated by _ where the warning is shown.
constexpr const char* kNoPidText = N_(
    "ACHTUNG:\nMindestens ein Anzeigewert muss eingeschaltet sein!\n-§01 Anzahl Fehler- wird aktiviert.\n");

}  // namespace

TForm7::TForm7(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm7), app_(app) {
  app_.Form7 = this;
  FormCreate(this);
}

TForm7::~TForm7() {
  // Clears the entry only while it still points here, so a dialog registered later keeps its own.
  if (app_.Form7 == this) app_.Form7 = nullptr;
  delete ui;
}

void TForm7::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  for (const ObdPidChoice& choice : kObdPidChoices) {
    // The form must hold a box under the generated name, e.g. PID 0x0C gives chk0c; pidBoxes_
    // keeps the ascending order of kObdPidChoices.
    QCheckBox* box = findChild<QCheckBox*>(QString::fromStdString(ObdPidBoxName(choice.pid)));
    Q_ASSERT(box);
    pidBoxes_.push_back({box, choice});
  }
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
}

void TForm7::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm7::FormShow(QObject* /*Sender*/) {
  const ConfigImageBytes& b = app_.ConfigImage;
  ui->chkUseOBD->setChecked(b[34] & kObdPageBit);
  ui->chkError07->setChecked(b[97] & kPendingFaults);
  ui->chkError03->setChecked(b[97] & kConfirmedFaults);
  ui->chkClrError->setChecked(b[97] & kClearFaults);
  // The control, not image byte 1: an engine type changed since the last store counts.
  const bool petrol = IsPetrolEngine(app_.Form1 ? app_.Form1->ui->rgTyp->itemIndex() : -1);
  for (const PidBox& p : pidBoxes_) {
    const int pid = p.choice.pid;
    // PID 0x10 is Diesel-only: with a petrol engine, Diesel == Petrol is false, which differs from
    // true, so the box is greyed. Without a main window the index is -1 and counts as diesel.
    const bool offered = ObdPidOffered(p.choice.engine, petrol);
    // PID 0x0C is bit 4 of byte 84. A greyed box is shown cleared even when its bit is set.
    p.box->setChecked(offered && ((b[ObdPidByte(pid)] >> ObdPidBit(pid)) & 1));
    p.box->setEnabled(offered);
  }
  loaded_.Remember(b, this);
}

void TForm7::bbOKClick(QObject* /*Sender*/) {
  ConfigImageBytes& b = app_.ConfigImage;
  b[34] = loaded_.StoreBits(
      34, static_cast<std::uint8_t>((b[34] & ~kObdPageBit) | (ui->chkUseOBD->isChecked() ? kObdPageBit : 0)),
      {{kObdPageBit, {ui->chkUseOBD}}});
  // A box cleared at the show because the engine is of the other kind cannot be changed, so its PID
  // stays in the image as loaded.
  for (int byte = kObdPidMaskFirst; byte <= kObdPidMaskLast; ++byte) {
    // Every byte of the range is passed, including those no box falls in; pids collects this
    // byte's checked boxes, e.g. PIDs 0x08..0x0F for byte 84.
    int pids = 0;
    std::vector<LoadedState::Field> boxes;
    for (const PidBox& p : pidBoxes_) {
      if (ObdPidByte(p.choice.pid) != byte) continue;
      const int bit = 1 << ObdPidBit(p.choice.pid);
      if (p.box->isChecked()) pids |= bit;
      boxes.push_back({bit, {p.box}});
    }
    b[byte] = loaded_.StoreBits(byte, static_cast<std::uint8_t>(pids), boxes);
  }
  b[97] = loaded_.StoreBits(97,
                            static_cast<std::uint8_t>((ui->chkError07->isChecked() ? kPendingFaults : 0) |
                                                      (ui->chkError03->isChecked() ? kConfirmedFaults : 0) |
                                                      (ui->chkClrError->isChecked() ? kClearFaults : 0)),
                            {{kPendingFaults, {ui->chkError07}},
                             {kConfirmedFaults, {ui->chkError03}},
                             {kClearFaults, {ui->chkClrError}}});
  // Checked after the mask bytes are stored, so a PID kept from the loaded image, such as one on a
  // greyed box, counts.
  const bool noPid = std::all_of(b.begin() + kObdPidMaskFirst, b.begin() + kObdPidMaskLast + 1,
                                 [](std::uint8_t v) { return v == 0; });
  if (noPid) {
    b[ObdPidByte(kFallbackPid)] = static_cast<std::uint8_t>(1 << ObdPidBit(kFallbackPid));
    ui->chk01->setChecked(true);
    app_.ui.MessageBox(_(kNoPidText), "Info", MB_OK | MB_ICONEXCLAMATION);
    // Returning without accept keeps the dialog open; the bytes stored above stay in the image.
    return;
  }
  accept();
}

void TForm7::bbAbbruchClick(QObject* /*Sender*/) {
  reject();
}

}  // namespace orvel
