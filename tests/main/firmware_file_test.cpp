/*
 * Feeds an in-memory buffer and a custom device to ReadFirmware and checks its status and pages.
 * Accepted images are padded to whole 128-byte pages of 0xFF. Sizes from 1 to 61951 bytes pass,
 * while 0 and 61952 or more are refused with empty pages. A device that delivers fewer bytes than
 * its size reports is refused too.
 */
#include "main/firmware_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <algorithm>

namespace orvel {
namespace {

// Deterministic bytes that vary by position (i*31+1 truncated to char), so a misplaced or dropped
// byte breaks the equality check.
QByteArray MadeUpBytes(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 1);
  return bytes;
}

TEST(FirmwareFile, PadsToWholePagesWithFF) {
  struct Case {
    int size;
    std::size_t padded;
  };
  // Sizes round up to a multiple of 128: 200 gives 256, 257 gives 384, and 61951 gives 61952,
  // which is 484 pages.
  for (const Case& c : {Case{1, 128}, Case{200, 256}, Case{256, 256}, Case{257, 384}, Case{61951, 61952}}) {
    QByteArray bytes = MadeUpBytes(c.size);
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const FirmwareImage image = ReadFirmware(file);
    ASSERT_EQ(image.status, FirmwareImage::Status::Ok) << c.size;
    ASSERT_EQ(image.pages.size(), c.padded) << c.size;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(image.pages.data())));
    // Every byte past the file's own size must be the 0xFF fill.
    EXPECT_TRUE(std::all_of(image.pages.begin() + c.size, image.pages.end(), [](auto b) {
      return b == 0xFF;
    })) << c.size;
  }
}

TEST(FirmwareFile, RefusesWhatCannotGoToTheUnit) {
  struct Case {
    int size;
    FirmwareImage::Status status;
  };
  for (const Case& c : {Case{0, FirmwareImage::Status::Empty}, Case{61952, FirmwareImage::Status::TooLarge},
                        Case{70000, FirmwareImage::Status::TooLarge}}) {
    QByteArray bytes = MadeUpBytes(c.size);
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const FirmwareImage image = ReadFirmware(file);
    EXPECT_EQ(image.status, c.status) << c.size;
    EXPECT_TRUE(image.pages.empty()) << c.size;
  }
}

// A file that says it is larger than what can be read from it.
class ShortFile final : public QIODevice {
 public:
  qint64 size() const override { return 300; }

 protected:
  // Hands out 'x' bytes until 100 have gone, then returns 0 while size() still claims 300.
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, 100 - given_);
    std::fill_n(data, n, 'x');
    given_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  qint64 given_ = 0;
};

TEST(FirmwareFile, AShortReadIsRefused) {
  ShortFile file;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const FirmwareImage image = ReadFirmware(file);
  EXPECT_EQ(image.status, FirmwareImage::Status::ReadShort);
  EXPECT_TRUE(image.pages.empty());
}

TEST(FirmwareFile, AMissingFileCannotBeOpened) {
  EXPECT_EQ(LoadFirmwareFile("/nonexistent/folder/bc.enc").status, FirmwareImage::Status::CannotOpen);
}

}  // namespace
}  // namespace orvel
