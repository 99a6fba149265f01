#pragma once

namespace orvel::testing {

// The one QApplication of a test program, created on first use (gtest_main owns main()). Widgets need it;
// the platform is whatever QT_QPA_PLATFORM says, "offscreen" under ctest.
void EnsureApplication();

}  // namespace orvel::testing
