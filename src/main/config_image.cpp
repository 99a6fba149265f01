/*
 * Holds the factory settings image that the program falls back to.
 */
#include "main/config_image.h"

#include <algorithm>

namespace orvel {

// clang-format off
const std::array<std::uint8_t, kDefaultImageSize> DefaultImage = {
    1, 0, 5, 1, 1, 2, 120, 3, 1, 251, 49, 0, 0, 1, 5, 23,
    112, 39, 16, 1, 94, 5, 3, 100, 1, 23, 0, 0, 0, 1, 255, 0,
    0, 0, 7, 2, 4, 3, 9, 5, 10, 7, 12, 135, 100, 150, 10, 62,
    2, 2, 2, 2, 120, 120, 21, 10, 26, 16, 1, 2, 0, 0, 0, 0,
    25, 0, 0, 0, 0, 0, 5, 0, 0, 1, 0, 10, 0, 1, 0, 0,
    0, 0, 100, 50, 184, 0, 128, 2, 0, 11, 0, 4, 0, 0, 0, 239,
    6, 0, 255, 1, 6, 0, 0, 15, 255, 255, 127, 127, 127, 127, 10, 10,
    10, 10, 2, 33, 4, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};
// clang-format on

void ApplyDefaultImage(ConfigImageBytes& image) {
  // Only the first 128 bytes are overwritten; bytes 128..255 of the working image keep what they
  // held.
  std::copy(DefaultImage.begin(), DefaultImage.end(), image.begin());
}

}  // namespace orvel
