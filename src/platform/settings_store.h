#pragma once

#include <QSettings>
#include <cstdint>
#include <string>

namespace orvel {

// The program's per-user values: QSettings in the native format under organisation "vexorium",
// application "OrvelSetup" (on Windows HKEY_CURRENT_USER\Software\vexorium\OrvelSetup, elsewhere
// $XDG_CONFIG_HOME/vexorium/OrvelSetup.conf). Every value is a 32-bit integer.
class SettingsStore {
 public:
  enum class ReadStatus { Ok, Missing, WrongType };
  struct IntRead {
    ReadStatus status = ReadStatus::Missing;
    std::int32_t value = 0;  // only with Ok
  };

  SettingsStore();

  bool Exists(const std::string& name) const;
  // WrongType: the value is there but is no 32-bit integer (a text that is not a decimal number, a number
  // outside int32, a list, binary data), which the caller reports as the registry's read error.
  IntRead ReadInt(const std::string& name) const;
  void WriteInt(const std::string& name, std::int32_t value);
  // Writes pending values out; false when they could not be stored.
  bool Sync();

 private:
  QSettings settings_;
};

}  // namespace orvel
