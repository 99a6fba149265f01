#pragma once

#include <cstdio>
#include <string>

namespace orvel {

// printf-style formatting of a (possibly translated) format. Catalogue entries whose conversions differ
// from their msgid are rejected when the catalogue is loaded, so the arguments always match the format.
template <typename... Args>
std::string FormatText(const std::string& format, Args... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format;
  } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
#pragma GCC diagnostic pop
    out.resize(static_cast<std::size_t>(size));
    return out;
  }
}

}  // namespace orvel
