/*
 * Holds an INI file as a list of lines, each with its own text and its own line end, so that Save
 * writes back every line nobody changed. Load splits the bytes. ReadString and WriteString both
 * locate the section with FindSection and the key inside it with FindKey. Writes change or insert
 * single lines, and InsertLine keeps the rule that only the last line may lack an end.
 * ParseProfileInt turns a value into an int32, and the free functions each load, change and save a
 * file in one call.
 */
#include "platform/profile_ini.h"

#include <algorithm>
#include <cctype>

#include "platform/regular_file.h"

namespace orvel {
namespace {

using namespace std::string_view_literals;

// Settings files are small; this only keeps a wrong pick from filling the memory.
constexpr std::uint64_t kMaxProfileBytes = 16u << 20;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view kUtf16Little = "\xFF\xFE"sv;
constexpr std::string_view kUtf16Big = "\xFE\xFF"sv;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The four-iterator std::equal also compares lengths, so "Port" does not match "Ports".
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // A header without ']' takes the rest of the line as its name, so "[Setup" names Setup; text
  // after ']' is ignored.
  const std::size_t close = line.find(']');
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// Any non-blank line that does not start with ';' is a key line, with or without '='. For a line
// without '=', KeyName takes the whole trimmed line as the name.
bool IsKeyLine(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line.front() != ';';
}

std::string_view KeyName(std::string_view line) {
  return Trim(line.substr(0, line.find('=')));
}

// Where a section of the file lies: its header line and the line after its last key line.
struct SectionSpan {
  std::size_t header;
  std::size_t keysEnd;
};

template <typename Lines>
std::optional<SectionSpan> FindSection(const Lines& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i].text);
    if (!name || !SameName(*name, section)) continue;
    // keysEnd starts just after the header, so a section without keys gets new keys right below
    // it. Blank and comment lines after the last key stay after whatever is inserted.
    SectionSpan span{i, i + 1};
    for (std::size_t j = i + 1; j < lines.size() && !SectionName(lines[j].text); ++j)
      if (IsKeyLine(lines[j].text)) span.keysEnd = j + 1;
    return span;
  }
  return std::nullopt;
}

template <typename Lines>
std::optional<std::size_t> FindKey(const Lines& lines, const SectionSpan& span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.keysEnd; ++i)
    if (IsKeyLine(lines[i].text) && SameName(KeyName(lines[i].text), key)) return i;
  return std::nullopt;
}

// The end a line ending at `at` has: CR LF, LF, a CR alone, or none at the end of the text.
std::string_view LineEndAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {};
  if (text[at] == '\n') return "\n"sv;
  const bool crLf = at + 1 < text.size() && text[at + 1] == '\n';
  return text.substr(at, crLf ? 2 : 1);
}

}  // namespace

std::int32_t ParseProfileInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // "0x" needs a digit after it to switch to hexadecimal; "0x" alone stays decimal and fails on
  // the 'x', giving 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Decimal must fit an int32 (its magnitude up to 2^31 with the sign); hexadecimal fills 32 bits.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
    if (digit < 0) return 0;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // A value past the limit returns 0 at once. Because the check follows every digit, value never
    // grows past 16 times the limit and cannot wrap.
    if (value > limit) return 0;
  }
  // The magnitude is negated in unsigned arithmetic and the low 32 bits kept. "-2147483648" gives
  // 0x80000000, which is INT32_MIN; "-$10" gives 0xFFFFFFF0, which is -16.
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
  return static_cast<std::int32_t>(bits);
}

ProfileFile ProfileFile::Load(const std::string& path) {
  ProfileFile file;
  file.path_ = path;
  const FileRead read = ReadRegularFile(path, kMaxProfileBytes);
  if (read.status != FileStatus::Ok) {
    file.state_ = read.status == FileStatus::Missing ? State::Missing : State::Unreadable;
    return file;
  }
  std::string_view text = read.bytes;
  // The UTF-16 marks are checked before the UTF-8 one. Such a file keeps no lines, so every read
  // finds nothing.
  if (text.starts_with(kUtf16Little) || text.starts_with(kUtf16Big)) {
    file.state_ = State::Utf16;
    return file;
  }
  file.state_ = State::Read;
  file.byteOrderMark_ = text.starts_with(kUtf8Mark);
  if (file.byteOrderMark_) text.remove_prefix(kUtf8Mark.size());
  std::size_t start = 0;
  // A text that ends in a line end adds no empty last line. "a=1\r\nb=2" gives two lines, the
  // second with an empty end; "a=1\n" gives one line ending in "\n".
  while (start < text.size()) {
    const std::size_t at = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view end = LineEndAt(text, at);
    file.lines_.push_back({std::string(text.substr(start, at - start)), std::string(end)});
    start = at + end.size();
  }
  return file;
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section, std::string_view key) const {
  const auto span = FindSection(lines_, section);
  if (!span) return std::nullopt;
  const auto line = FindKey(lines_, *span, key);
  if (!line) return std::nullopt;
  const std::string_view text = lines_[*line].text;
  const std::size_t equals = text.find('=');
  // A key line without '=' has the empty string as its value, not nothing.
  if (equals == std::string_view::npos) return std::string();
  std::string_view value = Trim(text.substr(equals + 1));
  // As Windows reads profile strings: quotes around the whole value are not part of it.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

bool ProfileFile::HasSection(std::string_view section) const {
  return FindSection(lines_, section).has_value();
}

std::int32_t ProfileFile::ReadInt(std::string_view section, std::string_view key) const {
  const auto value = ReadString(section, key);
  return value ? ParseProfileInt(*value) : 0;
}

// At 0 the new line ends in CR LF; the callers pass 0 only when the list is empty. After a line
// that has an end, the new line copies that end.
void ProfileFile::InsertLine(std::size_t at, std::string text) {
  std::string end = "\r\n";
  if (at > 0) {
    Line& before = lines_[at - 1];
    if (before.end.empty()) {
      // The last line gets an end, and the new line becomes the last one without.
      for (std::size_t i = at - 1; i-- > 0;) {
        if (lines_[i].end.empty()) continue;
        before.end = lines_[i].end;
        break;
      }
      if (before.end.empty()) before.end = "\r\n";
      end.clear();
    } else {
      end = before.end;
    }
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::move(end)});
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const auto span = FindSection(lines_, section);
  if (!span) {
    // Both lines go through InsertLine, so a former last line without an end gets one before the
    // header follows it.
    InsertLine(lines_.size(), "[" + std::string(section) + "]");
    InsertLine(lines_.size(), std::string(key) + "=" + std::string(value));
    return;
  }
  if (const auto line = FindKey(lines_, *span, key)) {
    // The name keeps the spelling the file gave it, the line its end.
    lines_[*line].text = std::string(KeyName(lines_[*line].text)) + "=" + std::string(value);
    return;
  }
  InsertLine(span->keysEnd, std::string(key) + "=" + std::string(value));
}

void ProfileFile::WriteInt(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool ProfileFile::Save() const {
  // Read and Missing both save; a Missing file is written with only the lines added since Load.
  if (state_ == State::Unreadable || state_ == State::Utf16) return false;
  std::string text(byteOrderMark_ ? kUtf8Mark : std::string_view());
  for (const Line& line : lines_) text += line.text + line.end;
  return ReplaceRegularFile(path_, text) == FileStatus::Ok;
}

std::int32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key) {
  return ProfileFile::Load(path).ReadInt(section, key);
}

bool WriteProfileInt(const std::string& path, std::string_view section, std::string_view key,
                     std::int32_t value) {
  return WriteProfileInts(path, section, {{std::string(key), value}});
}

bool WriteProfileInts(const std::string& path, std::string_view section,
                      const std::vector<std::pair<std::string, std::int32_t>>& values) {
  ProfileFile file = ProfileFile::Load(path);
  // Every WriteInt works on the one loaded copy, so a key given twice ends with its last value,
  // and the file is written only by the single Save.
  for (const auto& [key, value] : values) file.WriteInt(section, key, value);
  return file.Save();
}

}  // namespace orvel
