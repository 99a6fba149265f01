/*
 * Builds a PID check box's object name from two lowercase hex digits.
 */
#include "dialogs/obd_pids.h"

#include "platform/text_format.h"

namespace orvel {

std::string ObdPidBoxName(int pid) {
  return FormatText("chk%02x", pid);
}

}  // namespace orvel
