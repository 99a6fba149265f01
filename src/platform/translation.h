#pragma once

#include <filesystem>
#include <string>

namespace orvel {

// Selects the language whose catalogue `_` and the windows' texts use: the catalogue embedded behind the
// running program, else locale/<language>/LC_MESSAGES/default.mo beside it. Without one (the German build
// passes "de" and has none) every text stays as written. Window texts are translated by setupUi, so call
// this before the windows are created; with a QCoreApplication running, the catalogue also serves
// QCoreApplication::translate.
void UseLanguage(const std::string& language);
// The same, looking behind and beside programFile instead of the running program.
void UseLanguage(const std::string& language, const std::filesystem::path& programFile);
const std::string& CurrentLanguage();

// Translates a German source text (UTF-8) through the loaded catalogue, or returns it unchanged.
std::string _(const char* msgid);
std::string _(const std::string& msgid);

// Marks a text that reaches `_` later (a constant, a table entry) so that tools/extract_texts finds it.
constexpr const char* N_(const char* msgid) {
  return msgid;
}

}  // namespace orvel
