#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/link_host.h"
#include "link/transport.h"

namespace orvel {

// The unit's bootloader takes the firmware in pages of this many bytes.
inline constexpr int kPageSize = 128;

// Bytes of the page protocol.
inline constexpr std::uint8_t kHandshakeRequest = 0x80;
inline constexpr std::uint8_t kHandshakeReply = 0xB8;
inline constexpr std::uint8_t kPageAcknowledge = 0x00;
inline constexpr std::uint8_t kEndByte1 = 0x49;
inline constexpr std::uint8_t kEndByte2 = 0x02;

// Result of ProgramPages after the bootloader refused or did not answer; success is LinkOk.
inline constexpr int ProgramFailed = 5;

// One byte's step of the CRC-8 that guards each page: polynomial 0x07, start 0, most significant bit
// first, no reflection, no final XOR.
std::uint8_t Crc8Update(std::uint8_t crc, std::uint8_t value);

// Sends a firmware image to the unit's bootloader: a handshake, then every page with its number and
// CRC-8, each acknowledged, then the end bytes. The image goes out as it is. Pin and pauses are the
// caller's. Logs through the host; never throws.
class PageProgrammer {
 public:
  PageProgrammer(Transport& transport, LinkHost& host) : transport_(transport), host_(host) {}

  // LinkOk, or ProgramFailed after a missing or wrong handshake reply or page acknowledge. The image's
  // length should be whole pages; a short last page goes out padded with 0xFF.
  int ProgramPages(LinkHandleValue handle, std::span<const std::uint8_t> image);

  // The label as a log line, then a line per byte that is not 0 ("%02x ", the last without the blank).
  void TraceBytes(const std::string& label, const std::uint8_t* bytes, int count);
  // Traces the bytes when TraceLevel is 2 or more, then writes them; returns LinkWrite's result.
  int TracedWrite(const std::string& label, LinkHandleValue handle, const std::uint8_t* bytes, int count);
  // Reads one byte, traced when TraceLevel is not 0; 0 when exactly that byte came, else -1.
  int TracedReadExpect(const std::string& label, LinkHandleValue handle, std::uint8_t expected);

  // 0: no trace; 1: replies traced; 2 or more: writes traced too. The program always runs on 1.
  int TraceLevel = 1;

 private:
  int TracedWriteByte(const std::string& label, LinkHandleValue handle, std::uint8_t value);
  // Moves the progress bar to page and logs its block line.
  void ShowPage(int page, int pages);
  // Logs the failure line with the (translated) reason and gives ProgramFailed.
  int Fail(const std::string& reason);

  Transport& transport_;
  LinkHost& host_;
};

}  // namespace orvel
