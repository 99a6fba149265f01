#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// The program's working copy of the unit's settings. Bytes 0..117 are the settings block the unit,
// the registry and INI files hold; 118..127 only ever receive the defaults; 128..255 stay 0.
using ConfigImageBytes = std::array<std::uint8_t, 256>;

inline constexpr int kSettingsBlockSize = 118;
inline constexpr int kDefaultImageSize = 128;
// Unit address of settings byte 0 in the unit's current settings area; the copy area follows 128 later.
inline constexpr int kSettingsAddress = 128;
inline constexpr int kSettingsCopyOffset = 128;

extern const std::array<std::uint8_t, kDefaultImageSize> DefaultImage;

// Copies DefaultImage over bytes 0..127.
void ApplyDefaultImage(ConfigImageBytes& image);

}  // namespace orvel
