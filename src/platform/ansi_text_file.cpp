#include "platform/ansi_text_file.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/regular_file.h"

namespace orvel {

namespace {

// The code points cp1252 puts at 0x80..0x9F; 0 marks the five positions it leaves undefined.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at text[pos]; returns the code point (or an invalid marker) and its length.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t pos) {
  constexpr char32_t kInvalid = 0xFFFFFFFF;
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07;
  } else {
    return {kInvalid, 1};
  }
  if (pos + length > text.size()) return {kInvalid, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return {kInvalid, 1};
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms would smuggle ASCII past the check; treat them as invalid.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length]) return {kInvalid, length};
  return {c, length};
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto [c, length] = DecodeUtf8(utf8, pos);
    out += ToCp1252(c);
    pos += length;
  }
  return out;
}

bool WriteAnsiTextFile(const std::string& path, const std::vector<std::string>& lines, TextFileMode mode) {
  // The line ends are ours, whatever the C library would make of '\n'.
  std::string bytes;
  for (const std::string& line : lines) bytes += Utf8ToCp1252(line) + "\r\n";
  const FileStatus status =
      mode == TextFileMode::Append ? AppendToRegularFile(path, bytes) : ReplaceRegularFile(path, bytes);
  return status == FileStatus::Ok;
}

}  // namespace orvel
