#pragma once

#include <QSettings>
#include <cstdint>
#include <string>

namespace orvel {

// The program's per-user values: QSettings in the native format under organisation "vexorium",
// application "OrvelSetup" (on Windows HKEY_CURRENT_USER\Software\vexorium\OrvelSetup, elsewhere
// $XDG_CONFIG_HOME/vexorium/OrvelSetup.conf). Values are 32-bit integers or strings.
class SettingsStore {
 public:
  enum class ReadStatus { Ok, Missing, WrongType };
  struct IntRead {
    ReadStatus status = ReadStatus::Missing;
    std::int32_t value = 0;  // only with Ok
  };
  struct StringRead {
    ReadStatus status = ReadStatus::Missing;
    std::string value;  // only with Ok
  };

  SettingsStore();

  bool Exists(const std::string& name) const;
  // WrongType: the value is there but is no 32-bit integer (a text that is not a decimal number, a number
  // outside int32, a list, binary data), which the caller reports as the registry's read error.
  IntRead ReadInt(const std::string& name) const;
  void WriteInt(const std::string& name, std::int32_t value);
  // WrongType: the value is there but is no string (a registry integer, a list, binary data). A text
  // file cannot tell an integer from its digits, so there an integer reads as its decimal text.
  StringRead ReadString(const std::string& name) const;
  void WriteString(const std::string& name, const std::string& value);
  // Writes pending values out; false when they could not be stored.
  bool Sync();

 private:
  QSettings settings_;
};

}  // namespace orvel
