#include "platform/translation.h"

namespace orvel {

namespace {
std::string& LanguageSlot() {
  static std::string language = "de";
  return language;
}
}  // namespace

void UseLanguage(const std::string& language) {
  LanguageSlot() = language;
}

const std::string& CurrentLanguage() {
  return LanguageSlot();
}

std::string _(const char* msgid) {
  return msgid ? std::string(msgid) : std::string();
}

std::string _(const std::string& msgid) {
  return msgid;
}

}  // namespace orvel
