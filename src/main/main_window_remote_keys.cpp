#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectRemoteKeyHandlers() {}

void TForm1::cbEnableClick(QObject* /*Sender*/) {}
void TForm1::bbTastLMouseDown(QObject* /*Sender*/) {}
void TForm1::bbTastLMouseUp(QObject* /*Sender*/) {}
void TForm1::bbTastRMouseDown(QObject* /*Sender*/) {}
void TForm1::bbTastRMouseUp(QObject* /*Sender*/) {}
void TForm1::bbMenueClick(QObject* /*Sender*/) {}

}  // namespace orvel
