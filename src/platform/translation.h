#pragma once

#include <string>

namespace orvel {

// Selects the language whose catalogue `_` uses. The German build passes "de" and has no catalogue, so
// every text stays as written.
void UseLanguage(const std::string& language);
const std::string& CurrentLanguage();

// Translates a German source text (UTF-8) through the loaded catalogue, or returns it unchanged.
std::string _(const char* msgid);
std::string _(const std::string& msgid);

}  // namespace orvel
