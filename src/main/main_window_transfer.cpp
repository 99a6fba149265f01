#include <QPushButton>

#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectTransferHandlers() {}

void TForm1::bbReadBCClick(QObject* /*Sender*/) {}
void TForm1::bbSendBCClick(QObject* /*Sender*/) {}
void TForm1::bbReadMoreClick(QObject* /*Sender*/) {}
void TForm1::bbServiceClick(QObject* /*Sender*/) {}

}  // namespace orvel
