#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvel {

// The OBD parameters the OBD page can show, as bits of image bytes 83..94: PID p is bit p % 8 of byte
// 83 + p / 8.
inline constexpr int kObdPidMaskFirst = 83;
inline constexpr int kObdPidMaskLast = 94;

constexpr int ObdPidByte(int pid) {
  return kObdPidMaskFirst + pid / 8;
}
constexpr int ObdPidBit(int pid) {
  return pid % 8;
}

// Which engines a PID is offered for.
enum class PidEngine { All, Petrol, Diesel };

struct ObdPidChoice {
  std::uint8_t pid;
  PidEngine engine;
};

// The PIDs the dialog has a check box for, in ascending order.
inline constexpr std::array<ObdPidChoice, 31> kObdPidChoices = {{
    {0x01, PidEngine::All},    {0x04, PidEngine::All},    {0x05, PidEngine::All},
    {0x06, PidEngine::Petrol}, {0x07, PidEngine::Petrol}, {0x0B, PidEngine::All},
    {0x0C, PidEngine::All},    {0x0D, PidEngine::All},    {0x0E, PidEngine::Petrol},
    {0x0F, PidEngine::All},    {0x10, PidEngine::Diesel}, {0x11, PidEngine::Petrol},
    {0x14, PidEngine::Petrol}, {0x15, PidEngine::Petrol}, {0x1F, PidEngine::All},
    {0x21, PidEngine::All},    {0x23, PidEngine::Diesel}, {0x24, PidEngine::Diesel},
    {0x2E, PidEngine::Petrol}, {0x30, PidEngine::All},    {0x31, PidEngine::All},
    {0x33, PidEngine::All},    {0x42, PidEngine::All},    {0x43, PidEngine::Petrol},
    {0x44, PidEngine::Petrol}, {0x45, PidEngine::Petrol}, {0x46, PidEngine::Petrol},
    {0x47, PidEngine::Petrol}, {0x49, PidEngine::Petrol}, {0x4A, PidEngine::Petrol},
    {0x4C, PidEngine::Petrol},
}};

// The check box of a PID, "chk0c".
std::string ObdPidBoxName(int pid);

// The main window's engine types 0 and 1 are petrol engines; every other index counts as diesel.
constexpr bool IsPetrolEngine(int engineType) {
  return engineType == 0 || engineType == 1;
}

constexpr bool ObdPidOffered(PidEngine engine, bool petrol) {
  return engine == PidEngine::All || (engine == PidEngine::Petrol) == petrol;
}

}  // namespace orvel
