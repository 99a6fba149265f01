/*
 * Builds the unit's four-byte command frames, whose last byte is the 8-bit sum of the first three,
 * and runs exchanges over the Transport. Each exchange opens the link on demand at 9600 baud,
 * drops the exchange pin and settles, then sends a frame through CommandFrame and reads the reply.
 * It ends by pausing and raising the pin. Outcomes reach the user through MemoLine lines, beeps,
 * the port-box colour and the progress bar. ReadBlock leaves the block in ReceiveBuffer, where
 * UnitDataArea decodes it.
 */
#include "link/unit_protocol.h"

#include <utility>

namespace orvel {

namespace {

Frame WithSum(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  // The sum wraps mod 256; for example, 0x20, 0x00 and 0xF0 give 0x10.
  return Frame{b0, b1, b2, static_cast<std::uint8_t>(b0 + b1 + b2)};
}

Frame AddressedFrame(std::uint8_t kind, std::uint16_t address, std::uint8_t payload) {
  // The masked address is split: its bits above eight are ORed into the kind byte and its low
  // eight bits form the second byte. For example, reading 157 bytes from address 0 gives 08 00 9D
  // A5.
  const std::uint16_t a = address & kUnitAddressMask;
  return WithSum(static_cast<std::uint8_t>(kind | (a >> 8)), static_cast<std::uint8_t>(a & 0xFF), payload);
}

// Settle time after the pin went low and pause before it goes high, for the exchanges of this file.
constexpr int kSettleMs = 350;
// These are the pauses before the pin goes high again: 1000 ms after a refresh and 200 ms after a
// query.
constexpr int kRefreshPauseMs = 1000;
constexpr int kQueryPauseMs = 200;

// A required-version reply is 4 bytes and a firmware-version reply is 5 bytes.
constexpr int kRequiredVersionReplyBytes = 4;
constexpr int kFirmwareVersionReplyBytes = 5;

int Digit(std::uint8_t ascii) {
  // Maps an ASCII digit to its value; for example, '7' (0x37) gives 7.
  return static_cast<int>(ascii) - '0';
}

}  // namespace

// Kind 0x20 with second byte 0 carries a command code as its third byte.
Frame SimpleCommand(std::uint8_t code) {
  return WithSum(0x20, 0x00, code);
}

// Kind 0x08 means a read and 0x18 a write; the third byte is the byte count or the value.
Frame ReadFrame(std::uint16_t address, std::uint8_t count) {
  return AddressedFrame(0x08, address, count);
}

Frame WriteFrame(std::uint16_t address, std::uint8_t value) {
  return AddressedFrame(0x18, address, value);
}

Frame ClockFrame(std::uint8_t hours, std::uint8_t minutes) {
  return WithSum(0x40, hours, minutes);
}

// Uses the same mod-256 sum as the frames, so ReadBlock can compare it with the byte after the
// data.
std::uint8_t ByteSum(const std::uint8_t* bytes, int n) {
  std::uint8_t sum = 0;
  for (int i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

// Opens only when no link is open, so repeated exchanges reuse one handle. The port box turns red
// or lime by result, and the serial build waits kOpenSettleMs after a good open.
void UnitExchanges::EnsureLinkOpen(LinkHandleValue* handle, std::int32_t port, int baud) {
  if (*handle != InvalidLinkHandle) return;
  *handle = transport_.OpenLink(static_cast<std::uint32_t>(port), baud);
  if (*handle == InvalidLinkHandle) {
    host_.SetPortBoxColor(clRed);
    return;
  }
  host_.SetPortBoxColor(clLime);
  if (!kUsbBuild) clock_.Sleep(kOpenSettleMs);
}

bool UnitExchanges::OpenForExchange() {
  EnsureLinkOpen(&state_.LinkHandle, state_.PortNumber, 9600);
  return state_.LinkHandle != InvalidLinkHandle;
}

// Empty unless the transport reports a permission refusal for the last open.
std::string UnitExchanges::AccessRefusalLine() const {
  const auto refusal = transport_.LastOpenRefusal();
  if (!refusal) return {};
  return FormatText(
      _("Keine Berechtigung für %s: nur Mitglieder der Gruppe %s dürfen die Schnittstelle öffnen."),
      refusal->device.c_str(), refusal->group.c_str());
}

std::vector<std::string> UnitExchanges::OpenFailureLines() const {
  std::vector<std::string> lines{_("Fehler beim öffnen der Schnittstelle!")};
  if (auto refusal = AccessRefusalLine(); !refusal.empty()) lines.push_back(std::move(refusal));
  return lines;
}

void UnitExchanges::ReportOpenFailure() {
  for (const std::string& line : OpenFailureLines()) host_.AddLogLine(line);
  host_.Beep();
}

void UnitExchanges::BeginExchange(int settleMs) {
  // The pin result is not checked, so the exchange goes ahead whatever SetLinkPin returns.
  transport_.SetLinkPin(state_.LinkHandle, kExchangePinMask, 0);
  clock_.Sleep(settleMs);
}

void UnitExchanges::EndExchange(int pauseMs) {
  clock_.Sleep(pauseMs);
  transport_.SetLinkPin(state_.LinkHandle, kExchangePinMask, kExchangePinMask);
}

void UnitExchanges::SendCommandFrame(const Frame& frame) {
  // The write's result is dropped; a failed send shows only as a short reply to the read that
  // follows.
  state_.CommandFrame = frame;
  transport_.LinkWrite(state_.LinkHandle, state_.CommandFrame.data(), static_cast<int>(frame.size()));
}

bool UnitExchanges::WriteAcknowledged(std::uint16_t address, std::uint8_t value, std::uint8_t* ack,
                                      const std::function<void()>& meanwhile) {
  SendCommandFrame(WriteFrame(address, value));
  // Runs between send and read; the result is true when any one byte arrives before the read times
  // out, whatever its value.
  if (meanwhile) meanwhile();
  return transport_.LinkRead(state_.LinkHandle, ack, 1) == 1;
}

void UnitExchanges::SendRefreshCommand() {
  // Refresh stays silent when the open fails, and it reads no reply.
  if (!OpenForExchange()) return;
  BeginExchange(kSettleMs);
  SendCommandFrame(SimpleCommand(CmdRefreshData));
  MemoLine("Aktualisiere BC Daten...");
  EndExchange(kRefreshPauseMs);
}

// Returns 0 on a failed open or a short reply, which ApplyVersionGate takes as no connection.
int UnitExchanges::QueryRequiredVersion() {
  if (!OpenForExchange()) {
    ReportOpenFailure();
    return 0;
  }
  BeginExchange(kSettleMs);
  host_.SetProgressColor(clGreen);
  host_.ProgressToMaximum();

  SendCommandFrame(SimpleCommand(CmdGetRequiredVersion));
  std::uint8_t reply[kRequiredVersionReplyBytes] = {};
  int version = 0;
  if (transport_.LinkRead(state_.LinkHandle, reply, kRequiredVersionReplyBytes) ==
      kRequiredVersionReplyBytes) {
    // Three ASCII digits; the fourth byte means nothing.
    version = Digit(reply[0]) * 100 + Digit(reply[1]) * 10 + Digit(reply[2]);
  } else {
    MemoLine("Fehler beim auslesen!");
    host_.Beep();
  }

  EndExchange(kQueryPauseMs);
  host_.ProgressToMinimum();
  return version;
}

VersionGateResult UnitExchanges::ApplyVersionGate(int required) {
  if (required == SetupVersion) return VersionGateResult::Pass;
  if (required <= 0) {
    MemoLine("Keine Verbindung!");
    return VersionGateResult::NoConnection;
  }
  MemoLine("Falsche Version!");
  // A required value of 123 prints V1.23: 123/100 = 1, (123/10)%10 = 2 and 123%10 = 3.
  MemoLine("Benötigte Windows Version -->V%d.%d%d", required / 100, (required / 10) % 10, required % 10);
  return VersionGateResult::WrongVersion;
}

// Returns 1 only when the full reply arrived and its sum matches. For example, first 0 and last
// 156 ask for 157 data bytes and read 158 in total.
int UnitExchanges::ReadBlock(std::uint16_t first, std::uint16_t last) {
  if (!OpenForExchange()) {
    ReportOpenFailure();
    return 0;
  }
  BeginExchange(kSettleMs);
  host_.SetProgressColor(clGreen);
  host_.ProgressToMaximum();

  const int dataBytes = last - first + 1;
  SendCommandFrame(ReadFrame(first, static_cast<std::uint8_t>(dataBytes)));
  MemoLine("BC auslesen...");

  // The reply is the data and its sum; a block never exceeds the buffer.
  auto& buffer = state_.ReceiveBuffer;
  const int wanted = dataBytes + 1;
  int result = 0;
  int received = LinkCallFailed;
  // The size check allows at most 255 data bytes, the largest count the frame's byte can carry; an
  // empty or oversized block skips the read and counts as failed.
  if (dataBytes > 0 && wanted <= static_cast<int>(buffer.size())) {
    received = transport_.LinkRead(state_.LinkHandle, buffer.data(), wanted);
  }
  if (received <= 0) {
    MemoLine("Fehler beim auslesen!");
    host_.Beep();
  } else {
    // A short reply is a failed read: what stands behind its last byte is from an earlier block and
    // must never pass the sum check.
    if (received == wanted &&
        ByteSum(buffer.data(), dataBytes) == buffer[static_cast<std::size_t>(dataBytes)]) {
      result = 1;
      MemoLine("BC Daten wurden richtig ausgelesen!");
    } else {
      MemoLine("BC Daten wurden falsch ausgelesen!");
    }
    // The firmware version is asked whenever any reply came, even one with a bad sum.
    SendCommandFrame(SimpleCommand(CmdGetFirmwareVersion));
    std::uint8_t version[kFirmwareVersionReplyBytes] = {};
    if (transport_.LinkRead(state_.LinkHandle, version, kFirmwareVersionReplyBytes) ==
        kFirmwareVersionReplyBytes) {
      // Bytes 0, 2 and 3 are the digits and byte 1 is skipped; for example, 2, 1 and 4 in those
      // bytes print V2.14.
      MemoLine("BC Version -->V%d.%d%d", Digit(version[0]), Digit(version[2]), Digit(version[3]));
    }
  }

  EndExchange(kQueryPauseMs);
  // Runs after every read that got past the open, whether the read was good or bad.
  host_.DisableRemoteKeys();
  host_.ProgressToMinimum();
  return result;
}

}  // namespace orvel
