#pragma once

// Constants fixed when the program is built.

namespace orvel {

// The program's own version: 130 is release 1.30. The unit must ask for exactly this version.
inline constexpr int SetupVersion = 130;

#ifdef ORVEL_USB_BUILD
inline constexpr bool kUsbBuild = true;
#else
inline constexpr bool kUsbBuild = false;
#endif

// Language of this build; the German build carries no catalogue. Defined in build_language.cpp, which each
// language build compiles with its own ORVEL_BUILD_LANGUAGE, so the windows' code is compiled once.
extern const char* const BuildLanguage;

}  // namespace orvel
