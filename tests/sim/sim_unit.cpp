/*
 * Simulates the unit's byte protocol. Receive groups bytes into 4-byte frames, drops those whose
 * fourth byte is not the 8-bit sum of the first three, and dispatches the rest by the top five
 * bits of the first byte. Every reply passes through Reply, which applies the configured faults
 * before queuing it for TakeOutput. After command 0x06, bytes go to the bootloader path instead:
 * it waits for a 0x80 byte, then collects page frames until the bytes 49 02 hand control back.
 */
#include "sim/sim_unit.h"

#include <algorithm>

namespace orvel::sim {

namespace {
// Adds modulo 256; e.g. 0xF0, 0x20 and 0x01 give 0x11.
std::uint8_t Sum(const std::uint8_t* b, std::size_t n) {
  std::uint8_t s = 0;
  for (std::size_t i = 0; i < n; ++i) s = static_cast<std::uint8_t>(s + b[i]);
  return s;
}

// The page check sum: CRC-8, polynomial 0x07, start 0, no reflection, no final XOR.
std::uint8_t PageCrc(const std::uint8_t* b, std::size_t n) {
  unsigned crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= b[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80U) ? ((crc << 1) ^ 0x07U) & 0xFFU : (crc << 1) & 0xFFU;
  }
  return static_cast<std::uint8_t>(crc);
}

constexpr std::size_t kPageBytes = 128;
// A page frame holds two page-number bytes, the page data and one CRC byte.
constexpr std::size_t kPageFrameBytes = kPageBytes + 3;
}  // namespace

SimUnit::SimUnit() {
  // Gives each live-record byte its own index as its value.
  for (std::size_t i = 0; i < liveRecord.size(); ++i) liveRecord[i] = static_cast<std::uint8_t>(i);
}

void SimUnit::Receive(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (inBootloader) {
      BootloaderReceive(bytes[i]);
      continue;
    }
    pending_.push_back(bytes[i]);
    // A partial frame stays in pending_ across calls, so a frame split over several writes is
    // still assembled.
    if (pending_.size() == 4) {
      std::array<std::uint8_t, 4> f{pending_[0], pending_[1], pending_[2], pending_[3]};
      pending_.clear();
      if (Sum(f.data(), 3) != f[3]) continue;  // the unit drops frames with a bad sum
      frames.push_back(f);
      HandleFrame(f);
    }
  }
}

std::vector<std::uint8_t> SimUnit::TakeOutput(std::size_t max) {
  const std::size_t n = std::min(max, output_.size());
  std::vector<std::uint8_t> out(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(n));
  output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

void SimUnit::Reply(std::vector<std::uint8_t> bytes) {
  if (faults.silent) return;
  // A byte is replaced before the reply is shortened, and a replacement index at or past the end
  // is ignored.
  if (faults.replyByte && faults.replyByte->first < bytes.size())
    bytes[faults.replyByte->first] = faults.replyByte->second;
  if (faults.shortReply && *faults.shortReply < bytes.size()) bytes.resize(*faults.shortReply);
  output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void SimUnit::HandleFrame(const std::array<std::uint8_t, 4>& f) {
  const int kind = f[0] & 0xF8;
  // The low three bits of the first byte and the second byte form an 11-bit address; e.g. 0x0A
  // 0x34 gives kind 0x08 and address 0x234.
  const int address = ((f[0] & 0x07) << 8) | f[1];
  switch (kind) {
    case 0x08: {  // read block: data then sum
      const int count = f[2];
      std::vector<std::uint8_t> reply;
      for (int i = 0; i < count; ++i)
        reply.push_back(memory[static_cast<std::size_t>((address + i) % kMemorySize)]);
      std::uint8_t sum = Sum(reply.data(), reply.size());
      if (faults.wrongSum) sum = static_cast<std::uint8_t>(sum + 1);
      reply.push_back(sum);
      Reply(std::move(reply));
      break;
    }
    case 0x18: {  // write one byte, acknowledge with one byte
      // writeCount_ counts every write frame, including unacknowledged ones, so noAckFromWrite
      // indexes frames rather than stored writes.
      const int index = writeCount_++;
      if (faults.noAckFromWrite && index >= *faults.noAckFromWrite) break;
      if (faults.noAckAtAddress == address) break;
      memory[static_cast<std::size_t>(address)] = f[2];
      Reply({f[2]});
      break;
    }
    case 0x20:
      if (f[1] == 0x00) HandleCommand(f[2]);
      break;
    case 0x40:
      clock = std::make_pair(static_cast<int>(f[1]), static_cast<int>(f[2]));
      break;
    default:
      break;
  }
}

void SimUnit::HandleCommand(std::uint8_t code) {
  commands.push_back(code);
  switch (code) {
    case 0x05:
      Reply(std::vector<std::uint8_t>(firmwareVersion.begin(), firmwareVersion.end()));
      break;
    case 0x06:
      inBootloader = true;
      handshakeDone_ = false;
      page_.clear();
      break;
    case 0x07:
      ++writesDone;
      break;
    case 0x0A: {
      std::vector<std::uint8_t> reply(requiredVersion.begin(), requiredVersion.end());
      reply.push_back(0);
      Reply(std::move(reply));
      break;
    }
    case 0x0B: {
      std::vector<std::uint8_t> record(liveRecord.begin(), liveRecord.end());
      // The sum covers bytes 0 to 46 and overwrites byte 47.
      record[47] = Sum(record.data(), 47);
      Reply(std::move(record));
      break;
    }
    case 0x0C:
      ++refreshes;
      break;
    default:  // key commands (0x01..0x04, 0x09) have no reply
      break;
  }
}

void SimUnit::BootloaderReceive(std::uint8_t byte) {
  bootloaderInput.push_back(byte);
  if (!handshakeDone_) {
    if (byte == 0x80) {
      handshakeDone_ = true;
      Reply({0xB8});
    }
    return;
  }
  page_.push_back(byte);
  // Page numbers stay far below 0x0249, so 49 02 where a page number would begin can only be the end.
  if (page_.size() == 2 && page_[0] == 0x49 && page_[1] == 0x02) {
    page_.clear();
    inBootloader = false;
    updateEnded = true;
    return;
  }
  if (page_.size() == kPageFrameBytes) HandlePage();
}

void SimUnit::HandlePage() {
  // The page number is little-endian: bytes 03 01 give page 259.
  const int number = page_[0] | (page_[1] << 8);
  const bool crcGood = PageCrc(page_.data(), kPageFrameBytes - 1) == page_.back();
  // page_ is emptied before the fault checks, so the next page starts clean whatever this one's
  // outcome.
  const std::vector<std::uint8_t> frame = std::move(page_);
  page_.clear();
  if (faults.silentFromPage && number >= *faults.silentFromPage) return;
  if (!crcGood || faults.refusePage == number) {
    Reply({kPageRefused});
    return;
  }
  const std::size_t at = static_cast<std::size_t>(number) * kPageBytes;
  // Growth pads with 0xFF, so pages sent out of order leave 0xFF gaps; e.g. page 2 arriving first
  // makes the image 384 bytes, with bytes 0 to 255 at 0xFF.
  if (firmware.size() < at + kPageBytes) firmware.resize(at + kPageBytes, 0xFF);
  std::copy(frame.begin() + 2, frame.begin() + 2 + static_cast<std::ptrdiff_t>(kPageBytes),
            firmware.begin() + static_cast<std::ptrdiff_t>(at));
  pagesProgrammed.push_back(number);
  if (onPage) onPage(number);
  Reply({0x00});
}

}  // namespace orvel::sim
