#pragma once

#include <cstdint>
#include <string>

namespace orvel {

// Colours as the unit's tools have always named them: 0x00BBGGRR.
using ColorRef = std::uint32_t;
inline constexpr ColorRef clRed = 0x0000FF;
inline constexpr ColorRef clLime = 0x00FF00;
inline constexpr ColorRef clGreen = 0x008000;
inline constexpr ColorRef clBlue = 0xFF0000;

// What an exchange with the unit shows. The main window implements it; tests record it.
class LinkHost {
 public:
  virtual ~LinkHost() = default;

  // Adds one line (already translated and formatted) to the end of the main window's log.
  virtual void AddLogLine(const std::string& line) = 0;
  // Empties the log.
  virtual void ClearLog() = 0;
  // The exclamation beep.
  virtual void Beep() = 0;
  // Background colour of the port box: red after a failed open, lime after a good one.
  virtual void SetPortBoxColor(ColorRef color) = 0;
  // The activity bar.
  virtual void SetProgressColor(ColorRef color) = 0;
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void ProgressToMaximum() = 0;
  virtual void ProgressToMinimum() = 0;
  // Switches the remote-key mode off after a transfer.
  virtual void DisableRemoteKeys() = 0;
  // Lets the window paint during long transfers.
  virtual void ProcessMessages() = 0;
};

}  // namespace orvel
