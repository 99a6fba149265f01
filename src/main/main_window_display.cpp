#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectDisplayHandlers() {}

bool TForm1::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

void TForm1::UpDownTrimmenClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownAutoResetClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownKmClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownDaysClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownScanClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownKleinesInfoFeldClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::UpDownLCDClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {}
void TForm1::edScanClick(QObject* /*Sender*/) {}
void TForm1::edKleinesInfoFeldClick(QObject* /*Sender*/) {}
void TForm1::Memo1Click(QObject* /*Sender*/) {}
void TForm1::rgGradClick(QObject* /*Sender*/) {}
void TForm1::FillIceWarningItems() {}
void TForm1::cbBalkenChange(QObject* /*Sender*/) {}
void TForm1::imgBClick(int /*n*/) {}
void TForm1::UpdateBarShapePreview() {}

}  // namespace orvel
