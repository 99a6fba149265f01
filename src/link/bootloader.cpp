/*
 * Sends a firmware image to the unit's bootloader and logs the progress through the host.
 * ProgramPages first checks the handshake reply, then sends each page as a two-byte page number,
 * kPageSize data bytes and a CRC-8 over both, and waits for that page's acknowledge before the
 * next. The end bytes follow. The Traced helpers wrap every transport write and read, so
 * TraceLevel decides what reaches the log.
 */
#include "link/bootloader.h"

#include <algorithm>

#include "platform/text_format.h"
#include "platform/translation.h"

namespace orvel {

std::uint8_t Crc8Update(std::uint8_t crc, std::uint8_t value) {
  crc = static_cast<std::uint8_t>(crc ^ value);
  for (int bit = 0; bit < 8; ++bit) {
    // The cast drops the bit shifted out, keeping 8 bits: from crc 0 and value 0x80, the first
    // step gives 0x07 and the eighth gives 0x89.
    crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

void PageProgrammer::TraceBytes(const std::string& label, const std::uint8_t* bytes, int count) {
  host_.AddLogLine(label);
  for (int i = 0; i < count; ++i) {
    // A zero byte is skipped, so a traced page acknowledge of 0x00 logs only its label.
    if (bytes[i] == 0) continue;
    host_.AddLogLine(FormatText(i + 1 < count ? "%02x " : "%02x", static_cast<unsigned>(bytes[i])));
  }
}

int PageProgrammer::TracedWrite(const std::string& label, LinkHandleValue handle, const std::uint8_t* bytes,
                                int count) {
  if (TraceLevel >= 2) TraceBytes(label, bytes, count);
  return transport_.LinkWrite(handle, bytes, count);
}

int PageProgrammer::TracedWriteByte(const std::string& label, LinkHandleValue handle, std::uint8_t value) {
  return TracedWrite(label, handle, &value, 1);
}

int PageProgrammer::TracedReadExpect(const std::string& label, LinkHandleValue handle,
                                     std::uint8_t expected) {
  std::uint8_t reply = 0;
  const int received = transport_.LinkRead(handle, &reply, 1);
  // A failed read returns a negative count; std::max turns it into 0, so only the label is logged.
  if (TraceLevel != 0) TraceBytes(label, &reply, std::max(received, 0));
  return received == 1 && reply == expected ? 0 : -1;
}

void PageProgrammer::ShowPage(int page, int pages) {
  host_.SetProgressMaximum(pages);
  host_.SetProgressPosition(page);
  host_.AddLogLine(FormatText(_("Schreibe Block %3d von %3d Blöcken"), page + 1, pages));
}

int PageProgrammer::Fail(const std::string& reason) {
  host_.AddLogLine(FormatText(_("Fehler: %s"), reason.c_str()));
  return ProgramFailed;
}

int PageProgrammer::ProgramPages(LinkHandleValue handle, std::span<const std::uint8_t> image) {
  // Write results are not looked at: a byte that did not go out shows as a missing acknowledge.
  TracedWriteByte(_("Verbindungsaufbau:"), handle, kHandshakeRequest);
  if (TracedReadExpect(_("Antwort"), handle, kHandshakeReply) != 0) {
    return Fail(_("Ungültige oder keine Antwort beim Verbindungsaufbau"));
  }

  // Rounds up to whole pages: a 300-byte image gives 3 pages, and the last one holds 44 image
  // bytes and 84 bytes of 0xFF padding.
  const int pages = static_cast<int>((image.size() + kPageSize - 1) / kPageSize);
  // A page is shown while it is on the line: its writes return long before it has left, and the window's
  // work then costs the transfer no time. Traced writes need their block line before them.
  const bool showBeforeWrites = TraceLevel >= 2;
  for (int i = 0; i < pages; ++i) {
    if (showBeforeWrites) ShowPage(i, pages);
    std::uint8_t crc = 0;
    const std::string numberLabel = FormatText("Pagenummer %d senden:", i);
    // The page number goes out low byte first, and both bytes enter the CRC before the data does.
    for (const auto part :
         {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>((i >> 8) & 0xFF)}) {
      TracedWriteByte(numberLabel, handle, part);
      crc = Crc8Update(crc, part);
    }
    for (int j = 0; j < kPageSize; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * kPageSize + static_cast<std::size_t>(j);
      const std::uint8_t value = at < image.size() ? image[at] : 0xFF;
      TracedWriteByte(FormatText("Page %d Byte %d senden", i, j), handle, value);
      crc = Crc8Update(crc, value);
    }
    TracedWriteByte(FormatText("Page %d Summe senden", i), handle, crc);
    if (!showBeforeWrites) ShowPage(i, pages);
    host_.ProcessMessages();

    // The unit programs the page within the read time-out before it acknowledges.
    if (TracedReadExpect(_("Warte auf Blockprogrammierung..."), handle, kPageAcknowledge) != 0) {
      return Fail(_("Page Programmierung fehlgeschlagen"));
    }
  }

  const std::string endLabel = _("Programmende Block senden:");
  TracedWriteByte(endLabel, handle, kEndByte1);
  TracedWriteByte(endLabel, handle, kEndByte2);

  // Only a full run clears the log; after a failure the trace and the error line stay visible.
  host_.ClearLog();
  host_.AddLogLine(_("Programmierung erfolgreich!"));
  host_.ProgressToMinimum();
  return LinkOk;
}

}  // namespace orvel
