#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvel {

// Colours are 0x00RRGGBB. A pixel asked for outside the picture has this value, which no pixel has.
inline constexpr std::uint32_t kNoPixel = 0xFFFFFFFF;

// A Windows bitmap decoded to colours, with the colour depth its file gave.
struct BitmapPicture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  // Row 0 is the top row; each row left to right.
  std::vector<std::uint32_t> pixels;

  // One bit per pixel, whatever its two colours are.
  bool Monochrome() const { return bitsPerPixel == 1; }
  std::uint32_t Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kNoPixel;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

enum class BitmapError {
  None,
  CannotRead,   // the file could not be opened or read
  NotABitmap,   // no bitmap signature, or a header no bitmap can have
  Unsupported,  // a bitmap of a kind we do not decode (JPEG or PNG inside, unknown header or depth)
  Truncated,    // the file ends before its picture does
  TooLarge,     // beyond what a picture for this program can sensibly be
};

struct BitmapLoad {
  std::optional<BitmapPicture> picture;
  BitmapError error = BitmapError::None;
};

// Sizes beyond which a file is refused before anything is allocated for it.
inline constexpr std::uint64_t kMaxBitmapFileBytes = 64u << 20;
inline constexpr std::uint64_t kMaxBitmapPixels = 4096u * 4096u;

// Decodes the bytes of a .bmp file: 1, 4 and 8 bits with colour table (RLE for 4 and 8), 16 and 32 bits
// plain or with bit masks, 24 bits. Every read is checked against the data; what does not fit is refused.
BitmapLoad DecodeBitmap(std::span<const std::uint8_t> file);
// Reads and decodes a .bmp file (path in UTF-8).
BitmapLoad LoadBitmapFile(const std::string& path);

}  // namespace orvel
