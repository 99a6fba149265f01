#pragma once

#include <memory>

#include "main/app_context.h"
#include "platform/termination_signals.h"

namespace orvel {

// The program's twelve windows, created once in their fixed order and destroyed in reverse.
// Form1 is created first, so its create step (the translation set-up) runs before any other window.
class ProgramWindows {
 public:
  explicit ProgramWindows(AppContext& app);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

// SIGTERM, SIGHUP and SIGINT end the program as the desktop session's end does: every window is asked to
// close by its own close path (a dialog stores nothing, the logger stops its run), mainWindow last (it
// saves the settings and closes the link), then the message loop ends. A signal that comes during an exchange
// with the unit waits until the exchange has ended.
class TerminationRequests {
 public:
  TerminationRequests(CloseGuard& guard, QWidget* mainWindow);

 private:
  TerminationSignals signals_;
};

// The application title the desktop shows for the program.
inline constexpr const char* kApplicationTitle = "Orvel Setup";

}  // namespace orvel
