#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel {

// An INI file edited the way the Windows profile-string functions edit one: every line the file holds
// stays as it is (comments, other sections, blank lines, each line's own end); a key that exists is
// replaced in place, a new key goes after the last key line of its section, a missing section is added
// at the end of the file. Section and key names match without regard to case. Lines without '=' count
// as keys, ';' at the start of a line makes a comment, and the first of two equal sections is the one
// used. A UTF-8 byte-order mark at the start is passed over and written back; UTF-16 files are not
// handled at all.
// A line ends at LF, at CR LF or at a CR alone, so a CR is never part of a value. A new line takes the
// end of the line it follows. A last line without an end stays so; where a line is added after it, it
// gets the end of the nearest line before it that has one (CR LF in a file without any), and the added
// line becomes the last line without an end.
class ProfileFile {
 public:
  enum class State {
    Read,        // the file was read (it may still lack the section asked for)
    Missing,     // no file yet: empty, and Save creates it
    Unreadable,  // no regular file, or it could not be read: empty, and Save refuses
    Utf16,       // a UTF-16 file: empty, and Save refuses rather than append ASCII lines to it
  };

  static ProfileFile Load(const std::string& path);
  State state() const { return state_; }

  bool HasSection(std::string_view section) const;
  // The value of the key (blanks around it and one pair of enclosing quotes removed), or nothing
  // without the section or key.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // Decimal, or hexadecimal after "0x" or "$", with an optional sign; anything else, and a missing
  // key, reads as 0. Hexadecimal gives the 32-bit pattern ("$FFFFFFFF" is -1).
  std::int32_t ReadInt(std::string_view section, std::string_view key) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInt(std::string_view section, std::string_view key, std::int32_t value);

  // Replaces the file by its new contents (see ReplaceRegularFile); false, with no exception, when it
  // cannot be written or was loaded as Unreadable or Utf16.
  bool Save() const;

 private:
  std::string path_;
  State state_ = State::Missing;
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
  };
  void InsertLine(std::size_t at, std::string text);

  bool byteOrderMark_ = false;
  std::vector<Line> lines_;
};

// One-key forms; each loads and saves the file once.
std::int32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key);
bool WriteProfileInt(const std::string& path, std::string_view section, std::string_view key,
                     std::int32_t value);
// Many keys of one section in one load and save, in the order given.
bool WriteProfileInts(const std::string& path, std::string_view section,
                      const std::vector<std::pair<std::string, std::int32_t>>& values);

// The integer rule of ReadInt, for a value already read.
std::int32_t ParseProfileInt(std::string_view text);

}  // namespace orvel
