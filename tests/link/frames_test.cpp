/*
 * Checks that the frame builders produce the exact four bytes the unit expects. There is one
 * parameterised case per command kind, and each is compared as uppercase hex text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "link/unit_protocol.h"
#include "support/event_log.h"

namespace orvel {
namespace {

// Holds a description that also becomes the case name, the frame under test and its expected
// bytes. The 0x800 + 5 case must give the same address bytes as address 5, since only 11 address
// bits are kept.
struct FrameCase {
  const char* what;
  Frame frame;
  const char* bytes;
};

class FrameBytes : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBytes, MatchTheUnitsWireFormat) {
  const auto& c = GetParam();
  // Only the first four bytes of the frame are compared.
  EXPECT_EQ(testing::HexBytes(c.frame.data(), 4), c.bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, FrameBytes,
    ::testing::Values(FrameCase{"read settings 128..245", ReadFrame(128, 118), "08 80 76 FE"},
                      FrameCase{"read copy 256..373", ReadFrame(256, 118), "09 00 76 7F"},
                      FrameCase{"read data area 0..156", ReadFrame(0, 157), "08 00 9D A5"},
                      FrameCase{"write 100 to 172", WriteFrame(172, 100), "18 AC 64 28"},
                      FrameCase{"write 60 to 0", WriteFrame(0, 60), "18 00 3C 54"},
                      FrameCase{"address above 2047 wraps to 11 bits", WriteFrame(0x800 + 5, 1),
                                "18 05 01 1E"},
                      FrameCase{"write to top of memory", WriteFrame(0x7FF, 0xFF), "1F FF FF 1D"},
                      FrameCase{"left key press", SimpleCommand(CmdKeyLeftPress), "20 00 01 21"},
                      FrameCase{"left key release", SimpleCommand(CmdKeyLeftRelease), "20 00 02 22"},
                      FrameCase{"right key press", SimpleCommand(CmdKeyRightPress), "20 00 03 23"},
                      FrameCase{"right key release", SimpleCommand(CmdKeyRightRelease), "20 00 04 24"},
                      FrameCase{"firmware version", SimpleCommand(CmdGetFirmwareVersion), "20 00 05 25"},
                      FrameCase{"start update", SimpleCommand(CmdStartUpdate), "20 00 06 26"},
                      FrameCase{"writes done", SimpleCommand(CmdWritesDone), "20 00 07 27"},
                      FrameCase{"menu key", SimpleCommand(CmdMenuKey), "20 00 09 29"},
                      FrameCase{"required version", SimpleCommand(CmdGetRequiredVersion), "20 00 0A 2A"},
                      FrameCase{"live record", SimpleCommand(CmdGetLiveRecord), "20 00 0B 2B"},
                      FrameCase{"refresh", SimpleCommand(CmdRefreshData), "20 00 0C 2C"},
                      FrameCase{"clock 23:59, sum wraps", ClockFrame(23, 59), "40 17 3B 92"},
                      FrameCase{"clock sum past 255", ClockFrame(200, 59), "40 C8 3B 43"}),
    [](const auto& param_info) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character becomes an underscore. For example, "clock 23:59, sum wraps" becomes
      // clock_23_59__sum_wraps.
      std::string name = param_info.param.what;
      for (auto& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace orvel
