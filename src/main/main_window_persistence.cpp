#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel {

void TForm1::ConnectPersistenceHandlers() {}

void TForm1::LoadRegistrySettings() {}

void TForm1::SaveRegistrySettings() {}

void TForm1::bSaveClick(QObject* /*Sender*/) {}

void TForm1::bLoadClick(QObject* /*Sender*/) {}

}  // namespace orvel
