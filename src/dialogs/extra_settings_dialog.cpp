/*
 * Runs the extra settings dialog, which edits many bytes of the shared configuration image through
 * up-downs, lists, check boxes and four bar rows. On each show that the application asks for,
 * FormShow replaces the unit-dependent list texts from the main window's choices, loads every
 * control from app_.ConfigImage through LoadFromImage, and hands the result to loaded_. OK runs
 * StoreToImage, which gives each new byte to loaded_ along with the controls it comes from, and
 * then closes the dialog. An up-down's click handler only refreshes its text field, so each load
 * calls that handler after setPosition. FormShow and the value displays read app_.Form1's
 * controls, so the main window must exist before this dialog is shown.
 */
#include "dialogs/extra_settings_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/extra_settings_texts.h"
#include "dialogs/logo_window.h"
#include "dialogs/peak_hold_dialog.h"
#include "dialogs/tank_sensor_dialog.h"
#include "dialogs/unit_pictures.h"
#include "main/main_window.h"
#include "platform/window_placement.h"
#include "ui_extra_settings_dialog.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// The arrows of the setup auto exit start at 0.3 s; 0 (off) only comes from the image or a double click.
constexpr int kAutoExitLowest = 3;
// A double click on an auto-exit field that is off sets this position; at 0.1 s per step it is 12
// s.
constexpr int kAutoExitToggledOn = 120;
// What the oil temperature range jumps to when its bar shows the scale.
constexpr int kOilTempScaleEnd = 150;
// The byte value that stands for "Skala" when stored.
constexpr std::uint8_t kScaleByte = 255;
// Byte 32: 0 and 255 are the first and third starter radio items; any value between them is a time
// taken from udStarter.
constexpr std::uint8_t kStarterOff = 0;
constexpr std::uint8_t kStarterAlwaysOn = 255;
// Byte 115 values for the two rgTankMax items: item 1 stores 35 and item 0 stores 33.
constexpr std::uint8_t kLargeTank = 35;
constexpr std::uint8_t kSmallTank = 33;

void ShowText(QLineEdit* edit, const std::string& text) {
  edit->setText(QString::fromStdString(text));
}

// Separator of the default QLocale, passed to the texts that show fractional values.
std::string DecimalPoint() {
  return QLocale().decimalPoint().toStdString();
}

// The list's items replaced; the index keeps its meaning whatever the texts say.
void ReplaceItems(DropDownList* list, const std::vector<std::string>& items) {
  // The index is saved before clear() and set back after the refill, so the selection survives new
  // unit texts.
  const int index = list->itemIndex();
  list->clear();
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  list->setItemIndex(index);
}

// Bit 0 is the lowest bit, so Bit(0x05, 2) is true.
bool Bit(std::uint8_t byte, int bit) {
  return (byte >> bit) & 1;
}

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t LowByte(int value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace

TForm2::TForm2(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm2), app_(app) {
  // Registers this dialog as app_.Form2 before the controls are built.
  app_.Form2 = this;
  FormCreate(this);
}

TForm2::~TForm2() {
  // The pointer is cleared only while it still names this dialog, so an instance registered later
  // stays.
  if (app_.Form2 == this) app_.Form2 = nullptr;
  delete ui;
}

void TForm2::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  // Locks the size that setupUi gave, so the window cannot be resized.
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  ui->udVoltCal->setAssociate(ui->edVoltCal);
  // "groß normal" stands out in the interior temperature list.
  QFont bold = ui->cbStandbyInnenTemperatur->font();
  bold.setBold(true);
  ui->cbStandbyInnenTemperatur->setItemData(1, bold, Qt::FontRole);
  // The pictures use each label's size, so this must come after setupUi has laid the labels out.
  DrawPictures();
  ConnectHandlers();
}

void TForm2::DrawPictures() {
  // The second picture is drawn with the true flag; cbStandbyLightClick shows exactly one of the
  // two.
  ui->imgBCstandby->setPixmap(DrawStandbyPicture(ui->imgBCstandby->size(), false));
  ui->imgBCstandbyb->setPixmap(DrawStandbyPicture(ui->imgBCstandbyb->size(), true));
  // Each bar row's scale label gets a scale picture sized to that label.
  for (const BarRow& bar : Bars()) bar.scale->setPixmap(DrawScalePicture(bar.scale->size()));
}

// Built anew from the ui pointers on each call. Rows 0..3 are the RPM, Ladedruck, Oeltemp and
// Oeldruck bars, and the content and slider handlers use the same indexes. The Ladedruck row has
// no range up-down, so its range is null. The numbers 48..51 are the image bytes that hold each
// bar's content.
std::array<TForm2::BarRow, 4> TForm2::Bars() const {
  return {{
      {ui->cbRPMInhalt, ui->tbRPM, ui->lblLogoDrehzahl, ui->imgRPM, ui->UpDownRPMend, 48,
       &TForm2::tbRPMChange},
      {ui->cbLadedruckInhalt, ui->tbBar, ui->lblLadedruck, ui->imgBar, nullptr, 49, &TForm2::tbBarChange},
      {ui->cbOeltempInhalt, ui->tbOelTemp, ui->lblOeltemp, ui->imgOeltemp, ui->UpDownOelTempEnd, 50,
       &TForm2::tbOelTempChange},
      {ui->cbOeldruckInhalt, ui->tbOelDruck, ui->lblOeldruck, ui->imgOeldruck, ui->UpDownOelDruckEnd, 51,
       &TForm2::tbOelDruckChange},
  }};
}

// Runs once from FormCreate; a second call would connect every handler twice.
void TForm2::ConnectHandlers() {
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
  connect(ui->bbLogo, &QPushButton::clicked, this, [this] { bbLogoClick(ui->bbLogo); });
  connect(ui->bbTankManuell, &QPushButton::clicked, this, [this] { bbTankManuellClick(ui->bbTankManuell); });
  connect(ui->bbBMsetup, &QPushButton::clicked, this, [this] { bbBMsetupClick(ui->bbBMsetup); });
  // toggled comes from the user and from code alike, as a check box's click handler does.
  connect(ui->cbMaxAutoSearch, &QCheckBox::toggled, this,
          [this] { cbMaxAutoSearchClick(ui->cbMaxAutoSearch); });
  connect(ui->cbStandbyLight, &QCheckBox::toggled, this, [this] { cbStandbyLightClick(ui->cbStandbyLight); });
  // A radio choice only shows or hides the time controls; byte 32 is written on OK.
  connect(ui->rgStarter, &RadioGroup::clicked, this, [this] { rgStarterClick(ui->rgStarter); });
  connect(ui->udStarter, &UpDown::clicked, this,
          [this](UpDown::Button b) { udStarterClick(ui->udStarter, b); });

  connect(ui->cbRPMInhalt, &DropDownList::changed, this, [this] { cbRPMInhaltChange(ui->cbRPMInhalt); });
  connect(ui->cbLadedruckInhalt, &DropDownList::changed, this,
          [this] { cbLadedruckInhaltChange(ui->cbLadedruckInhalt); });
  connect(ui->cbOeltempInhalt, &DropDownList::changed, this,
          [this] { cbOeltempInhaltChange(ui->cbOeltempInhalt); });
  connect(ui->cbOeldruckInhalt, &DropDownList::changed, this,
          [this] { cbOeldruckInhaltChange(ui->cbOeldruckInhalt); });
  // The lambda captures the slider and the member pointer by value, because Bars() returns a
  // temporary array.
  for (const BarRow& bar : Bars()) {
    connect(bar.track, &QSlider::valueChanged, this,
            [this, track = bar.track, handler = bar.positionChange] { (this->*handler)(track); });
  }

  using Handler = void (TForm2::*)(QObject*, UpDown::Button);
  // Up-downs whose click only refreshes a text display; one loop connects them all and passes each
  // up-down as the sender.
  const std::pair<UpDown*, Handler> displays[] = {
      {ui->UpDownWasserMax, &TForm2::UpDownWasserMaxClick},
      {ui->UpDownWasserBalkenMax, &TForm2::UpDownWasserBalkenMaxClick},
      {ui->UpDownWasserBalkenMarkTop, &TForm2::UpDownWasserBalkenMarkTopClick},
      {ui->UpDownWasserBalkenMarkBotton, &TForm2::UpDownWasserBalkenMarkBottonClick},
      {ui->UpDownRestKmDiv, &TForm2::UpDownRestKmDivClick},
      {ui->UpDownRestKmDiv5, &TForm2::UpDownRestKmDiv5Click},
      {ui->upTachoDiv, &TForm2::upTachoDivClick},
      {ui->UpDownRPMend, &TForm2::UpDownRPMendClick},
      {ui->UpDownOelTempEnd, &TForm2::UpDownOelTempEndClick},
      {ui->UpDownOelDruckEnd, &TForm2::UpDownOelDruckEndClick},
      {ui->UpDownRPMMark, &TForm2::UpDownRPMMarkClick},
      {ui->UpDownBarMark, &TForm2::UpDownBarMarkClick},
      {ui->UpDownOelTempMark, &TForm2::UpDownOelTempMarkClick},
      {ui->UpDownOelDruckMark, &TForm2::UpDownOelDruckMarkClick},
      {ui->UpDownTankMarkMitte, &TForm2::UpDownTankMarkMitteClick},
      {ui->UpDownTankMarkBotton, &TForm2::UpDownTankMarkBottonClick},
  };
  for (const auto& [upDown, handler] : displays) {
    connect(upDown, &UpDown::clicked, this,
            [this, upDown, handler](UpDown::Button button) { (this->*handler)(upDown, button); });
  }
  // Auto exit is connected on its own because its minimum has to be raised before the display is
  // refreshed.
  connect(ui->UpDownAutoExit, &UpDown::clicked, this, [this](UpDown::Button button) {
    // An arrow that leaves "off" brings the up-down back into its arrow range.
    if (ui->UpDownAutoExit->position() != 0) ui->UpDownAutoExit->setMinimum(kAutoExitLowest);
    UpDownAutoExitClick(ui->UpDownAutoExit, button);
  });

  // Typed text names no item, whatever it reads.
  connect(ui->cbServiceLogo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // Acts only while an item is selected; once the index is -1, further typing passes through
    // unchanged.
    if (ui->cbServiceLogo->currentIndex() < 0) return;
    // Clearing the index disturbs the edit text and cursor, so both are put back afterwards and
    // the user's edit stays as typed.
    const int cursor = ui->cbServiceLogo->lineEdit()->cursorPosition();
    ui->cbServiceLogo->setCurrentIndex(-1);
    ui->cbServiceLogo->setEditText(text);
    ui->cbServiceLogo->lineEdit()->setCursorPosition(cursor);
  });

  // The filter turns a double click in the auto-exit field into edAutoExitClick.
  ui->edAutoExit->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed by returning true, so the field does not also handle it; every
  // other event goes to QDialog.
  if (watched == ui->edAutoExit && event->type() == QEvent::MouseButtonDblClick) {
    edAutoExitClick(ui->edAutoExit);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, for example when a minimised window is
  // restored. They are skipped so that a re-show does not reload the image over the user's edits.
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

void TForm2::FormShow(QObject* /*Sender*/) {
  const Ui::TForm1& main = *app_.Form1->ui;
  // The list texts follow the main window's distance and volume units. They are replaced before
  // LoadFromImage sets the indexes from the image.
  const std::vector<std::string> distances = DistanceItems(main.cbKmMilen->itemIndex());
  ReplaceItems(ui->cbRestkm, distances);
  ReplaceItems(ui->cbRestkm5, distances);
  const std::vector<std::string> warnings = TankWarningItems(main.cbLiterGallonen->itemIndex());
  ReplaceItems(ui->cbTank5, warnings);
  ReplaceItems(ui->cbTank3, warnings);

  LoadFromImage();

  // Bar shapes 3 to 6 have no room for marks in the water and tank bars.
  const int shape = main.cbBalken->itemIndex();
  // A shape index of 2..5 is shapes 3 to 6 in the comment's counting. Index 3 disables all eight
  // mark controls; index 1 or 6 enables them.
  const bool marks = !(shape >= 2 && shape <= 5);
  QWidget* const markControls[] = {ui->UpDownWasserBalkenMarkTop, ui->UpDownWasserBalkenMarkBotton,
                                   ui->edWasserBalkenMarkTop,     ui->edWasserBalkenMarkBotton,
                                   ui->UpDownTankMarkMitte,       ui->UpDownTankMarkBotton,
                                   ui->edTankMarkMitte,           ui->edTankMarkBotton};
  for (QWidget* control : markControls) control->setEnabled(marks);

  // loaded_ receives the image and this dialog only after every control holds its loaded value.
  loaded_.Remember(app_.ConfigImage, this);
}

void TForm2::LoadFromImage() {
  const ConfigImageBytes& b = app_.ConfigImage;
  // The handlers ignore the button, so Up only fills that argument.
  constexpr UpDown::Button kNone = UpDown::Button::Up;

  ui->UpDownWasserMax->setPosition(b[6]);
  UpDownWasserMaxClick(ui->UpDownWasserMax, kNone);
  ui->UpDownRestKmDiv->setPosition(b[64]);
  UpDownRestKmDivClick(ui->UpDownRestKmDiv, kNone);
  ui->UpDownRestKmDiv5->setPosition(b[70]);
  UpDownRestKmDiv5Click(ui->UpDownRestKmDiv5, kNone);
  ui->UpDownWasserBalkenMax->setPosition(b[53]);
  UpDownWasserBalkenMaxClick(ui->UpDownWasserBalkenMax, kNone);

  // Water marks are converted relative to the bar end. Byte 53 is therefore loaded and read back
  // from the up-down before bytes 55 and 54 are.
  const int waterEnd = ui->UpDownWasserBalkenMax->position();
  ui->UpDownWasserBalkenMarkTop->setPosition(WaterMarkFromByte(b[55], waterEnd));
  UpDownWasserBalkenMarkTopClick(ui->UpDownWasserBalkenMarkTop, kNone);
  ui->UpDownWasserBalkenMarkBotton->setPosition(WaterMarkFromByte(b[54], waterEnd));
  UpDownWasserBalkenMarkBottonClick(ui->UpDownWasserBalkenMarkBotton, kNone);

  ui->UpDownTankMarkMitte->setPosition(TankMarkFromByte(b[57]));
  UpDownTankMarkMitteClick(ui->UpDownTankMarkMitte, kNone);
  ui->UpDownTankMarkBotton->setPosition(TankMarkFromByte(b[56]));
  UpDownTankMarkBottonClick(ui->UpDownTankMarkBotton, kNone);

  // These bytes go into the lists unchanged, as item indexes.
  ui->cbTank5->setItemIndex(b[21]);
  ui->cbTank3->setItemIndex(b[22]);
  ui->cbRestkm->setItemIndex(b[8]);
  ui->cbRestkm5->setItemIndex(b[71]);
  ui->cbTankAnzeige->setItemIndex(b[75]);

  // SetAutoExit comes first so that a stored 0 falls within the up-down's minimum and shows as
  // off.
  SetAutoExit(b[52]);
  UpDownAutoExitClick(ui->UpDownAutoExit, kNone);

  QCheckBox* const standby[] = {ui->cbStandbyLight,   ui->cbStandbyTank,     ui->cbStandbyRestKm,
                                ui->cbStandbyTagesKm, ui->cbStandbyGesamtKm, ui->cbStandbyUhr};
  // Byte 47: bits 0..5 are the six boxes in array order, and bits 6..7 are the interior
  // temperature index. For example, 0x45 ticks cbStandbyLight and cbStandbyRestKm and selects item
  // 1.
  for (int bit = 0; bit < 6; ++bit) standby[bit]->setChecked(Bit(b[47], bit));
  ui->cbStandbyInnenTemperatur->setItemIndex(b[47] >> 6);

  ui->cbVolt->setItemIndex(b[58]);
  // An index past the list's end selects nothing rather than a wrong item.
  ui->cbServiceLogo->setCurrentIndex(b[59] < ui->cbServiceLogo->count() ? b[59] : -1);
  ui->cbInnenSensor->setChecked(b[65] != 0);

  // The first pass sets each content list and, for the unit choice, puts the raw byte on the
  // slider before any row is displayed.
  for (const BarRow& bar : Bars()) {
    const std::uint8_t content = b[bar.contentByte];
    const int index = BarContentIndex(content);
    bar.content->setItemIndex(index);
    if (index == kContentUnit) bar.track->setValue(content);
  }
  // The load shows each content without the scale's reactions: they would replace the ranges loaded
  // below and, for the engine speed, byte 43 and the main window's warning. A user's choice runs them.
  for (const BarRow& bar : Bars()) ShowBarContent(bar);

  // The range ends are loaded after the contents. The RPM end and the oil pressure end go through
  // byte conversions; the oil temperature end is the raw byte.
  ui->UpDownRPMend->setPosition(RpmBarEndFromByte(b[43]));
  UpDownRPMendClick(ui->UpDownRPMend, kNone);
  ui->UpDownOelTempEnd->setPosition(b[45]);
  UpDownOelTempEndClick(ui->UpDownOelTempEnd, kNone);
  ui->UpDownOelDruckEnd->setPosition(OilPressureBarEndFromByte(b[46]));
  UpDownOelDruckEndClick(ui->UpDownOelDruckEnd, kNone);

  // All four bar marks share the same byte conversion.
  ui->UpDownRPMMark->setPosition(BarMarkFromByte(b[60]));
  UpDownRPMMarkClick(ui->UpDownRPMMark, kNone);
  ui->UpDownBarMark->setPosition(BarMarkFromByte(b[61]));
  UpDownBarMarkClick(ui->UpDownBarMark, kNone);
  ui->UpDownOelTempMark->setPosition(BarMarkFromByte(b[62]));
  UpDownOelTempMarkClick(ui->UpDownOelTempMark, kNone);
  ui->UpDownOelDruckMark->setPosition(BarMarkFromByte(b[63]));
  UpDownOelDruckMarkClick(ui->UpDownOelDruckMark, kNone);

  const Ui::TForm1& main = *app_.Form1->ui;
  // The tank display choice is offered only while the main window's volume list is at index 0.
  ui->cbTankAnzeige->setEnabled(main.cbLiterGallonen->itemIndex() == 0);

  // A nonzero byte 77 ticks the auto search box and disables manual tank entry, as
  // cbMaxAutoSearchClick would.
  ui->cbMaxAutoSearch->setChecked(b[77] != 0);
  ui->bbTankManuell->setEnabled(b[77] == 0);

  ui->cbZuendungEin->setItemIndex(b[80]);
  ui->upTachoDiv->setPosition(b[96]);
  upTachoDivClick(ui->upTachoDiv, kNone);
  ui->cbWausgabe->setItemIndex(b[66]);

  // Byte 99: a low nibble of 0 ticks the box, and the high nibble is cbVB's index. For example,
  // 0x21 gives item 2 and an unticked box.
  ui->cbVerbrauchsAnzeigeForm->setChecked((b[99] & 0x0F) == 0);
  ui->cbVB->setItemIndex(b[99] >> 4);
  ui->cbVerbr->setItemIndex(b[116]);

  // Called directly because setChecked emits toggled only when the state changes, so the right
  // picture might otherwise not show.
  cbStandbyLightClick(ui->cbStandbyLight);

  // For example, byte 30 selects item 1 and puts 30 on the time up-down.
  if (b[32] == kStarterOff) {
    ui->rgStarter->setItemIndex(0);
  } else if (b[32] == kStarterAlwaysOn) {
    ui->rgStarter->setItemIndex(2);
  } else {
    ui->rgStarter->setItemIndex(1);
    ui->udStarter->setPosition(b[32]);
    udStarterClick(ui->udStarter, kNone);
  }
  // Runs after the index is set, to show or hide the time controls.
  rgStarterClick(ui->rgStarter);

  // Byte 104 packs four 2-bit frame styles, with RPM in bits 0-1 and Oeldruck in bits 6-7. For
  // example, 0x1B gives 3, 2, 1 and 0.
  ui->cbRahmenDrehzahl->setItemIndex(b[104] & 3);
  ui->cbRahmenLadedruck->setItemIndex((b[104] >> 2) & 3);
  ui->cbRahmenOeltemp->setItemIndex((b[104] >> 4) & 3);
  ui->cbRahmenOeldruck->setItemIndex((b[104] >> 6) & 3);

  // Byte 105: bit 0 is the outer frame, bits 1-2 the horizontal lines and bits 3-4 the vertical
  // lines.
  ui->cbRahmenAussen->setItemIndex(b[105] & 1);
  ui->cbRahmenWaagerecht->setItemIndex((b[105] >> 1) & 3);
  ui->cbRahmenSenkrecht->setItemIndex((b[105] >> 3) & 3);

  // This text comes from three main window choices, not from the image.
  ShowText(ui->edBarBereich,
           BoostRangeText(main.rgTyp->itemIndex(), main.rgBar->itemIndex(), main.cbDruckArt->itemIndex()));

  ui->cbPfeile->setItemIndex(b[114]);
  // Only 35 selects item 1; 33 or any other byte shows item 0.
  ui->rgTankMax->setItemIndex(b[115] == kLargeTank ? 1 : 0);
  // Read as signed, so a stored 0xFE shows as -2.
  ui->udVoltCal->setPosition(static_cast<std::int8_t>(b[117]));
}

void TForm2::StoreToImage() {
  ConfigImageBytes& b = app_.ConfigImage;
  // Each byte gets whatever loaded_.Store returns for the new value and its source controls.
  const auto put = [&](int byte, std::uint8_t formula, std::initializer_list<const QObject*> controls) {
    b[byte] = loaded_.Store(byte, formula, controls);
  };

  const std::pair<int, const UpDown*> positions[] = {
      {52, ui->UpDownAutoExit},   {6, ui->UpDownWasserMax}, {64, ui->UpDownRestKmDiv},
      {70, ui->UpDownRestKmDiv5}, {96, ui->upTachoDiv},     {53, ui->UpDownWasserBalkenMax},
  };
  // Positions are stored as their low byte.
  for (const auto& [byte, upDown] : positions) put(byte, LowByte(upDown->position()), {upDown});

  const std::pair<int, const DropDownList*> indexes[] = {
      {8, ui->cbRestkm},       {71, ui->cbRestkm5}, {75, ui->cbTankAnzeige}, {21, ui->cbTank5},
      {80, ui->cbZuendungEin}, {22, ui->cbTank3},   {58, ui->cbVolt},        {66, ui->cbWausgabe},
      {116, ui->cbVerbr},      {114, ui->cbPfeile},
  };
  for (const auto& [byte, list] : indexes) put(byte, LowByte(list->itemIndex()), {list});

  // The unit cannot work with 0 in the ends; the ranges keep the formulas from giving it.
  b[43] = loaded_.StoreNonZero(43, RpmBarEndToByte(ui->UpDownRPMend->position()), {ui->UpDownRPMend});
  b[45] = loaded_.StoreNonZero(45, LowByte(ui->UpDownOelTempEnd->position()), {ui->UpDownOelTempEnd});
  b[46] = loaded_.StoreNonZero(46, OilPressureBarEndToByte(ui->UpDownOelDruckEnd->position()),
                               {ui->UpDownOelDruckEnd});

  const std::pair<int, const UpDown*> marks[] = {{60, ui->UpDownRPMMark},
                                                 {61, ui->UpDownBarMark},
                                                 {62, ui->UpDownOelTempMark},
                                                 {63, ui->UpDownOelDruckMark}};
  // The marks go through the inverse of the load's BarMarkFromByte.
  for (const auto& [byte, upDown] : marks) put(byte, BarMarkToByte(upDown->position()), {upDown});

  put(57, TankMarkToByte(ui->UpDownTankMarkMitte->position()), {ui->UpDownTankMarkMitte});
  put(56, TankMarkToByte(ui->UpDownTankMarkBotton->position()), {ui->UpDownTankMarkBotton});
  // A water mark counts segments from the bar end: a new end moves the byte of a mark left alone.
  const int waterEnd = ui->UpDownWasserBalkenMax->position();
  // The end up-down is also a source, because a new end alone changes the computed byte.
  put(55, WaterMarkToByte(ui->UpDownWasserBalkenMarkTop->position(), waterEnd),
      {ui->UpDownWasserBalkenMarkTop, ui->UpDownWasserBalkenMax});
  put(54, WaterMarkToByte(ui->UpDownWasserBalkenMarkBotton->position(), waterEnd),
      {ui->UpDownWasserBalkenMarkBotton, ui->UpDownWasserBalkenMax});

  put(65, ui->cbInnenSensor->isChecked() ? 1 : 0, {ui->cbInnenSensor});
  put(77, ui->cbMaxAutoSearch->isChecked() ? 1 : 0, {ui->cbMaxAutoSearch});

  for (const BarRow& bar : Bars()) {
    std::uint8_t content = loaded_.Loaded(bar.contentByte);  // nothing selected: the byte stays
    // Empty stores 0, Unit stores the slider's value and Scale stores 255. For example, Unit with
    // the slider at 7 stores 7.
    switch (bar.content->itemIndex()) {
      case kContentEmpty:
        content = 0;
        break;
      case kContentUnit:
        content = LowByte(bar.track->value());
        (this->*bar.positionChange)(bar.track);
        break;
      case kContentScale:
        content = kScaleByte;
        break;
      default:
        break;
    }
    // Both the list and the slider are sources of the content byte.
    put(bar.contentByte, content, {bar.content, bar.track});
  }

  // Typed text names no item; the byte the unit knows stays rather than becoming 255.
  const int serviceLogo = ui->cbServiceLogo->currentIndex();
  put(59, serviceLogo >= 0 ? LowByte(serviceLogo) : loaded_.Loaded(59), {ui->cbServiceLogo});

  const QCheckBox* const standby[] = {ui->cbStandbyLight,   ui->cbStandbyTank,     ui->cbStandbyRestKm,
                                      ui->cbStandbyTagesKm, ui->cbStandbyGesamtKm, ui->cbStandbyUhr};
  // Rebuilds byte 47 in the layout that LoadFromImage reads. For example, item 2 with only
  // cbStandbyUhr ticked gives 0x80 | 0x20 = 0xA0.
  int standbyByte = ui->cbStandbyInnenTemperatur->itemIndex() << 6;
  // Each field pairs a bit mask with the control that owns those bits.
  std::vector<LoadedState::Field> standbyFields = {{0xC0, {ui->cbStandbyInnenTemperatur}}};
  for (int bit = 0; bit < 6; ++bit) {
    if (standby[bit]->isChecked()) standbyByte |= 1 << bit;
    standbyFields.push_back({1 << bit, {standby[bit]}});
  }
  b[47] = loaded_.StoreBits(47, LowByte(standbyByte), standbyFields);

  // The low nibble is 0 when the box is ticked and 1 otherwise, which matches the load's test; the
  // high nibble is cbVB's index.
  b[99] = loaded_.StoreBits(
      99, LowByte((ui->cbVB->itemIndex() << 4) + (ui->cbVerbrauchsAnzeigeForm->isChecked() ? 0 : 1)),
      {{0x0F, {ui->cbVerbrauchsAnzeigeForm}}, {0xF0, {ui->cbVB}}});

  // The time up-down's position, replaced by the off and always-on choices.
  std::uint8_t starter = LowByte(ui->udStarter->position());
  if (ui->rgStarter->itemIndex() == 0) starter = kStarterOff;
  if (ui->rgStarter->itemIndex() == 2) starter = kStarterAlwaysOn;
  put(32, starter, {ui->rgStarter, ui->udStarter});

  int frames = 0;
  std::vector<LoadedState::Field> frameFields;
  const DropDownList* const frameLists[] = {ui->cbRahmenDrehzahl, ui->cbRahmenLadedruck, ui->cbRahmenOeltemp,
                                            ui->cbRahmenOeldruck};
  for (int bar = 0; bar < 4; ++bar) {
    const int index = frameLists[bar]->itemIndex();
    // Only indexes 1..3 set bits. For example, lists at 1, 0, 3 and 2 give 1 + 48 + 128 = 0xB1.
    if (index >= 1 && index <= 3) frames |= index << (2 * bar);
    frameFields.push_back({3 << (2 * bar), {frameLists[bar]}});
  }
  b[104] = loaded_.StoreBits(104, LowByte(frames), frameFields);

  int lines = ui->cbRahmenAussen->itemIndex() != 0 ? 1 : 0;
  const int horizontal = ui->cbRahmenWaagerecht->itemIndex();
  const int vertical = ui->cbRahmenSenkrecht->itemIndex();
  // Only indexes 1 or 2 set bits here; any other index leaves its two bits at 0.
  if (horizontal == 1 || horizontal == 2) lines |= horizontal << 1;
  if (vertical == 1 || vertical == 2) lines |= vertical << 3;
  b[105] = loaded_.StoreBits(
      105, LowByte(lines),
      {{0x01, {ui->cbRahmenAussen}}, {0x06, {ui->cbRahmenWaagerecht}}, {0x18, {ui->cbRahmenSenkrecht}}});

  put(115, ui->rgTankMax->itemIndex() == 0 ? kSmallTank : kLargeTank, {ui->rgTankMax});
  // A negative position goes through LowByte, so -2 stores 254, which the load reads back as -2.
  put(117, LowByte(ui->udVoltCal->position()), {ui->udVoltCal});
}

void TForm2::bbOKClick(QObject* /*Sender*/) {
  StoreToImage();
  close();
}

// The image is untouched; the next show reloads every control from it.
void TForm2::bbAbbruchClick(QObject* /*Sender*/) {
  close();
}

// Opens the window in app_.FormMain modally; nothing in this dialog is stored first.
void TForm2::bbLogoClick(QObject* /*Sender*/) {
  app_.ui.ShowModal(app_.FormMain);
}

void TForm2::bbTankManuellClick(QObject* /*Sender*/) {
  app_.ui.ShowModal(app_.Form5);
}

void TForm2::bbBMsetupClick(QObject* /*Sender*/) {
  app_.ui.ShowModal(app_.Form9);
}

void TForm2::SetAutoExit(int position) {
  // The up-down holds "off" below its arrow range until an arrow or a load moves it back.
  ui->UpDownAutoExit->setMinimum(position == 0 ? 0 : kAutoExitLowest);
  ui->UpDownAutoExit->setPosition(position);
}

void TForm2::edAutoExitClick(QObject* /*Sender*/) {
  // Toggles the field: any set value becomes 0 (off), and off becomes 120.
  SetAutoExit(ui->UpDownAutoExit->position() != 0 ? 0 : kAutoExitToggledOn);
  UpDownAutoExitClick(ui->UpDownAutoExit, UpDown::Button::Up);
}

void TForm2::cbMaxAutoSearchClick(QObject* /*Sender*/) {
  // Manual tank entry is offered only while the auto search is off.
  ui->bbTankManuell->setEnabled(!ui->cbMaxAutoSearch->isChecked());
}

void TForm2::cbStandbyLightClick(QObject* /*Sender*/) {
  const bool lit = ui->cbStandbyLight->isChecked();
  // Exactly one standby picture shows: the lit one while the box is ticked.
  ui->imgBCstandbyb->setVisible(lit);
  ui->imgBCstandby->setVisible(!lit);
}

void TForm2::rgStarterClick(QObject* /*Sender*/) {
  // The time controls show only for the middle radio item.
  const bool time = ui->rgStarter->itemIndex() == 1;
  ui->edStarter->setVisible(time);
  ui->udStarter->setVisible(time);
}

void TForm2::udStarterClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edStarter, StarterTimeText(ui->udStarter->position()));
}

// When nothing is selected, this returns the negative index and touches no widget. Scale shows the
// scale picture and hides the range; Unit shows the slider and label and refreshes the label.
int TForm2::ShowBarContent(const BarRow& bar) {
  const int index = bar.content->itemIndex();
  if (index < 0) return index;
  const bool scale = index == kContentScale;
  const bool unit = index == kContentUnit;
  bar.scale->setVisible(scale);
  bar.positionLabel->setVisible(unit);
  bar.track->setVisible(unit);
  // The Ladedruck row has no range up-down.
  if (bar.range) bar.range->setVisible(!scale);
  if (unit) (this->*bar.positionChange)(bar.track);
  return index;
}

void TForm2::cbRPMInhaltChange(QObject* /*Sender*/) {
  // ShowBarContent runs for every choice; only a switch to Scale goes further.
  if (ShowBarContent(Bars()[0]) != kContentScale) return;
  // The scale's range follows the engine type, which also moves the main window's rpm warning.
  app_.Form1->rgTypClick(ui->cbRPMInhalt);
  UpDownRPMendClick(ui->UpDownRPMend, UpDown::Button::Up);
}

void TForm2::cbLadedruckInhaltChange(QObject* /*Sender*/) {
  // Ladedruck has no range, so Scale needs nothing more here.
  ShowBarContent(Bars()[1]);
}

void TForm2::cbOeltempInhaltChange(QObject* /*Sender*/) {
  if (ShowBarContent(Bars()[2]) != kContentScale) return;
  // Scale moves the range end to 150 and refreshes its text.
  ui->UpDownOelTempEnd->setPosition(kOilTempScaleEnd);
  UpDownOelTempEndClick(ui->UpDownOelTempEnd, UpDown::Button::Up);
}

void TForm2::cbOeldruckInhaltChange(QObject* /*Sender*/) {
  if (ShowBarContent(Bars()[3]) != kContentScale) return;
  // Works like the oil temperature row, using the pressure scale end.
  ui->UpDownOelDruckEnd->setPosition(kOilPressureScaleEnd);
  UpDownOelDruckEndClick(ui->UpDownOelDruckEnd, UpDown::Button::Up);
}

void TForm2::ShowUnitPosition(const BarRow& bar) {
  // The label shows the slider's value through UnitPositionText.
  bar.positionLabel->setText(QString::fromStdString(UnitPositionText(bar.track->value())));
}

void TForm2::tbRPMChange(QObject* /*Sender*/) {
  ShowUnitPosition(Bars()[0]);
}

void TForm2::tbBarChange(QObject* /*Sender*/) {
  ShowUnitPosition(Bars()[1]);
}

void TForm2::tbOelTempChange(QObject* /*Sender*/) {
  ShowUnitPosition(Bars()[2]);
}

void TForm2::tbOelDruckChange(QObject* /*Sender*/) {
  ShowUnitPosition(Bars()[3]);
}

// --- value displays ---------------------------------------------------------------------------------

namespace {

// Read from the main window's rgGrad on each call, so every display follows its current choice.
TemperatureUnit MainTemperatureUnit(const AppContext& app) {
  return TemperatureUnitOf(app.Form1->ui->rgGrad->itemIndex());
}

}  // namespace

// Each text is rebuilt on every click or load, using the current temperature unit.
void TForm2::UpDownWasserMaxClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edWasserMax, TemperatureText(ui->UpDownWasserMax->position(), MainTemperatureUnit(app_)));
}

void TForm2::UpDownWasserBalkenMaxClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edWasserBalkenMax,
           TemperatureText(ui->UpDownWasserBalkenMax->position(), MainTemperatureUnit(app_)));
}

void TForm2::UpDownWasserBalkenMarkTopClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edWasserBalkenMarkTop,
           WaterMarkText(ui->UpDownWasserBalkenMarkTop->position(), MainTemperatureUnit(app_)));
}

void TForm2::UpDownWasserBalkenMarkBottonClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edWasserBalkenMarkBotton,
           WaterMarkText(ui->UpDownWasserBalkenMarkBotton->position(), MainTemperatureUnit(app_)));
}

void TForm2::UpDownAutoExitClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edAutoExit, AutoExitText(ui->UpDownAutoExit->position()));
}

// Both rest-km dividers are shown through DecimalText.
void TForm2::UpDownRestKmDivClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edRestKmDiv, DecimalText(ui->UpDownRestKmDiv->position()));
}

void TForm2::UpDownRestKmDiv5Click(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edRestKmDiv5, DecimalText(ui->UpDownRestKmDiv5->position()));
}

void TForm2::upTachoDivClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edTachoDiv, SpeedOutputText(ui->upTachoDiv->position()));
}

void TForm2::UpDownRPMendClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edRPMend, RpmBarEndText(ui->UpDownRPMend->position()));
}

void TForm2::UpDownOelTempEndClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edOelTempEnd, OilTempBarEndText(ui->UpDownOelTempEnd->position(), MainTemperatureUnit(app_)));
}

// The unit comes from the main window's rgBar, and the locale's decimal point is passed in.
void TForm2::UpDownOelDruckEndClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edOelDruckEnd,
           OilPressureBarEndText(ui->UpDownOelDruckEnd->position(),
                                 PressureUnitOf(app_.Form1->ui->rgBar->itemIndex()), DecimalPoint()));
}

void TForm2::UpDownRPMMarkClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edRPMMark, BarMarkText(ui->UpDownRPMMark->position()));
}

void TForm2::UpDownBarMarkClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edBarMark, BarMarkText(ui->UpDownBarMark->position()));
}

void TForm2::UpDownOelTempMarkClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edOelTempMark, BarMarkText(ui->UpDownOelTempMark->position()));
}

void TForm2::UpDownOelDruckMarkClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edOelDruckMark, BarMarkText(ui->UpDownOelDruckMark->position()));
}

// When TankMarkText gives no text, the field keeps what it showed before.
void TForm2::ShowTankMark(QLineEdit* edit, int litres) {
  const std::optional<std::string> text =
      TankMarkText(litres, VolumeUnitOf(app_.Form1->ui->cbLiterGallonen->itemIndex()), DecimalPoint());
  if (text) ShowText(edit, *text);
}

void TForm2::UpDownTankMarkMitteClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowTankMark(ui->edTankMarkMitte, ui->UpDownTankMarkMitte->position());
}

void TForm2::UpDownTankMarkBottonClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowTankMark(ui->edTankMarkBotton, ui->UpDownTankMarkBotton->position());
}

}  // namespace orvel
