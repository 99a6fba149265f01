#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectMappingHandlers() {}

void TForm1::ImageToControls() {}

void TForm1::ControlsToImage() {}

void TForm1::rgTypClick(QObject* /*Sender*/) {}

}  // namespace orvel
