#include <QCheckBox>
#include <QSignalBlocker>
#include <cstdint>
#include <vector>

#include "dialogs/extra_settings_dialog.h"
#include "dialogs/obd_dialog.h"
#include "main/main_window.h"
#include "ui_extra_settings_dialog.h"
#include "ui_main_window.h"
#include "ui_obd_dialog.h"

namespace orvel {

namespace {

// A check box that stands for one bit of a byte.
struct BitBox {
  QCheckBox* box;
  int bit;
};

// A list that stands for one whole byte, its index being the value.
struct ListByte {
  DropDownList* list;
  int byte;
};

// Byte 34 bit 6 is edited in the OBD dialog but travels with the main window's page bits.
constexpr int kObdPageBit = 6;

// Engine speed warning, bar end and rpm per bar step that an engine type brings along.
struct EngineDefaults {
  int rpmWarning;
  int barEnd;
  std::uint8_t barStep;
};
constexpr EngineDefaults kPetrol{6000, 7000, 135};
constexpr EngineDefaults kDiesel{4000, 5000, 96};

bool Bit(std::uint8_t byte, int bit) {
  return (byte >> bit) & 1;
}

void LoadBits(const std::vector<BitBox>& boxes, std::uint8_t byte) {
  for (const BitBox& b : boxes) b.box->setChecked(Bit(byte, b.bit));
}

// The byte rebuilt from 0: only the boxes' bits can be set.
std::uint8_t StoreBits(const std::vector<BitBox>& boxes) {
  int byte = 0;
  for (const BitBox& b : boxes) {
    if (b.box->isChecked()) byte |= 1 << b.bit;
  }
  return static_cast<std::uint8_t>(byte);
}

// A list shows no selection only after its byte held a value no item stands for (from the unit, the
// registry or a file). Storing -1 would turn that value into 255; the byte is written back as it was.
std::uint8_t IndexOrKept(const DropDownList* list, std::uint8_t kept) {
  const int index = list->itemIndex();
  return index < 0 ? kept : static_cast<std::uint8_t>(index);
}

// The same for a list that owns the bits under mask << shift of a shared byte: without selection its
// bits keep their value, and the neighbouring lists' bits are untouched either way.
int FieldOrKept(const DropDownList* list, int shift, int mask, std::uint8_t kept) {
  const int index = list->itemIndex();
  const int field = index < 0 ? (kept >> shift) & mask : index & mask;
  return field << shift;
}

std::vector<BitBox> MaxSpeedBoxes(const Ui::TForm1& ui) {
  return {{ui.chkStatistikRmaxKmh, 0}, {ui.chkStatistikSmaxKmh, 4}, {ui.chkStatistikTmaxKmh, 7}};
}

std::vector<BitBox> InfoFieldBoxes(const Ui::TForm1& ui) {
  return {{ui.cbInfoUhr, 0},       {ui.cbInfoKmh, 1},     {ui.cbInfoRPM, 2},      {ui.cbInfoVolt, 3},
          {ui.cbInfoLadedruck, 4}, {ui.cbInfoOeltemp, 5}, {ui.cbInfoOeldruck, 6}, {ui.cbInfoOptTemp, 7}};
}

std::vector<BitBox> InfoFieldExtraBoxes(const Ui::TForm1& ui) {
  return {{ui.cbInfoVerbrauchsmittel, 0}, {ui.cbInfoInnentemperatur, 1}};
}

std::vector<BitBox> PageBoxes(const Ui::TForm1& ui) {
  return {{ui.chkUseStatistikR, 0}, {ui.chkUseStatistikS, 1}, {ui.chkPage1, 2},
          {ui.chkPage2, 3},         {ui.chkPage3, 4},         {ui.chkUseStatistikT, 5}};
}

// One list per bit of byte 30, bit n for cbFont<n>.
std::vector<DropDownList*> FontLists(const Ui::TForm1& ui) {
  return {ui.cbFont0, ui.cbFont1, ui.cbFont2, ui.cbFont3, ui.cbFont4, ui.cbFont5, ui.cbFont6, ui.cbFont7};
}

std::vector<ListByte> DataPageLists(const Ui::TForm1& ui) {
  return {{ui.cbPage11, 35}, {ui.cbPage12, 36}, {ui.cbPage13, 37}, {ui.cbPage14, 38},
          {ui.cbPage21, 39}, {ui.cbPage22, 40}, {ui.cbPage23, 41}, {ui.cbPage24, 42}};
}

// Every list whose index is its byte, for the store (the load sets them in its own order).
std::vector<ListByte> PlainLists(const Ui::TForm1& ui) {
  std::vector<ListByte> lists = {
      {ui.cbDruckArt, 0},        {ui.cbEis, 2},
      {ui.cbKleinesInfoFeld, 3}, {ui.cbBalken, 4},
      {ui.cbDimmLCD, 5},         {ui.cbRPM, 7},
      {ui.cbSymbole, 29},        {ui.cbStatistikTimeR, 67},
      {ui.cbStatistikTimeS, 68}, {ui.cbStatistikTimeT, 78},
      {ui.cbPage3, 72},          {ui.cbPage3Font, 73},
      {ui.cbPage3InfoFeld, 74},  {ui.cbLCDMax, 76},
  };
  const std::vector<ListByte> pages = DataPageLists(ui);
  lists.insert(lists.end(), pages.begin(), pages.end());
  return lists;
}

int Word(const ConfigImageBytes& image, int high) {
  return image[high] * 256 + image[high + 1];
}

void PutWord(ConfigImageBytes& image, int high, int value) {
  image[high] = static_cast<std::uint8_t>(value >> 8);
  image[high + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

void TForm1::ConnectMappingHandlers() {
  connect(ui->rgTyp, &RadioGroup::clicked, this, [this] { rgTypClick(ui->rgTyp); });
}

void TForm1::ImageToControls() {
  const ConfigImageBytes& b = app_.ConfigImage;
  ui->cbDruckArt->setItemIndex(b[0]);
  {
    // Loading shows the engine type without its reaction, so a loaded byte 43 (and the warning loaded
    // below) are not replaced by the engine type's defaults. A user's click still runs rgTypClick.
    const QSignalBlocker quiet(ui->rgTyp);
    ui->rgTyp->setItemIndex(b[1]);
  }
  ui->cbEis->setItemIndex(b[2]);
  ui->cbKleinesInfoFeld->setItemIndex(b[3]);
  ui->cbBalken->setItemIndex(b[4]);
  ui->cbDimmLCD->setItemIndex(b[5]);
  ui->cbRPM->setItemIndex(b[7]);
  ui->cbFreqLCD->setItemIndex(b[9] - 249);
  ui->UpDownTrimmen->setPosition(b[10]);
  UpDownTrimmenClick(ui->UpDownTrimmen, UpDown::Button::Up);
  ui->UpDownVerbrauch->setPosition(static_cast<std::int8_t>(b[11]));
  ui->UpDownTacho->setPosition(static_cast<std::int8_t>(b[12]));
  LoadBits(MaxSpeedBoxes(*ui), b[13]);
  ui->UpDownAutoReset->setPosition(b[14]);
  UpDownAutoResetClick(ui->UpDownAutoReset, UpDown::Button::Up);
  ui->upRPM->setPosition(Word(b, 15));
  ui->UpDownKm->setPosition(Word(b, 17));
  UpDownKmClick(ui->UpDownKm, UpDown::Button::Up);
  ui->UpDownDays->setPosition(Word(b, 19));
  UpDownDaysClick(ui->UpDownDays, UpDown::Button::Up);
  ui->UpDownLCD->setPosition(b[23]);
  UpDownLCDClick(ui->UpDownLCD, UpDown::Button::Up);
  ui->chkUseClock->setChecked(b[24] != 0);
  ui->cb12h24h->setItemIndex(b[25] == 11 ? 0 : 1);
  ui->rgBar->setItemIndex(b[26]);
  ui->rgGrad->setItemIndex(b[27]);
  FillIceWarningItems();
  ui->cbKmMilen->setItemIndex((b[28] >> 2) & 1);
  ui->cbLiterGallonen->setItemIndex(b[28] & 3);
  ui->cbVerbrauch->setItemIndex((b[28] >> 3) & 3);
  ui->cbSymbole->setItemIndex(b[29]);
  const std::vector<DropDownList*> fonts = FontLists(*ui);
  for (int bit = 0; bit < static_cast<int>(fonts.size()); ++bit) fonts[bit]->setItemIndex(Bit(b[30], bit));
  ui->UpDownKleinesInfoFeld->setPosition(b[31]);
  UpDownKleinesInfoFeldClick(ui->UpDownKleinesInfoFeld, UpDown::Button::Up);
  LoadBits(InfoFieldBoxes(*ui), b[103]);
  LoadBits(InfoFieldExtraBoxes(*ui), b[102]);
  ui->UpDownScan->setPosition(b[33]);
  UpDownScanClick(ui->UpDownScan, UpDown::Button::Up);
  LoadBits(PageBoxes(*ui), b[34]);
  // Loaded here so that the store writes the OBD page bit back as found unless the dialog changes it.
  if (app_.Form7) app_.Form7->ui->chkUseOBD->setChecked(Bit(b[34], kObdPageBit));
  for (const ListByte& l : DataPageLists(*ui)) l.list->setItemIndex(b[l.byte]);
  ui->cbStatistikTimeR->setItemIndex(b[67]);
  ui->cbStatistikTimeS->setItemIndex(b[68]);
  ui->cbStatistikTimeT->setItemIndex(b[78]);
  ui->cbEisBlinkAnzeige->setItemIndex(b[69] / 50);
  ui->cbPage3->setItemIndex(b[72]);
  ui->cbPage3Font->setItemIndex(b[73]);
  ui->cbPage3InfoFeld->setItemIndex(b[74]);
  ui->cbLCDMax->setItemIndex(b[76]);
  ui->chkStatistikTClr->setChecked(Bit(b[79], 0));
  ui->rgLenker->setItemIndex(b[98] != 0 ? 0 : 1);
  UpdateBarShapePreview();
}

void TForm1::ControlsToImage() {
  ConfigImageBytes& b = app_.ConfigImage;
  for (const ListByte& l : PlainLists(*ui)) b[l.byte] = IndexOrKept(l.list, b[l.byte]);
  b[1] = static_cast<std::uint8_t>(ui->rgTyp->itemIndex());
  // Without selection the stored setting 249..254 or blink time stays as it was (see IndexOrKept).
  if (ui->cbFreqLCD->itemIndex() >= 0) b[9] = static_cast<std::uint8_t>(ui->cbFreqLCD->itemIndex() + 249);
  if (ui->cbEisBlinkAnzeige->itemIndex() >= 0) {
    b[69] = static_cast<std::uint8_t>(ui->cbEisBlinkAnzeige->itemIndex() * 50);
  }
  b[10] = static_cast<std::uint8_t>(ui->UpDownTrimmen->position());
  // Two's complement: the corrections are signed bytes.
  b[11] = static_cast<std::uint8_t>(ui->UpDownVerbrauch->position());
  b[12] = static_cast<std::uint8_t>(ui->UpDownTacho->position());
  b[13] = StoreBits(MaxSpeedBoxes(*ui));
  b[14] = static_cast<std::uint8_t>(ui->UpDownAutoReset->position());
  PutWord(b, 15, ui->upRPM->position());
  PutWord(b, 17, ui->UpDownKm->position());
  PutWord(b, 19, ui->UpDownDays->position());
  b[23] = static_cast<std::uint8_t>(ui->UpDownLCD->position());
  b[24] = ui->chkUseClock->isChecked() ? 1 : 0;
  b[25] = ui->cb12h24h->itemIndex() == 0 ? 11 : 23;
  b[26] = static_cast<std::uint8_t>(ui->rgBar->itemIndex());
  b[27] = static_cast<std::uint8_t>(ui->rgGrad->itemIndex());
  b[28] = static_cast<std::uint8_t>(FieldOrKept(ui->cbLiterGallonen, 0, 3, b[28]) |
                                    FieldOrKept(ui->cbKmMilen, 2, 1, b[28]) |
                                    FieldOrKept(ui->cbVerbrauch, 3, 3, b[28]));
  const std::vector<DropDownList*> fonts = FontLists(*ui);
  int fontBits = 0;
  for (int bit = 0; bit < static_cast<int>(fonts.size()); ++bit)
    fontBits |= FieldOrKept(fonts[bit], bit, 1, b[30]);
  b[30] = static_cast<std::uint8_t>(fontBits);
  b[31] = static_cast<std::uint8_t>(ui->UpDownKleinesInfoFeld->position());
  b[33] = static_cast<std::uint8_t>(ui->UpDownScan->position());
  // Without the OBD dialog (a main window on its own) its bit stays as loaded.
  const bool obdPage = app_.Form7 ? app_.Form7->ui->chkUseOBD->isChecked() : Bit(b[34], kObdPageBit);
  b[34] = static_cast<std::uint8_t>(StoreBits(PageBoxes(*ui)) | (obdPage ? 1 << kObdPageBit : 0));
  b[79] = static_cast<std::uint8_t>((b[79] & ~1) | (ui->chkStatistikTClr->isChecked() ? 1 : 0));
  b[98] = ui->rgLenker->itemIndex() == 0 ? 1 : 0;
  b[102] = StoreBits(InfoFieldExtraBoxes(*ui));
  b[103] = StoreBits(InfoFieldBoxes(*ui));
}

void TForm1::rgTypClick(QObject* /*Sender*/) {
  const int type = ui->rgTyp->itemIndex();
  const EngineDefaults& d = (type == 0 || type == 1) ? kPetrol : kDiesel;
  ui->upRPM->setPosition(d.rpmWarning);
  if (app_.Form2) app_.Form2->ui->UpDownRPMend->setPosition(d.barEnd);
  app_.ConfigImage[43] = d.barStep;
}

}  // namespace orvel
