/*
 * Edits how the four bars show and hold their peak. Each bar has a shape byte (106..109) with
 * seven marker-row bits and a number bit, and a mode byte (110..113) with a six-bit hold value
 * under a two-bit behaviour. Bars() regathers one bar's controls by index, so shared helpers serve
 * all four bars and the twelve per-bar handlers only pick an index. A show the application makes
 * loads both bytes per bar, matches visibility to the loaded indexes and records the loaded state.
 * OK refuses, leaving the dialog open, while any bar shows a number and its extra settings content
 * list stands on kContentScale; otherwise it stores all eight bytes and closes.
 */
#include "dialogs/peak_hold_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cstdint>
#include <vector>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/extra_settings_texts.h"
#include "dialogs/unit_pictures.h"
#include "platform/translation.h"
#include "platform/window_placement.h"
#include "ui_extra_settings_dialog.h"
#include "ui_peak_hold_dialog.h"

namespace orvel {

namespace {

// Bar i's shape byte is 106 + i and its mode byte is 110 + i.
constexpr int kFirstShapeByte = 106;
constexpr int kFirstModeByte = 110;
// The shape byte's top bit selects the number; bits 0..6 are the marker rows.
constexpr std::uint8_t kNumberBit = 0x80;
// The mode byte holds the hold value in bits 0..5 and the behaviour in bits 6..7.
constexpr std::uint8_t kHoldMask = 0x3F;
constexpr int kBehaviourShift = 6;
// Behaviour index 1 shows the hold time; display index 1 is the number, and 0 is the marker rows.
constexpr int kBehaviourTime = 1;
constexpr int kDisplayNumber = 1;

// Not passed through `_`: every language build shows this refusal in German.
constexpr const char* kScaleWithNumberRefused =
    "ACHTUNG:\nDie Kombination Skala (weitere Einstellungen) und Zahlenwertausgabe (Balkenoptionen) ist "
    "nicht "
    "möglich !\n";

}  // namespace

TForm9::TForm9(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm9), app_(app) {
  app_.Form9 = this;
  FormCreate(this);
}

TForm9::~TForm9() {
  if (app_.Form9 == this) app_.Form9 = nullptr;
  delete ui;
}

void TForm9::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  DrawPictures();
  ConnectHandlers();
}

// Rebuilt from ui on each call; entry i belongs to bytes 106 + i and 110 + i, the order every loop
// and handler relies on.
std::array<TForm9::PeakBar, 4> TForm9::Bars() const {
  return {{
      {ui->lblRPM,
       {ui->chkD0, ui->chkD1, ui->chkD2, ui->chkD3, ui->chkD4, ui->chkD5, ui->chkD6},
       ui->Image1,
       ui->Image5,
       ui->rgAusgabeRPM,
       ui->rgRPM,
       ui->edRPM,
       ui->udRPM},
      {ui->lblLadedruck,
       {ui->chkL0, ui->chkL1, ui->chkL2, ui->chkL3, ui->chkL4, ui->chkL5, ui->chkL6},
       ui->Image2,
       ui->Image6,
       ui->rgAusgabeLadedruck,
       ui->rgLadedruck,
       ui->edLadedruck,
       ui->udLadedruck},
      {ui->lblOeltemp,
       {ui->chkOT0, ui->chkOT1, ui->chkOT2, ui->chkOT3, ui->chkOT4, ui->chkOT5, ui->chkOT6},
       ui->Image3,
       ui->Image7,
       ui->rgAusgabeOeltemp,
       ui->rgOeltemp,
       ui->edOeltemp,
       ui->udOeltemp},
      {ui->lblOeldruck,
       {ui->chkOD0, ui->chkOD1, ui->chkOD2, ui->chkOD3, ui->chkOD4, ui->chkOD5, ui->chkOD6},
       ui->Image4,
       ui->Image8,
       ui->rgAusgabeOeldruck,
       ui->rgOeldruck,
       ui->edOeldruck,
       ui->udOeldruck},
  }};
}

std::array<const DropDownList*, 4> TForm9::ContentLists() const {
  // Expects the extra settings dialog to exist, since app_.Form2 is dereferenced without a check.
  const Ui::TForm2& extras = *app_.Form2->ui;
  return {extras.cbRPMInhalt, extras.cbLadedruckInhalt, extras.cbOeltempInhalt, extras.cbOeldruckInhalt};
}

void TForm9::DrawPictures() {
  for (const PeakBar& bar : Bars()) {
    // Sized to the labels as laid out, so this must run after setupUi.
    bar.barPicture->setPixmap(DrawPeakMarkerPicture(bar.barPicture->size(), kMarkerRows));
    bar.numberPicture->setPixmap(DrawPeakNumberPicture(bar.numberPicture->size()));
  }
}

void TForm9::ConnectHandlers() {
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });

  using HoldHandler = void (TForm9::*)(QObject*, UpDown::Button);
  using GroupHandler = void (TForm9::*)(QObject*);
  // Member pointers in Bars() order, so index i joins bar i's controls to its named handler.
  const HoldHandler holds[] = {&TForm9::udRPMClick, &TForm9::udLadedruckClick, &TForm9::udOeltempClick,
                               &TForm9::udOeldruckClick};
  const GroupHandler behaviours[] = {&TForm9::rgRPMClick, &TForm9::rgLadedruckClick, &TForm9::rgOeltempClick,
                                     &TForm9::rgOeldruckClick};
  const GroupHandler displays[] = {&TForm9::rgAusgabeRPMClick, &TForm9::rgAusgabeLadedruckClick,
                                   &TForm9::rgAusgabeOeltempClick, &TForm9::rgAusgabeOeldruckClick};
  const std::array<PeakBar, 4> bars = Bars();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const PeakBar& bar = bars[i];
    connect(bar.hold, &UpDown::clicked, this,
            [this, hold = bar.hold, handler = holds[i]](UpDown::Button b) { (this->*handler)(hold, b); });
    connect(bar.behaviour, &RadioGroup::clicked, this,
            [this, group = bar.behaviour, handler = behaviours[i]] { (this->*handler)(group); });
    connect(bar.display, &RadioGroup::clicked, this,
            [this, group = bar.display, handler = displays[i]] { (this->*handler)(group); });
  }
}

void TForm9::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm9::FormShow(QObject* /*Sender*/) {
  const ConfigImageBytes& b = app_.ConfigImage;
  const std::array<PeakBar, 4> bars = Bars();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const std::uint8_t shape = b[kFirstShapeByte + i];
    // Shape 0x85 checks rows 0 and 2 and selects the number.
    for (int row = 0; row < kMarkerRows; ++row) bars[i].rows[row]->setChecked((shape >> row) & 1);
    bars[i].display->setItemIndex((shape & kNumberBit) ? kDisplayNumber : 0);
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const std::uint8_t mode = b[kFirstModeByte + i];
    // Mode 0x4A gives hold 10 and behaviour 1.
    bars[i].hold->setPosition(mode & kHoldMask);
    ShowHoldTime(bars[i]);
    // Behaviour 3 has no item and selects the last, "Maximalwert".
    bars[i].behaviour->setItemIndex(mode >> kBehaviourShift);
  }
  // Setting an index runs its handler only when it changes; visibility must match every time.
  for (const PeakBar& bar : bars) ShowBehaviour(bar);
  for (const PeakBar& bar : bars) ShowDisplayMode(bar);
  // Recorded after every control and its visibility are set.
  loaded_.Remember(b, this);
}

void TForm9::bbOKClick(QObject* /*Sender*/) {
  const std::array<PeakBar, 4> bars = Bars();
  const std::array<const DropDownList*, 4> contents = ContentLists();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // A number cannot stand where the bar draws its scale.
    if (bars[i].display->itemIndex() == kDisplayNumber && contents[i]->itemIndex() == kContentScale) {
      app_.ui.MessageBox(kScaleWithNumberRefused, _("Info"), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  ConfigImageBytes& b = app_.ConfigImage;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const PeakBar& bar = bars[i];
    int shape = bar.display->itemIndex() != 0 ? kNumberBit : 0;
    // The number bit is tied to the display group and each row bit to its box; rows hidden in
    // number mode are still stored as checked.
    std::vector<LoadedState::Field> shapeFields = {{kNumberBit, {bar.display}}};
    for (int row = 0; row < kMarkerRows; ++row) {
      if (bar.rows[row]->isChecked()) shape |= 1 << row;
      shapeFields.push_back({1 << row, {bar.rows[row]}});
    }
    const int shapeByte = kFirstShapeByte + static_cast<int>(i);
    b[shapeByte] = loaded_.StoreBits(shapeByte, static_cast<std::uint8_t>(shape), shapeFields);
    const int modeByte = kFirstModeByte + static_cast<int>(i);
    // Hold 10 with behaviour 1 gives 10 | 64 = 0x4A; the low six bits are tied to the spinner, the
    // top two (0xC0) to the group.
    b[modeByte] = loaded_.StoreBits(
        modeByte,
        static_cast<std::uint8_t>(bar.hold->position() | (bar.behaviour->itemIndex() << kBehaviourShift)),
        {{kHoldMask, {bar.hold}}, {0xFF & ~kHoldMask, {bar.behaviour}}});
  }
  close();
}

void TForm9::bbAbbruchClick(QObject* /*Sender*/) {
  // Nothing is written; the next show reloads every control from the image.
  close();
}

void TForm9::ShowHoldTime(const PeakBar& bar) {
  // The text PeakHoldTimeText gives for the spinner position goes into the bar's edit.
  bar.holdEdit->setText(QString::fromStdString(PeakHoldTimeText(bar.hold->position())));
}

void TForm9::ShowBehaviour(const PeakBar& bar) {
  // Any behaviour other than 1 hides the hold edit and spinner; their value is still stored on OK.
  const bool time = bar.behaviour->itemIndex() == kBehaviourTime;
  bar.holdEdit->setVisible(time);
  bar.hold->setVisible(time);
}

void TForm9::ShowDisplayMode(const PeakBar& bar) {
  // Index 0 shows the rows, their label and the bar picture; any other index shows the number
  // picture.
  const bool marker = bar.display->itemIndex() == 0;
  bar.numberPicture->setVisible(!marker);
  bar.barPicture->setVisible(marker);
  bar.markerLabel->setVisible(marker);
  for (QCheckBox* row : bar.rows) row->setVisible(marker);
}

// Each handler below ignores Sender and picks its bar by fixed index, 0 to 3 in Bars() order.
void TForm9::udRPMClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowHoldTime(Bars()[0]);
}

void TForm9::udLadedruckClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowHoldTime(Bars()[1]);
}

void TForm9::udOeltempClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowHoldTime(Bars()[2]);
}

void TForm9::udOeldruckClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowHoldTime(Bars()[3]);
}

void TForm9::rgRPMClick(QObject* /*Sender*/) {
  ShowBehaviour(Bars()[0]);
}

void TForm9::rgLadedruckClick(QObject* /*Sender*/) {
  ShowBehaviour(Bars()[1]);
}

void TForm9::rgOeltempClick(QObject* /*Sender*/) {
  ShowBehaviour(Bars()[2]);
}

void TForm9::rgOeldruckClick(QObject* /*Sender*/) {
  ShowBehaviour(Bars()[3]);
}

// Display handlers swap the rows for the number picture; the shape byte itself is built on OK.
void TForm9::rgAusgabeRPMClick(QObject* /*Sender*/) {
  ShowDisplayMode(Bars()[0]);
}

void TForm9::rgAusgabeLadedruckClick(QObject* /*Sender*/) {
  ShowDisplayMode(Bars()[1]);
}

void TForm9::rgAusgabeOeltempClick(QObject* /*Sender*/) {
  ShowDisplayMode(Bars()[2]);
}

void TForm9::rgAusgabeOeldruckClick(QObject* /*Sender*/) {
  ShowDisplayMode(Bars()[3]);
}

}  // namespace orvel
