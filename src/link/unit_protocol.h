#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/link_host.h"
#include "link/link_state.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

// Every request to the unit is four bytes; the last is the sum of the first three modulo 256.
using Frame = std::array<std::uint8_t, 4>;

// Command codes, sent as SimpleCommand.
enum UnitCommand : std::uint8_t {
  CmdKeyLeftPress = 0x01,
  CmdKeyLeftRelease = 0x02,
  CmdKeyRightPress = 0x03,
  CmdKeyRightRelease = 0x04,
  CmdGetFirmwareVersion = 0x05,
  CmdStartUpdate = 0x06,
  CmdWritesDone = 0x07,
  CmdMenuKey = 0x09,
  CmdGetRequiredVersion = 0x0A,
  CmdGetLiveRecord = 0x0B,
  CmdRefreshData = 0x0C,
};

// Unit addresses are 11 bits.
inline constexpr std::uint16_t kUnitAddressMask = 0x7FF;

Frame SimpleCommand(std::uint8_t code);
// Reads count bytes from address; the unit replies with the bytes and their sum.
Frame ReadFrame(std::uint16_t address, std::uint8_t count);
// Stores value at address; the unit replies with one acknowledge byte.
Frame WriteFrame(std::uint16_t address, std::uint8_t value);
Frame ClockFrame(std::uint8_t hours, std::uint8_t minutes);

// Sum of bytes modulo 256, as the unit computes it.
std::uint8_t ByteSum(const std::uint8_t* bytes, int n);

// Outcome of comparing the setup version the unit requires with our own.
enum class VersionGateResult { Pass, NoConnection, WrongVersion };

// The unit exchanges that the windows call. Every exchange opens the link on demand, drives the adapter
// pin low, waits, talks, waits and releases the pin; the link stays open afterwards.
class UnitExchanges {
 public:
  UnitExchanges(Transport& transport, Clock& clock, LinkHost& host, LinkState& state)
      : transport_(transport), clock_(clock), host_(host), state_(state) {}

  // Opens the link if it is closed. handle stays InvalidLinkHandle when the port cannot be opened.
  void EnsureLinkOpen(LinkHandleValue* handle, std::int32_t port, int baud);
  void SendRefreshCommand();
  // The setup version the unit requires (130 for 1.30), or 0 without link or complete reply.
  int QueryRequiredVersion();
  // Compares a required version with SetupVersion and logs why it does not pass.
  VersionGateResult ApplyVersionGate(int required);
  // Reads unit addresses first..last into ReceiveBuffer; 1 when the sum matched, else 0.
  int ReadBlock(std::uint16_t first, std::uint16_t last);

  // Pieces of the exchange sequence for callers that run their own exchanges.
  // Opens the link; false (nothing else done) when no link could be opened.
  bool OpenForExchange();
  // After a failed open: the lines of OpenFailureLines in the main window's log, then the beep.
  void ReportOpenFailure();
  // After a failed open: the failure line and, where there is one, the line of AccessRefusalLine;
  // translated, for whichever window ran the exchange.
  std::vector<std::string> OpenFailureLines() const;
  // After a failed open for lack of permission: a line naming the device and the group that may open
  // it; otherwise empty.
  std::string AccessRefusalLine() const;
  // Pin low, then the settle time.
  void BeginExchange(int settleMs);
  // The closing pause, then pin high.
  void EndExchange(int pauseMs);
  // Builds frame in CommandFrame and writes it.
  void SendCommandFrame(const Frame& frame);
  // Sends the WriteFrame of value to address and reads the unit's one-byte acknowledge into *ack, which
  // keeps what it held when no byte came. True when exactly one byte came; any value acknowledges.
  // meanwhile, when given, runs after the frame went out and before the acknowledge is read: what the
  // window does there overlaps the frame's time on the line instead of adding to it.
  bool WriteAcknowledged(std::uint16_t address, std::uint8_t value, std::uint8_t* ack,
                         const std::function<void()>& meanwhile = nullptr);

  // Translates a log text, fills it printf style and adds it as the log's new last line.
  template <typename... Args>
  void MemoLine(const char* text, Args... args) {
    host_.AddLogLine(FormatText(_(text), args...));
  }

  Transport& transport() { return transport_; }
  Clock& clock() { return clock_; }
  LinkHost& host() { return host_; }
  LinkState& state() { return state_; }

 private:
  Transport& transport_;
  Clock& clock_;
  LinkHost& host_;
  LinkState& state_;
};

// Pause after a successful open in the serial build: the unit needs it before the first frame.
inline constexpr int kOpenSettleMs = 800;
// Pin bit used by the exchange sequence.
inline constexpr std::uint8_t kExchangePinMask = 1;

}  // namespace orvel
