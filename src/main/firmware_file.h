#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QIODevice;

namespace orvel {

// Firmware files of this size or more do not fit the unit.
inline constexpr std::int64_t kFirmwareSizeLimit = 61952;

// A firmware file loaded for the bootloader: its bytes padded with 0xFF to whole pages.
struct FirmwareImage {
  enum class Status { Ok, CannotOpen, TooLarge, Empty, ReadShort };
  Status status = Status::CannotOpen;
  // Only filled when status is Ok.
  std::vector<std::uint8_t> pages;
};

// Loads the whole file, a regular file only (see regular_file.h). The bytes are not interpreted.
FirmwareImage LoadFirmwareFile(const std::string& path);
// The same for a device already open for reading.
FirmwareImage ReadFirmware(QIODevice& file);

}  // namespace orvel
