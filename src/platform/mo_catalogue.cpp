/*
 * Reads a GNU .mo catalogue held wholly in memory into a map from msgid to translation. Parse
 * checks the magic word and the revision, checks that both string tables fit, then walks the
 * descriptor pairs in table order. The empty msgid's entry must name UTF-8 or no charset at all;
 * context entries and empty translations are passed over; a translation whose format arguments
 * differ from its msgid's goes to rejected_ instead of the map. Find only looks in that map.
 */
#include "platform/mo_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/format_arguments.h"

namespace orvel {

namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;

// Reads the 32-bit word at byte `at`, most significant byte first when bigEndian; the caller must
// already have checked that four bytes are there.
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

// A header without any "charset=" counts as UTF-8. Otherwise the name runs to a blank or ';' and
// is compared in lower case, so "text/plain; charset=UTF-8" passes and "charset=ISO-8859-1" fails.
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
  const auto wanted = FormatArguments(msgid);
  // A msgid outside the grammar never matches, even when the translation reads the same. Two empty
  // lists (texts without conversions) compare equal.
  return wanted && wanted == FormatArguments(translation);
}

std::optional<MoCatalogue> MoCatalogue::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() < kHeaderSize) return Fail(error, "too short for a catalogue");
  bool bigEndian = false;
  // Little-endian is tried first and big-endian only when that fails; the order found here decides
  // how every later word is read.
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
  // The words are widened to 64 bits, so count * 8 cannot wrap. Each descriptor is 8 bytes
  // (length, then offset), and this check keeps every Word call the loop makes inside the bytes.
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
    // emplace keeps the first translation of a msgid that appears twice.
    catalogue.translations_.emplace(std::string(*msgid), std::string(*msgstr));
  }
  return catalogue;
}

const std::string* MoCatalogue::Find(std::string_view msgid) const {
  const auto it = translations_.find(msgid);
  return it == translations_.end() ? nullptr : &it->second;
}

}  // namespace orvel
