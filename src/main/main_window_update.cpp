#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectUpdateHandlers() {}

void TForm1::bbUpdateClick(QObject* /*Sender*/) {}

}  // namespace orvel
