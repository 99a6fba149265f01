#pragma once

#include "link/link_state.h"
#include "link/transport.h"
#include "logger/logger_state.h"
#include "main/config_image.h"
#include "platform/clock.h"
#include "platform/close_guard.h"
#include "platform/user_interface.h"

namespace orvel {

class TForm1;
class TForm2;
class TForm3;
class TFormMain;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;

// The program's global state, created once and handed to every window, so that each test starts fresh.
// The window pointers let one window open, read or update another (the main window's settings lists, the
// dialogs it shows); each window sets its own pointer when it is created and clears it when destroyed.
struct AppContext {
  AppContext(Transport& transportRef, Clock& clockRef, UiServices& uiRef)
      : transport(transportRef), clock(clockRef), ui(uiRef) {}

  Transport& transport;
  Clock& clock;
  UiServices& ui;

  LinkState link;
  ConfigImageBytes ConfigImage{};
  LoggerState logger;
  // Every window refuses to close while an exchange with the unit runs.
  CloseGuard closeGuard;

  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TFormMain* FormMain = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  TForm6* Form6 = nullptr;
  TForm7* Form7 = nullptr;
  TForm8* Form8 = nullptr;
  TForm9* Form9 = nullptr;
  TForm10* Form10 = nullptr;
  TForm11* Form11 = nullptr;
};

}  // namespace orvel
