/*
 * Decodes .bmp bytes into a BitmapPicture of 0x00RRGGBB colours, top row first. DecodeBitmap
 * checks the signature and header, gathers size, depth, compression and masks into a Layout, and
 * reads the colour table with ReadPalette. It then passes the pixel data to DecodeRows for
 * uncompressed files or to DecodeRunLength for RLE. The accessors of Bytes do not check bounds, so
 * each range is tested with Has before it is read. LoadBitmapFile reads a file under a size cap.
 */
#include "platform/bitmap_file.h"

#include <array>
#include <bit>

#include "platform/regular_file.h"

namespace orvel {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

// Little-endian reads that never step outside the file.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  bool Has(std::uint64_t offset, std::uint64_t n) const {
    // Compares n with the room left after offset instead of adding the two, so nothing can wrap.
    // With 100 bytes, Has(98, 2) holds and Has(98, 3) does not.
    return offset <= data_.size() && n <= data_.size() - offset;
  }
  std::uint8_t U8(std::size_t offset) const { return data_[offset]; }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
  }
  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(U16(offset)) | static_cast<std::uint32_t>(U16(offset + 2)) << 16;
  }
  std::size_t size() const { return data_.size(); }
  const std::uint8_t* at(std::size_t offset) const { return data_.data() + offset; }

 private:
  std::span<const std::uint8_t> data_;
};

// A colour channel under a bit mask, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // A zero mask would make countr_zero return 32 and the shift below undefined, so that channel is
  // simply 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t field = mask >> shift;
  const int bits = std::bit_width(field);
  const std::uint32_t v = (value & mask) >> shift;
  // Fields wider than 8 bits keep their top 8 bits, and narrower ones are stretched to 0..255. For
  // mask 0x7C00 the shift is 10 and the field is 0x1F, so a value of 16 gives 16 * 255 / 31 = 131.
  if (bits >= 8) return v >> (bits - 8);
  return v * 255 / field;
}

struct Masks {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
  std::uint32_t Colour(std::uint32_t v) const {
    return Channel(v, red) << 16 | Channel(v, green) << 8 | Channel(v, blue);
  }
};

BitmapLoad Refused(BitmapError error) {
  return BitmapLoad{std::nullopt, error};
}

// Everything the headers say about the pixels.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: below zero for top-down rows
  int bits = 0;
  std::uint32_t compression = BiRgb;
  std::uint32_t imageBytes = 0;
  std::uint32_t coloursUsed = 0;
  // Entries are 4 bytes, or 3 with the 12-byte core header. The offset moves 12 bytes on when bit
  // masks follow a 40-byte header.
  std::size_t paletteOffset = 0;
  std::size_t paletteEntryBytes = 4;
  Masks masks{};
};

// The colour table, always 256 entries: those the file lacks are black.
std::array<std::uint32_t, 256> ReadPalette(const Bytes& file, const Layout& l, bool* complete) {
  std::array<std::uint32_t, 256> palette{};
  *complete = true;
  // Depths above 8 have no table: the result is all black and still counts as complete.
  if (l.bits > 8) return palette;
  const std::uint32_t slots = 1u << l.bits;
  // A coloursUsed of 0, or one above the 2^bits slots, means the full table. At 4 bits, 0 or 300
  // gives 16 entries, and 5 gives 5.
  const std::uint32_t entries = l.coloursUsed == 0 || l.coloursUsed > slots ? slots : l.coloursUsed;
  if (!file.Has(l.paletteOffset, std::uint64_t{entries} * l.paletteEntryBytes)) {
    *complete = false;
    return palette;
  }
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = l.paletteOffset + i * l.paletteEntryBytes;
    palette[i] = static_cast<std::uint32_t>(file.U8(at + 2)) << 16 |
                 static_cast<std::uint32_t>(file.U8(at + 1)) << 8 | file.U8(at);
  }
  return palette;
}

// Reads without bounds checks, because DecodeBitmap has confirmed that stride * rows bytes from
// offset lie in the data. Stored rows run bottom-up unless the height is negative.
void DecodeRows(const Bytes& file, std::size_t offset, std::size_t stride, const Layout& l,
                const std::array<std::uint32_t, 256>& palette, BitmapPicture& out) {
  const bool topDown = l.height < 0;
  for (int row = 0; row < out.height; ++row) {
    const std::uint8_t* p = file.at(offset + static_cast<std::size_t>(row) * stride);
    const int y = topDown ? row : out.height - 1 - row;
    std::uint32_t* line =
        out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
    for (int x = 0; x < out.width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      std::uint32_t colour = 0;
      switch (l.bits) {
        case 1:
          // The high bit is the leftmost pixel: x = 10 reads byte 1, bit 7 - 2 = 5.
          colour = palette[(p[ux >> 3] >> (7 - (ux & 7))) & 1];
          break;
        case 4:
          colour = palette[(p[ux >> 1] >> ((ux & 1) ? 0 : 4)) & 0xF];
          break;
        case 8:
          colour = palette[p[ux]];
          break;
        case 16:
          colour = l.masks.Colour(static_cast<std::uint32_t>(p[2 * ux] | p[2 * ux + 1] << 8));
          break;
        case 24:
          colour = static_cast<std::uint32_t>(p[3 * ux + 2]) << 16 |
                   static_cast<std::uint32_t>(p[3 * ux + 1]) << 8 | p[3 * ux];
          break;
        // Only 32 bits reaches here, since DecodeBitmap refuses every other depth.
        default:
          colour = l.masks.Colour(static_cast<std::uint32_t>(p[4 * ux]) |
                                  static_cast<std::uint32_t>(p[4 * ux + 1]) << 8 |
                                  static_cast<std::uint32_t>(p[4 * ux + 2]) << 16 |
                                  static_cast<std::uint32_t>(p[4 * ux + 3]) << 24);
          break;
      }
      line[x] = colour;
    }
  }
}

// Run-length coded rows, bottom row first. Pixels the runs skip keep colour 0 of the table; runs past the
// picture's edge are dropped. The data must reach the end-of-bitmap mark.
bool DecodeRunLength(const Bytes& file, std::size_t offset, std::size_t end, const Layout& l,
                     const std::array<std::uint32_t, 256>& palette, BitmapPicture& out) {
  std::fill(out.pixels.begin(), out.pixels.end(), palette[0]);
  const bool rle8 = l.compression == BiRle8;
  std::int64_t x = 0;
  std::int64_t y = 0;
  // y counts rows from the bottom, so it is flipped into the top-first pixels. A pixel outside the
  // picture is dropped but still advances x.
  auto put = [&](std::uint32_t index) {
    if (x < out.width && y < out.height) {
      out.pixels[static_cast<std::size_t>((out.height - 1 - y) * out.width + x)] = palette[index & 0xFF];
    }
    ++x;
  };
  std::size_t at = offset;
  // Each record is two bytes: a run length and its colour, or 0 followed by an escape code (0 end
  // of line, 1 end of bitmap, 2 move, 3 or more a literal run).
  while (at + 2 <= end) {
    const std::uint8_t n = file.U8(at);
    const std::uint8_t c = file.U8(at + 1);
    at += 2;
    if (n > 0) {
      // RLE4 runs alternate the two nibbles of c: n = 5 with c = 0x12 gives 1, 2, 1, 2, 1.
      for (int k = 0; k < n; ++k) put(rle8 ? c : (k % 2 == 0 ? c >> 4 : c & 0xF));
      continue;
    }
    switch (c) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return true;
      case 2:
        if (at + 2 > end) return false;
        x += file.U8(at);
        y += file.U8(at + 1);
        at += 2;
        break;
      default: {
        // A literal run of c pixels takes whole bytes, padded to an even count. RLE4 with c = 5
        // needs 3 bytes, padded to 4.
        std::size_t bytes = rle8 ? c : (c + 1u) / 2;
        bytes += bytes % 2;
        if (at + bytes > end) return false;
        for (int k = 0; k < c; ++k) {
          const std::uint8_t b =
              file.U8(at + (rle8 ? static_cast<std::size_t>(k) : static_cast<std::size_t>(k / 2)));
          put(rle8 ? b : (k % 2 == 0 ? b >> 4 : b & 0xF));
        }
        at += bytes;
        break;
      }
    }
  }
  return false;
}

}  // namespace

BitmapLoad DecodeBitmap(std::span<const std::uint8_t> data) {
  const Bytes file(data);
  if (!file.Has(0, 2) || file.U8(0) != 'B' || file.U8(1) != 'M') return Refused(BitmapError::NotABitmap);
  // 18 bytes are needed: the 14-byte file header plus the 4-byte header size field.
  if (!file.Has(0, kFileHeaderBytes + 4)) return Refused(BitmapError::Truncated);
  const std::uint32_t pixelOffset = file.U32(10);
  const std::uint32_t headerBytes = file.U32(14);
  // Every accepted size other than 12 begins with the 40-byte layout, and only those fields are
  // read from it.
  switch (headerBytes) {
    case kCoreHeaderBytes:
    case kInfoHeaderBytes:
    case 52:
    case 56:
    case 108:
    case 124:
      break;
    default:
      return Refused(BitmapError::Unsupported);
  }
  const std::size_t headerEnd = kFileHeaderBytes + headerBytes;
  if (!file.Has(0, headerEnd)) return Refused(BitmapError::Truncated);

  Layout l;
  l.paletteOffset = headerEnd;
  if (headerBytes == kCoreHeaderBytes) {
    // The core header holds 16-bit unsigned sizes, so its rows are always bottom-up.
    l.width = file.U16(18);
    l.height = file.U16(20);
    l.bits = file.U16(24);
    l.paletteEntryBytes = 3;
  } else {
    l.width = static_cast<std::int32_t>(file.U32(18));
    l.height = static_cast<std::int32_t>(file.U32(22));
    l.bits = file.U16(28);
    l.compression = file.U32(30);
    l.imageBytes = file.U32(34);
    l.coloursUsed = file.U32(46);
  }

  switch (l.bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      break;
    case 16:
      l.masks = {0x7C00, 0x03E0, 0x001F};
      break;
    case 32:
      l.masks = {0xFF0000, 0x00FF00, 0x0000FF};
      break;
    default:
      return Refused(BitmapError::Unsupported);
  }
  const bool runLength = l.compression == BiRle8 || l.compression == BiRle4;
  if (l.compression == BiBitfields) {
    if (l.bits != 16 && l.bits != 32) return Refused(BitmapError::NotABitmap);
    // The masks stand in the larger headers, or right behind the 40-byte one.
    const std::size_t masksAt = kFileHeaderBytes + kInfoHeaderBytes;
    if (headerBytes == kInfoHeaderBytes) {
      if (!file.Has(masksAt, 12)) return Refused(BitmapError::Truncated);
      l.paletteOffset += 12;
    }
    l.masks = {file.U32(masksAt), file.U32(masksAt + 4), file.U32(masksAt + 8)};
  } else if (runLength) {
    if (l.bits != (l.compression == BiRle8 ? 8 : 4)) return Refused(BitmapError::NotABitmap);
  } else if (l.compression != BiRgb) {
    return Refused(BitmapError::Unsupported);
  }

  // A negative height with RLE is refused, as run-length rows are decoded bottom-up only.
  if (l.width <= 0 || l.height == 0 || (runLength && l.height < 0)) return Refused(BitmapError::NotABitmap);
  const std::int64_t rows = l.height < 0 ? -l.height : l.height;
  // Checked in 64 bits before anything is allocated: 5000 x 4000 = 20,000,000 exceeds 4096 x 4096
  // = 16,777,216.
  if (static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(rows) > kMaxBitmapPixels) {
    return Refused(BitmapError::TooLarge);
  }

  bool paletteComplete = true;
  const std::array<std::uint32_t, 256> palette = ReadPalette(file, l, &paletteComplete);
  if (!paletteComplete) return Refused(BitmapError::Truncated);

  // Files written without the offset have the pixels right behind the colour table.
  std::size_t offset = pixelOffset;
  if (offset == 0) {
    offset = l.paletteOffset;
    if (l.bits <= 8) {
      const std::uint32_t slots = 1u << l.bits;
      offset += (l.coloursUsed == 0 || l.coloursUsed > slots ? slots : l.coloursUsed) * l.paletteEntryBytes;
    }
  }
  // A pixel offset inside the headers is refused. The following Has(offset, 0) only requires that
  // the offset not pass the end of the data.
  if (offset < headerEnd) return Refused(BitmapError::NotABitmap);
  if (!file.Has(offset, 0)) return Refused(BitmapError::Truncated);

  BitmapPicture out;
  out.width = static_cast<int>(l.width);
  out.height = static_cast<int>(rows);
  out.bitsPerPixel = l.bits;
  out.pixels.resize(static_cast<std::size_t>(l.width * rows));

  if (runLength) {
    std::size_t end = file.size();
    // imageBytes bounds the run-length data only when it fits; otherwise decoding may run to the
    // end of the data.
    if (l.imageBytes != 0 && file.Has(offset, l.imageBytes)) end = offset + l.imageBytes;
    if (!DecodeRunLength(file, offset, end, l, palette, out)) return Refused(BitmapError::Truncated);
  } else {
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.bits) + 31) / 32 * 4;
    if (!file.Has(offset, stride * static_cast<std::uint64_t>(rows))) return Refused(BitmapError::Truncated);
    DecodeRows(file, offset, static_cast<std::size_t>(stride), l, palette, out);
  }
  return BitmapLoad{std::move(out), BitmapError::None};
}

BitmapLoad LoadBitmapFile(const std::string& path) {
  const FileRead read = ReadRegularFile(path, kMaxBitmapFileBytes);
  // TooLarge from the read stays TooLarge, and every other read failure becomes CannotRead.
  if (read.status == FileStatus::TooLarge) return Refused(BitmapError::TooLarge);
  if (read.status != FileStatus::Ok) return Refused(BitmapError::CannotRead);
  return DecodeBitmap(std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()));
}

}  // namespace orvel
