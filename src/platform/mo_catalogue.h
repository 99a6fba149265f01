#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvel {

// A GNU message catalogue (.mo) of UTF-8 texts. The reader builds its own index, so a catalogue without
// the hash table reads the same, and it takes either byte order.
class MoCatalogue {
 public:
  // Reads a whole .mo file; nothing (and *error says why) when it is not one or is cut short, or when its
  // header names a character set other than UTF-8. Entries that fail TakesTheSameArguments are left out:
  // a translated format must take exactly the arguments the program passes.
  static std::optional<MoCatalogue> Parse(std::string_view bytes, std::string* error = nullptr);

  // The translation of msgid, or nullptr when the catalogue has none usable.
  const std::string* Find(std::string_view msgid) const;

  std::size_t size() const { return translations_.size(); }
  // The msgids left out because their conversions differed.
  const std::vector<std::string>& rejected() const { return rejected_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> translations_;
  std::vector<std::string> rejected_;
};

// True when the msgid and the translation both keep to the grammar of the program's own formats
// (FormatArguments) and read the same kinds of argument in the same order, by number where positions
// reorder them, each argument once: a line is then no longer than the translation and each argument
// shown once. A text without conversions is never formatted; its translation need only have none either.
bool TakesTheSameArguments(std::string_view msgid, std::string_view translation);

}  // namespace orvel
