#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <type_traits>

#include "platform/format_arguments.h"

namespace orvel {

namespace text_format_detail {

template <typename>
inline constexpr bool kUnformattable = false;

// The kind of conversion an argument of type T fits; types printf cannot take are refused at compile
// time. Integers up to int's size reach printf as int, float as double.
template <typename T>
constexpr FormatArgument KindOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>) {
    return FormatArgument::Long;
  } else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int)) {
    return FormatArgument::Int;
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return FormatArgument::Text;
  } else if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>) {
    return FormatArgument::Double;
  } else {
    static_assert(kUnformattable<T>, "FormatText takes integers, long, const char* and double only");
  }
}

// Whether the conversion that reads kind takes an argument of kind given: d i u x X and c all take
// an int.
constexpr bool Fits(FormatArgument read, FormatArgument given) {
  return read == given || (read == FormatArgument::Char && given == FormatArgument::Int);
}

}  // namespace text_format_detail

// printf-style formatting of a (possibly translated) format. The format must keep to the grammar of the
// program's own formats and read exactly the arguments given, each once (FormatArguments); one that does
// not never reaches printf and comes back as it stands, as does one printf cannot format. The catalogue
// refuses translations that differ from their msgid, so this only meets a programming error.
template <typename... Args>
std::string FormatText(const std::string& format, Args... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format;
  } else {
    constexpr std::array<FormatArgument, sizeof...(Args)> given{text_format_detail::KindOf<Args>()...};
    const auto reads = FormatArguments(format);
    if (!reads || reads->size() != given.size()) return format;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (!text_format_detail::Fits((*reads)[i], given[i])) return format;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size < 0) return format;
    if (size == 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
#pragma GCC diagnostic pop
    out.resize(static_cast<std::size_t>(size));
    return out;
  }
}

}  // namespace orvel
