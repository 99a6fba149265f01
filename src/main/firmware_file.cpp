#include "main/firmware_file.h"

#include <QBuffer>
#include <QByteArray>

#include "link/bootloader.h"
#include "platform/regular_file.h"

namespace orvel {

FirmwareImage LoadFirmwareFile(const std::string& path) {
  // Read up to the limit's own size, which ReadFirmware refuses; anything larger is refused unread.
  const FileRead read = ReadRegularFile(path, kFirmwareSizeLimit);
  FirmwareImage refused;
  if (read.status == FileStatus::TooLarge) refused.status = FirmwareImage::Status::TooLarge;
  if (read.status == FileStatus::ReadFailed) refused.status = FirmwareImage::Status::ReadShort;
  if (read.status != FileStatus::Ok) return refused;
  QByteArray bytes = QByteArray::fromStdString(read.bytes);
  QBuffer file(&bytes);
  file.open(QIODevice::ReadOnly);
  return ReadFirmware(file);
}

FirmwareImage ReadFirmware(QIODevice& file) {
  FirmwareImage image;
  const std::int64_t size = file.size();
  if (size >= kFirmwareSizeLimit) {
    image.status = FirmwareImage::Status::TooLarge;
    return image;
  }
  // An empty file would leave the unit in its bootloader without firmware.
  if (size <= 0) {
    image.status = FirmwareImage::Status::Empty;
    return image;
  }
  const auto padded = static_cast<std::size_t>((size + kPageSize - 1) / kPageSize * kPageSize);
  std::vector<std::uint8_t> pages(padded, 0xFF);
  if (file.read(reinterpret_cast<char*>(pages.data()), size) != size) {
    image.status = FirmwareImage::Status::ReadShort;
    return image;
  }
  image.status = FirmwareImage::Status::Ok;
  image.pages = std::move(pages);
  return image;
}

}  // namespace orvel
