/*
 * Wires the main window's display controls and keeps their texts and the bar-shape picker current.
 * ConnectDisplayHandlers pairs up-downs with their edits, sends up-down clicks to per-control
 * handlers, and makes this window the event filter for double clicks, log clicks and picture
 * clicks, which eventFilter dispatches. The pictures and marks are two parallel arrays of 13
 * labels indexed alike. UpdateBarShapePreview keeps the visible mark in step with cbBalken,
 * whether the user picks from the list or clicks a picture.
 */
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <array>
#include <utility>

#include "main/bar_shape_pictures.h"
#include "main/display_texts.h"
#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// Index k holds the picture of shape k + 1, in the same order as ShapeMarks.
std::array<QLabel*, kBarShapeCount> ShapePictures(const Ui::TForm1& ui) {
  return {ui.imgB1, ui.imgB2, ui.imgB3,  ui.imgB4,  ui.imgB5,  ui.imgB6, ui.imgB7,
          ui.imgB8, ui.imgB9, ui.imgB10, ui.imgB11, ui.imgB12, ui.imgB13};
}

std::array<QLabel*, kBarShapeCount> ShapeMarks(const Ui::TForm1& ui) {
  return {ui.iB1, ui.iB2, ui.iB3,  ui.iB4,  ui.iB5,  ui.iB6, ui.iB7,
          ui.iB8, ui.iB9, ui.iB10, ui.iB11, ui.iB12, ui.iB13};
}

void ShowText(QLineEdit* edit, const std::string& text) {
  edit->setText(QString::fromStdString(text));
}

// Each pixmap is drawn at its label's size at the time of the call, which comes after setupUi has
// laid the labels out.
void DrawShapePicker(const Ui::TForm1& ui) {
  const auto pictures = ShapePictures(ui);
  const auto marks = ShapeMarks(ui);
  for (int k = 0; k < kBarShapeCount; ++k) {
    pictures[k]->setPixmap(DrawBarShapePicture(k + 1, pictures[k]->size()));
    marks[k]->setPixmap(DrawBarShapeMark(marks[k]->size()));
    // A click on a marked picture belongs to the picture below.
    marks[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

// The buttons that carry a glyph and no caption.
void SetButtonGlyphs(QWidget& window, const Ui::TForm1& ui) {
  // The glyphs come from the current style, so they follow the platform's icon theme.
  const std::pair<QPushButton*, QStyle::StandardPixmap> glyphs[] = {
      {ui.bbSearchPort, QStyle::SP_BrowserReload},
      {ui.bbService, QStyle::SP_FileDialogDetailedView},
      {ui.bbLogger, QStyle::SP_DriveHDIcon},
  };
  for (const auto& [button, glyph] : glyphs) button->setIcon(window.style()->standardIcon(glyph));
}

}  // namespace

void TForm1::ConnectDisplayHandlers() {
  // Ten pairs. UpDownTacho, UpDownVerbrauch and upRPM get an associate here but no click handler
  // below.
  const std::pair<UpDown*, QLineEdit*> associates[] = {
      {ui->UpDownTrimmen, ui->edTrimmen},
      {ui->UpDownKm, ui->edServiceKm},
      {ui->UpDownDays, ui->edServiceDays},
      {ui->UpDownTacho, ui->edTacho},
      {ui->UpDownVerbrauch, ui->edVerbrauch},
      {ui->upRPM, ui->edRPM},
      {ui->UpDownAutoReset, ui->edAutoReset},
      {ui->UpDownScan, ui->edScan},
      {ui->UpDownLCD, ui->edLCD},
      {ui->UpDownKleinesInfoFeld, ui->edKleinesInfoFeld},
  };
  for (const auto& [upDown, edit] : associates) upDown->setAssociate(edit);

  using Handler = void (TForm1::*)(QObject*, UpDown::Button);
  // Member pointers let one loop connect every up-down. The lambda passes the up-down itself as
  // Sender.
  const std::pair<UpDown*, Handler> handlers[] = {
      {ui->UpDownTrimmen, &TForm1::UpDownTrimmenClick},
      {ui->UpDownAutoReset, &TForm1::UpDownAutoResetClick},
      {ui->UpDownKm, &TForm1::UpDownKmClick},
      {ui->UpDownDays, &TForm1::UpDownDaysClick},
      {ui->UpDownScan, &TForm1::UpDownScanClick},
      {ui->UpDownKleinesInfoFeld, &TForm1::UpDownKleinesInfoFeldClick},
      {ui->UpDownLCD, &TForm1::UpDownLCDClick},
  };
  for (const auto& [upDown, handler] : handlers) {
    // upDown and handler are captured by value, because the table goes out of scope when this
    // function returns.
    connect(upDown, &UpDown::clicked, this,
            [this, upDown, handler](UpDown::Button button) { (this->*handler)(upDown, button); });
  }

  connect(ui->rgGrad, &RadioGroup::clicked, this, [this] { rgGradClick(ui->rgGrad); });
  // The steering-side group also refills the frost list, through the same handler as the degree
  // group.
  connect(ui->rgLenker, &RadioGroup::clicked, this, [this] { rgGradClick(ui->rgLenker); });
  connect(ui->cbBalken, &DropDownList::changed, this, [this] { cbBalkenChange(ui->cbBalken); });

  // Double clicks, the click on the log and clicks on the pictures have no signal of their own.
  ui->edScan->installEventFilter(this);
  ui->edKleinesInfoFeld->installEventFilter(this);
  // Mouse events of the log arrive at its viewport, not at the text edit itself.
  ui->Memo1->viewport()->installEventFilter(this);
  // The marks ignore the mouse, so a click on a marked picture reaches the picture's filter.
  for (QLabel* picture : ShapePictures(*ui)) picture->installEventFilter(this);

  DrawShapePicker(*ui);
  SetButtonGlyphs(*this, *ui);
}

// Double clicks on the two period edits are consumed. A left-button release clears the log but is
// passed on; on a picture it selects that shape and is consumed. Every other event goes to the
// base class.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ui->edScan) {
      edScanClick(ui->edScan);
      return true;
    }
    if (watched == ui->edKleinesInfoFeld) {
      edKleinesInfoFeldClick(ui->edKleinesInfoFeld);
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == ui->Memo1->viewport()) {
      Memo1Click(ui->Memo1);
      // Returning false lets the text edit still handle the release as usual.
      return false;
    }
    const auto pictures = ShapePictures(*ui);
    for (int k = 0; k < kBarShapeCount; ++k) {
      if (watched == pictures[k]) {
        imgBClick(k + 1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::UpDownTrimmenClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edTrimmen, ClockTrimText(ui->UpDownTrimmen->position()));
}

void TForm1::UpDownAutoResetClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edAutoReset, AutoResetText(ui->UpDownAutoReset->position()));
}

void TForm1::UpDownKmClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edServiceKm, ServiceKmText(ui->UpDownKm->position()));
}

void TForm1::UpDownDaysClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edServiceDays, ServiceDaysText(ui->UpDownDays->position()));
}

void TForm1::UpDownScanClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edScan, PeriodText(ui->UpDownScan->position()));
}

void TForm1::UpDownKleinesInfoFeldClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  // Position 0 means the small field is fixed rather than cycling.
  const int position = ui->UpDownKleinesInfoFeld->position();
  ShowText(ui->edKleinesInfoFeld, PeriodText(position));
  // A cycling field shows the ticked values; a fixed one the value of the content list.
  const bool cycling = position != 0;
  // Exactly one side is enabled: the content list for a fixed field, the ten tick boxes for a
  // cycling one.
  ui->cbKleinesInfoFeld->setEnabled(!cycling);
  QCheckBox* const cycleBoxes[] = {ui->cbInfoUhr,
                                   ui->cbInfoKmh,
                                   ui->cbInfoRPM,
                                   ui->cbInfoVolt,
                                   ui->cbInfoLadedruck,
                                   ui->cbInfoOeltemp,
                                   ui->cbInfoOeldruck,
                                   ui->cbInfoOptTemp,
                                   ui->cbInfoVerbrauchsmittel,
                                   ui->cbInfoInnentemperatur};
  for (QCheckBox* box : cycleBoxes) box->setEnabled(cycling);
}

void TForm1::UpDownLCDClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  ShowText(ui->edLCD, TenthsText(ui->UpDownLCD->position()));
}

void TForm1::edScanClick(QObject* /*Sender*/) {
  // The handler ignores its arguments; it is called so the edit shows the new position.
  ui->UpDownScan->setPosition(ToggledPeriod(ui->UpDownScan->position()));
  UpDownScanClick(ui->UpDownScan, UpDown::Button::Up);
}

void TForm1::edKleinesInfoFeldClick(QObject* /*Sender*/) {
  // Calling the handler also updates the text and the enabling of the list and tick boxes.
  ui->UpDownKleinesInfoFeld->setPosition(ToggledPeriod(ui->UpDownKleinesInfoFeld->position()));
  UpDownKleinesInfoFeldClick(ui->UpDownKleinesInfoFeld, UpDown::Button::Up);
}

void TForm1::Memo1Click(QObject* /*Sender*/) {
  ui->Memo1->clear();
}

void TForm1::rgGradClick(QObject* /*Sender*/) {
  FillIceWarningItems();
}

void TForm1::FillIceWarningItems() {
  // The index keeps its meaning in either unit, so it survives the new texts (or stays unselected).
  const int index = ui->cbEis->itemIndex();
  ui->cbEis->clear();
  for (const std::string& item : IceWarningItems(ui->rgGrad->itemIndex() != 0)) {
    ui->cbEis->addItem(QString::fromStdString(item));
  }
  // If nothing was selected, the old index of -1 leaves the new list unselected too.
  ui->cbEis->setItemIndex(index);
}

void TForm1::cbBalkenChange(QObject* /*Sender*/) {
  UpdateBarShapePreview();
}

void TForm1::imgBClick(int n) {
  // Picture n is list entry n − 1. The preview is refreshed here directly, in case setting the
  // index raises no change signal.
  ui->cbBalken->setItemIndex(n - 1);
  UpdateBarShapePreview();
}

void TForm1::UpdateBarShapePreview() {
  const int selected = ui->cbBalken->itemIndex();
  // With no selection (-1) or an index past the pictures, the marks stay as they are.
  if (selected < 0 || selected >= kBarShapeCount) return;
  const auto marks = ShapeMarks(*ui);
  // Only the mark over the selected picture is shown; all others are hidden.
  for (int k = 0; k < kBarShapeCount; ++k) marks[k]->setVisible(k == selected);
}

}  // namespace orvel
