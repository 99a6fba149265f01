/*
 * Builds the bytes of a test .bmp file. A BmpLayout, set field by field or through its chaining
 * setters, picks the bit depth, row order, header kind, compression, palette, masks or raw pixel
 * bytes. MakeBmp then lays out the file header, info header, optional masks, palette and pixel
 * rows from it, and WriteBytes stores the result on disk.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace orvel::testing {

// How a test bitmap file is laid out.
struct BmpLayout {
  // Bits per pixel: 1, 4, 8, 16 and 24 have their own encodings, and any other value is written as
  // four bytes a pixel.
  int bits = 1;
  // When set, rows are stored top first and the 40-byte header gets a negative height.
  bool topDown = false;
  // The 12-byte header of the oldest bitmaps instead of the 40-byte one.
  bool coreHeader = false;
  // Written into the header as it is; the value 3 also places the masks behind the header and
  // switches 16-bit pixels to 5-6-5.
  std::uint32_t compression = 0;
  // Colour table for up to 8 bits (0x00RRGGBB); empty: black and white for 1 bit, a grey ramp otherwise.
  std::vector<std::uint32_t> palette;
  // Bit masks (red, green, blue) written behind the header when compression is 3.
  std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  // Used as the pixel data as it is (run-length tests); otherwise the pixels are encoded from the function.
  std::vector<std::uint8_t> rawPixels;

  // Each setter returns the layout so calls chain, e.g. BmpLayout{}.Bits(4).TopDown().
  BmpLayout& Bits(int b) {
    bits = b;
    return *this;
  }
  BmpLayout& TopDown() {
    topDown = true;
    return *this;
  }
  BmpLayout& OldHeader() {
    coreHeader = true;
    return *this;
  }
  BmpLayout& Compressed(std::uint32_t c) {
    compression = c;
    return *this;
  }
  BmpLayout& Colours(std::vector<std::uint32_t> p) {
    palette = std::move(p);
    return *this;
  }
  BmpLayout& Masks(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    masks[0] = r, masks[1] = g, masks[2] = b;
    return *this;
  }
  BmpLayout& Raw(std::vector<std::uint8_t> bytes) {
    rawPixels = std::move(bytes);
    return *this;
  }
};

// Little-endian writes into an already sized buffer; at must leave room for the bytes.
inline void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

// Builds the bytes of a .bmp file. pixel(x, y), row 0 at the top, gives the colour index for up to 8 bits
// and the colour 0x00RRGGBB above (16 bits: 5-5-5, or 5-6-5 with the default masks and compression 3).
inline std::vector<std::uint8_t> MakeBmp(int width, int height,
                                         const std::function<std::uint32_t(int, int)>& pixel,
                                         BmpLayout layout = {}) {
  const int bits = layout.bits;
  std::vector<std::uint32_t> palette = layout.palette;
  if (bits <= 8 && palette.empty()) {
    if (bits == 1) {
      palette = {0x000000, 0xFFFFFF};
    } else {
      for (std::uint32_t i = 0; i < (1u << bits); ++i)
        palette.push_back((i * 255 / ((1u << bits) - 1)) * 0x010101);
    }
  }
  const std::size_t headerBytes = layout.coreHeader ? 12 : 40;
  const std::size_t maskBytes = layout.compression == 3 ? 12 : 0;
  const std::size_t entryBytes = layout.coreHeader ? 3 : 4;
  // The palette follows the 14-byte file header, the info header and any masks; e.g. 8 bits with
  // the 40-byte header puts it at 54 and the pixels at 54 + 256*4 = 1078.
  const std::size_t paletteAt = 14 + headerBytes + maskBytes;
  const std::size_t pixelsAt = paletteAt + palette.size() * entryBytes;
  // Rows are padded to a multiple of four bytes: 10 pixels at 4 bits need 40 bits, rounded up to
  // 64, giving 8 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;

  // Raw pixels skip encoding entirely, and the header then reports their size as given.
  std::vector<std::uint8_t> data = layout.rawPixels;
  if (data.empty()) {
    data.assign(stride * static_cast<std::size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
      // Unless topDown, the file's first row is the bottom one, so y maps each stored row back to
      // pixel's top-based row.
      const int y = layout.topDown ? row : height - 1 - row;
      std::uint8_t* p = data.data() + static_cast<std::size_t>(row) * stride;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = pixel(x, y);
        const auto ux = static_cast<std::size_t>(x);
        switch (bits) {
          case 1:
            // The leftmost pixel of each byte takes the high bit, and only the low bit of v
            // counts.
            p[ux / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - ux % 8));
            break;
          case 4:
            // An even x goes in the high nibble.
            p[ux / 2] |= static_cast<std::uint8_t>((v & 0xF) << (ux % 2 ? 0 : 4));
            break;
          case 8:
            p[ux] = static_cast<std::uint8_t>(v);
            break;
          case 16: {
            const std::uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            // Each channel keeps its top bits: 0xFF8040 becomes the 5-6-5 word 0xFC08 or the 5-5-5
            // word 0x7E08.
            const std::uint32_t word = layout.compression == 3 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                               : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            p[2 * ux] = static_cast<std::uint8_t>(word);
            p[2 * ux + 1] = static_cast<std::uint8_t>(word >> 8);
            break;
          }
          case 24:
            // Stored blue, green, red, with the low byte of v first.
            p[3 * ux] = static_cast<std::uint8_t>(v);
            p[3 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
            p[3 * ux + 2] = static_cast<std::uint8_t>(v >> 16);
            break;
          default:
            // The fourth byte is not part of the colour.
            p[4 * ux] = static_cast<std::uint8_t>(v);
            p[4 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
            p[4 * ux + 2] = static_cast<std::uint8_t>(v >> 16);
            p[4 * ux + 3] = 0xA5;
            break;
        }
      }
    }
  }

  // Headers are filled in over zeroed bytes, so any field not written stays 0.
  std::vector<std::uint8_t> file(pixelsAt, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<std::uint32_t>(pixelsAt + data.size()));
  PutU32(file, 10, static_cast<std::uint32_t>(pixelsAt));
  PutU32(file, 14, static_cast<std::uint32_t>(headerBytes));
  if (layout.coreHeader) {
    // The 12-byte header has 16-bit width and height and no fields for compression, sizes or
    // palette count.
    PutU16(file, 18, static_cast<std::uint32_t>(width));
    PutU16(file, 20, static_cast<std::uint32_t>(height));
    PutU16(file, 22, 1);
    PutU16(file, 24, static_cast<std::uint32_t>(bits));
  } else {
    PutU32(file, 18, static_cast<std::uint32_t>(width));
    // A negative height marks top-down rows; its two's-complement bits are stored as they are.
    PutU32(file, 22, static_cast<std::uint32_t>(layout.topDown ? -height : height));
    PutU16(file, 26, 1);
    PutU16(file, 28, static_cast<std::uint32_t>(bits));
    PutU32(file, 30, layout.compression);
    PutU32(file, 34, static_cast<std::uint32_t>(data.size()));
    // The colour-count field holds the palette length, which is 0 above 8 bits.
    PutU32(file, 46, static_cast<std::uint32_t>(palette.size()));
    if (maskBytes) {
      for (int k = 0; k < 3; ++k) PutU32(file, 54 + 4 * static_cast<std::size_t>(k), layout.masks[k]);
    }
  }
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::size_t at = paletteAt + i * entryBytes;
    // Entries are written blue, green, red; in the 4-byte form the fourth byte stays 0.
    file[at] = static_cast<std::uint8_t>(palette[i]);
    file[at + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
    file[at + 2] = static_cast<std::uint8_t>(palette[i] >> 16);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Truncates any existing file, and a failed open or write goes unreported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace orvel::testing
