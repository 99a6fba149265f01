#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files appended behind the program image, as the language builds carry their catalogue:
//   the file itself, zero bytes up to the next multiple of 256,
//   a 256-byte directory entry: next entry's file offset, the file's offset, its size (Int64, little-endian
//   each), its name padded with blanks to 232 bytes; entries chain until an Int64 0.
// The program image holds the signature text once, followed by the Int64 file offset of the first entry
// (0 while nothing is embedded).

// A macro rather than a constant: the program must hold the text exactly once, in its mark.
#define ORVEL_EMBEDDED_SIGNATURE "6637DB2E-62E1-4A60-AC19-C23867046A89"

namespace orvel::embedded {

inline constexpr std::size_t kSignatureSize = sizeof(ORVEL_EMBEDDED_SIGNATURE) - 1;
inline constexpr std::size_t kAlignment = 256;
inline constexpr std::size_t kEntrySize = 256;
inline constexpr std::size_t kNameSize = kEntrySize - 3 * 8;

// The name of a language's catalogue in the directory.
inline std::string CatalogueName(std::string_view language) {
  return "locale\\" + std::string(language) + "\\LC_MESSAGES\\default.mo";
}

inline std::int64_t ReadInt64(const unsigned char* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return static_cast<std::int64_t>(value);
}

inline void WriteInt64(unsigned char* p, std::int64_t value) {
  auto v = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}

}  // namespace orvel::embedded
