#include "platform/mo_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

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

// The argument types a printf format consumes, by position. Types that the variadic call reads the same
// way share a name (signed and unsigned of one size; h and hh, which arrive as int). Unknown directives
// print as they stand and consume nothing, so they are passed over.
std::optional<std::vector<std::string>> PrintfArguments(std::string_view f) {
  std::map<int, std::string> positional;
  std::vector<std::string> sequential;
  bool conflict = false;
  auto number = [&](std::size_t& i) {
    int n = 0;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) {
      n = std::min(n * 10 + (f[i] - '0'), 100000);
      ++i;
    }
    return n;
  };
  // "n$" at i, or 0 with i unchanged.
  auto position = [&](std::size_t& i) {
    std::size_t j = i;
    const int n = number(j);
    if (n > 0 && j < f.size() && f[j] == '$') {
      i = j + 1;
      return n;
    }
    return 0;
  };
  auto take = [&](int pos, const std::string& type) {
    if (pos == 0) {
      sequential.push_back(type);
      return;
    }
    const auto [it, added] = positional.emplace(pos, type);
    if (!added && it->second != type) conflict = true;
  };

  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < f.size() && f[j] == '%') {
      i = j;
      continue;
    }
    const int pos = position(j);
    while (j < f.size() && std::string_view("-+ #0'I").find(f[j]) != std::string_view::npos) ++j;
    std::vector<std::pair<int, std::string>> stars;
    if (j < f.size() && f[j] == '*') {
      ++j;
      stars.emplace_back(position(j), "int");
    } else {
      number(j);
    }
    if (j < f.size() && f[j] == '.') {
      ++j;
      if (j < f.size() && f[j] == '*') {
        ++j;
        stars.emplace_back(position(j), "int");
      } else {
        number(j);
      }
    }
    std::string length;
    while (j < f.size() && std::string_view("hlLqjzZt").find(f[j]) != std::string_view::npos)
      length += f[j++];
    if (j < f.size() && f[j] == 'w') {
      length += f[j++];
      if (j < f.size() && f[j] == 'f') length += f[j++];
      const std::size_t digits = j;
      number(j);
      length += f.substr(digits, j - digits);
    }
    if (j >= f.size()) break;
    const char c = f[j];
    std::string type;
    if (std::string_view("diouxXbB").find(c) != std::string_view::npos) {
      if (length == "hh" || length == "h") length.clear();
      if (length == "q" || length == "L") length = "ll";
      if (length == "Z") length = "z";
      type = "int" + length;
    } else if (std::string_view("eEfFgGaA").find(c) != std::string_view::npos) {
      type = length == "L" ? "long double" : "double";
    } else if (c == 'c' || c == 'C') {
      type = c == 'C' || length == "l" ? "wint" : "char";
    } else if (c == 's' || c == 'S') {
      type = c == 'S' || length == "l" ? "wide string" : "string";
    } else if (c == 'p') {
      type = "pointer";
    } else if (c == 'n') {
      type = "count" + length;
    } else {
      // %m and unknown directives take no argument.
      i = j;
      continue;
    }
    for (const auto& [starPos, starType] : stars) take(starPos, starType);
    take(pos, type);
    i = j;
  }

  if (conflict || (!positional.empty() && !sequential.empty())) return std::nullopt;
  if (positional.empty()) return sequential;
  std::vector<std::string> types;
  int expected = 1;
  for (const auto& [pos, type] : positional) {
    if (pos != expected++) return std::nullopt;  // a position left out
    types.push_back(type);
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
    if (PrintfArguments(*msgid) != PrintfArguments(*msgstr)) {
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
