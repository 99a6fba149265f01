#pragma once

#include <memory>

#include "main/app_context.h"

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

// The application title the desktop shows for the program.
inline constexpr const char* kApplicationTitle = "Orvel Setup";

}  // namespace orvel
