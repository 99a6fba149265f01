/*
 * Fixes the catalogue language at build time, "de" unless the build defines another.
 */
#include "platform/build_constants.h"

#ifndef ORVEL_BUILD_LANGUAGE
#define ORVEL_BUILD_LANGUAGE "de"
#endif

namespace orvel {

const char* const BuildLanguage = ORVEL_BUILD_LANGUAGE;

}  // namespace orvel
