#include "platform/format_arguments.h"

#include <cstddef>

namespace orvel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads 1 or 2 digits at at; 0 digits read when none is there, and a third digit fails.
std::optional<std::size_t> ReadUpToTwoDigits(std::string_view format, std::size_t& at) {
  std::size_t value = 0;
  std::size_t digits = 0;
  while (at < format.size() && IsDigit(format[at])) {
    if (++digits > 2) return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(format[at] - '0');
    ++at;
  }
  return value;
}

struct Conversion {
  std::size_t position = 0;  // 0: none given
  FormatArgument reads = FormatArgument::Int;
};

// One conversion after its '%', at is moved past it; nothing when it leaves the grammar.
std::optional<Conversion> ReadConversion(std::string_view format, std::size_t& at) {
  Conversion conversion;
  // A position is digits and a '$'; without the '$' the digits are the width (or the 0 flag).
  std::size_t end = at;
  while (end < format.size() && IsDigit(format[end])) ++end;
  if (end < format.size() && format[end] == '$' && end > at) {
    if (format[at] == '0' || end - at > 2) return std::nullopt;
    conversion.position = *ReadUpToTwoDigits(format, at);
    ++at;  // the '$'
  }
  while (at < format.size() && std::string_view("-0+ #").find(format[at]) != std::string_view::npos) ++at;
  if (!ReadUpToTwoDigits(format, at)) return std::nullopt;
  if (at < format.size() && format[at] == '.') {
    const std::size_t digitsAt = ++at;
    if (!ReadUpToTwoDigits(format, at) || at == digitsAt) return std::nullopt;
  }
  const bool isLong = at < format.size() && format[at] == 'l';
  if (isLong) ++at;
  if (at == format.size()) return std::nullopt;
  switch (format[at++]) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
      conversion.reads = isLong ? FormatArgument::Long : FormatArgument::Int;
      return conversion;
    case 'c':
      conversion.reads = FormatArgument::Char;
      break;
    case 's':
      conversion.reads = FormatArgument::Text;
      break;
    case 'f':
      conversion.reads = FormatArgument::Double;
      break;
    default:
      return std::nullopt;
  }
  if (isLong) return std::nullopt;
  return conversion;
}

}  // namespace

std::optional<std::vector<FormatArgument>> FormatArguments(std::string_view format) {
  std::vector<Conversion> conversions;
  bool endsInPercent = false;
  for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%', at)) {
    ++at;
    if (at == format.size()) {
      endsInPercent = true;
      break;
    }
    if (format[at] == '%') {
      ++at;
      continue;
    }
    const auto conversion = ReadConversion(format, at);
    if (!conversion) return std::nullopt;
    conversions.push_back(*conversion);
  }
  // A lone % at the end is text only in a text printf never sees; after conversions printf fails on it.
  if (endsInPercent && !conversions.empty()) return std::nullopt;

  std::vector<FormatArgument> arguments;
  const bool positioned = !conversions.empty() && conversions.front().position != 0;
  if (!positioned) {
    for (const Conversion& c : conversions) {
      if (c.position != 0) return std::nullopt;
      arguments.push_back(c.reads);
    }
    return arguments;
  }
  std::vector<std::optional<FormatArgument>> byPosition;
  for (const Conversion& c : conversions) {
    if (c.position == 0) return std::nullopt;
    if (c.position > byPosition.size()) byPosition.resize(c.position);
    auto& slot = byPosition[c.position - 1];
    if (slot) return std::nullopt;  // read twice: each reading adds the argument to the line once more
    slot = c.reads;
  }
  for (const auto& slot : byPosition) {
    if (!slot) return std::nullopt;  // a gap: printf would read an argument nothing typed
    arguments.push_back(*slot);
  }
  return arguments;
}

}  // namespace orvel
