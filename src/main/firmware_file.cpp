#include "main/firmware_file.h"

#include <QFile>
#include <QString>

#include "link/bootloader.h"

namespace orvel {

FirmwareImage LoadFirmwareFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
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
