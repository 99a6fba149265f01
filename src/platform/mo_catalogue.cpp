#include "platform/mo_catalogue.h"

#include <printf.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace orvel {

namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;

std::uint32_t Word(std::string_view bytes, std::size_t at, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
    value = (value << 8) | b;
  }
  return value;
}

std::nullopt_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

// A slot of parse_printf_format's answer that no conversion filled.
constexpr int kUntyped = -1;

// Longer than any message; the cut-by-cut reading below grows with the square of the length.
constexpr std::size_t kMaxFormatBytes = 1024;

// glibc's parse_printf_format for a format: one type per argument printf reads, kUntyped for a slot no
// conversion typed.
std::optional<std::vector<int>> GlibcArgumentTypes(const std::string& format) {
  int unused = 0;
  const std::size_t count = parse_printf_format(format.c_str(), 0, &unused);
  // Every argument takes a character of its own ('*' or the conversion), so a higher count leaves
  // slots untyped; this also keeps "%999999999$d" from asking for a huge answer.
  if (count > format.size()) return std::nullopt;
  std::vector<int> types(count, kUntyped);
  parse_printf_format(format.c_str(), count, types.data());
  return types;
}

// The arguments printf reads for a format, as glibc's own parser types them, so that this check and the
// printf that runs cannot disagree. Nothing where that answer does not tell all printf will do: a slot
// no conversion types, a slot two conversions type differently (a position used twice, or positions
// mixed with plain conversions: glibc keeps the last type and printf then reads the argument as the
// other), a format that ends inside a conversion (printf fails on it), and the length modifiers the
// answer leaves out: any before s or c (printf then reads wide characters) and q (printf then reads a
// long long where the answer says int). A format without arguments never reaches printf, so its text
// is free.
std::optional<std::vector<int>> PrintfArgumentTypes(const std::string& format) {
  if (format.find('%') == std::string::npos) return std::vector<int>();
  const auto types = GlibcArgumentTypes(format);
  if (!types || types->empty()) return types;
  if (format.size() > kMaxFormatBytes) return std::nullopt;
  if (std::find(types->begin(), types->end(), kUntyped) != types->end()) return std::nullopt;

  // One more conversion after the end takes its argument only when the format ends outside a
  // conversion.
  const std::size_t count = types->size();
  const auto extended = GlibcArgumentTypes(format + "%" + std::to_string(count + 1) + "$c");
  if (!extended || extended->size() != count + 1 || extended->back() != PA_CHAR) return std::nullopt;

  // The format read cut after each character: a slot once typed keeps its type to the end, and the
  // conversion that types a new slot is the cut's last character. Cuts after '*' and digits are passed
  // over: glibc reads a half-read "*N$" there as a width from the next argument.
  std::vector<int> before;
  for (std::size_t cut = format.find('%') + 1; cut <= format.size(); ++cut) {
    const char last = format[cut - 1];
    if (cut < format.size() && (last == '*' || std::isdigit(static_cast<unsigned char>(last)))) continue;
    const auto now = GlibcArgumentTypes(format.substr(0, cut));
    if (!now || now->size() < before.size()) return std::nullopt;
    bool typedHere = false;
    for (std::size_t i = 0; i < now->size(); ++i) {
      const int was = i < before.size() ? before[i] : kUntyped;
      if (was != kUntyped && (*now)[i] != was) return std::nullopt;
      typedHere = typedHere || (was == kUntyped && (*now)[i] != kUntyped);
    }
    if (typedHere && cut >= 2) {
      const char modifier = format[cut - 2];
      const bool character = last == 's' || last == 'c';
      if (modifier == 'q' || (character && std::isalpha(static_cast<unsigned char>(modifier))))
        return std::nullopt;
    }
    before = *now;
  }
  return types;
}

bool IsUtf8Charset(std::string_view header) {
  std::string lower(header);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return true;
  std::size_t end = at + 8;
  while (end < lower.size() && !std::isspace(static_cast<unsigned char>(lower[end])) && lower[end] != ';')
    ++end;
  const std::string charset = lower.substr(at + 8, end - at - 8);
  return charset == "utf-8" || charset == "utf8" || charset == "ascii" || charset == "us-ascii";
}

}  // namespace

bool TakesTheSameArguments(std::string_view msgid, std::string_view translation) {
  const auto wanted = PrintfArgumentTypes(std::string(msgid));
  return wanted && wanted == PrintfArgumentTypes(std::string(translation));
}

std::optional<MoCatalogue> MoCatalogue::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() < kHeaderSize) return Fail(error, "too short for a catalogue");
  bool bigEndian = false;
  if (Word(bytes, 0, false) != kMagic) {
    bigEndian = true;
    if (Word(bytes, 0, true) != kMagic) {
      return Fail(error, "not a GNU message catalogue");
    }
  }
  // Major revisions 0 and 1 share the plain string tables; 1 only adds tables we do not need.
  if ((Word(bytes, 4, bigEndian) >> 16) > 1) {
    return Fail(error, "unknown catalogue revision");
  }
  const std::uint64_t count = Word(bytes, 8, bigEndian);
  const std::uint64_t originals = Word(bytes, 12, bigEndian);
  const std::uint64_t translations = Word(bytes, 16, bigEndian);
  if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size()) {
    return Fail(error, "string tables reach past the end");
  }
  // The string a table descriptor points to, up to its first NUL (a plural form or its end).
  auto text = [&](std::uint64_t descriptor) -> std::optional<std::string_view> {
    const std::uint64_t length = Word(bytes, static_cast<std::size_t>(descriptor), bigEndian);
    const std::uint64_t offset = Word(bytes, static_cast<std::size_t>(descriptor + 4), bigEndian);
    if (offset + length > bytes.size()) return std::nullopt;
    std::string_view s = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    return s.substr(0, s.find('\0'));
  };

  MoCatalogue catalogue;
  for (std::uint64_t k = 0; k < count; ++k) {
    const auto msgid = text(originals + k * 8);
    const auto msgstr = text(translations + k * 8);
    if (!msgid || !msgstr) {
      return Fail(error, "a string reaches past the end");
    }
    if (msgid->empty()) {
      if (!IsUtf8Charset(*msgstr)) {
        return Fail(error, "the catalogue is not encoded in UTF-8");
      }
      continue;
    }
    // Entries with a context belong to lookups by context, which the program does not make.
    if (msgid->find('\x04') != std::string_view::npos) continue;
    // An empty translation would make the text vanish; the German text stays instead.
    if (msgstr->empty()) continue;
    if (!TakesTheSameArguments(*msgid, *msgstr)) {
      catalogue.rejected_.emplace_back(*msgid);
      continue;
    }
    catalogue.translations_.emplace(std::string(*msgid), std::string(*msgstr));
  }
  return catalogue;
}

const std::string* MoCatalogue::Find(std::string_view msgid) const {
  const auto it = translations_.find(msgid);
  return it == translations_.end() ? nullptr : &it->second;
}

}  // namespace orvel
