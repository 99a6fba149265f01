#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::Contains;
using ::testing::Not;

// The bar scale legends a unit before 1.23 gets at addresses 512..1483: 18 strips of 54 pixel columns,
// column 0 first, each strip one string of hexadecimal digits.
const std::string kLegendStrips[] = {
    // 0: 1 2 3 4, tick marks before, between and after
    "000000000010000000087C000000001000000074545C0000000010"
    "00000044547C00000000100000001C107800000000100000000000",
    // 1: 1 2 3 4 5 6, tick marks before, between and after
    "000000100000087C000010000074545C000010000044547C000010"
    "00001C107800001000005C547400001000007C5474000010000000",
    // 2: 0.5 1.0 1.5
    "000000000000000000007C447C0040005C54740000000000000008"
    "7C0040007C447C00000000000000087C0040005C54740000000000",
    // 3: -0.5 0 0.5
    "00000000000000101010007C447C0040005C547400000000000000"
    "0000007C447C0000000000000000007C447C0040005C5474000000",
    // 4: 0.3 0.6
    "000000000000000000000000000000007C447C00400054547C0000"
    "0000000000000000007C447C0040007C5474000000000000000000",
    // 5: 1.5 2.0, tick marks
    "000000000000000000001000000000000000087C0040005C547400"
    "0000000000100000000000000074545C0040007C447C0000000000",
    // 6: 0.5 1.0, tick marks
    "00000000000000000000100000000000007C447C0040005C547400"
    "000000000010000000000000087C0040007C447C00000000000000",
    // 7: 0.5 1.0, tick marks (as strip 6)
    "00000000000000000000100000000000007C447C0040005C547400"
    "000000000010000000000000087C0040007C447C00000000000000",
    // 8: 10 20, tick marks
    "00000000000000000000100000000000000000087C007C447C0000"
    "0000000000100000000000000074545C007C447C00000000000000",
    // 9: -10 -5 0 5, tick marks
    "00000010101000087C007C447C0000101010005C54740000001000"
    "0000007C447C00000000100000005C547400000000001000000000",
    // 10: 2.5 5 7.5 10
    "0000000000000074545C0040005C5474000000000000005C547400"
    "000000000064140C40005C547400000000087C007C447C00000000",
    // 11: 15 20 25 30
    "0000087C005C54740000000000000074545C007C447C0000000000"
    "00000074545C005C5474000000000000000054547C007C447C0000",
    // 12: 5 10 15, one tick mark
    "00000000000000000000000000005C547400000000000000000008"
    "7C007C447C00000000001000000000087C005C5474000000000000",
    // 13: 5 10 15, one tick mark (as strip 12)
    "00000000000000000000000000005C547400000000000000000008"
    "7C007C447C00000000001000000000087C005C5474000000000000",
    // 14: 50 100, tick marks
    "00000000000000000000000000005C5474007C447C000000001000"
    "0000087C007C447C007C447C000000001000000000000000000000",
    // 15: 100 200 3, then two dots
    "000000000000000000087C007C447C007C447C0000000000000000"
    "74545C007C447C007C447C0000000000000044547C001000100000",
    // 16: 1 2 3 4 5, tick marks before, between and after
    "000000000010000000087C0000001000000074545C000000001000"
    "000044547C000000100000001C1078000000100000005C54740000",
    // 17: 15 35 50 70, in rounder digit shapes
    "0000000000000000087C00005C54640000000000445438005C5464"
    "0000000000005C546400384438000000000044241C003844380000",
};
constexpr int kStripColumns = 54;
constexpr int kFirstLegendAddress = 512;

const char kSuccessLine[] = "Die Übertragung zum BC war erfolgreich!";

// A firmware update of a unit that still lacks the legends, seen from the unit and the log.
class LegendStepTest : public testing::ProgramFixture {
 protected:
  LegendStepTest() {
    CreateWindows();
    form1().ui->chkUseClock->setChecked(false);
    unit.firmwareVersion = "1.22 ";
    unit.memory.fill(0xEE);
    log.onEvent = [this](const std::string& e) {
      if (e.rfind("write 1A 00 ", 0) == 0) progressMaximum = form1().ui->pbAktiv->maximum();
      // The log as it stands when the bootloader is started; the page transfer clears it later.
      if (e == "write 20 00 06 26") memoAtStart = MemoLines();
    };
  }

  void RunUpdate() {
    const std::string path = (dir.path() / "bc.enc").string();
    std::ofstream(path, std::ios::binary) << std::string(128, '\x5A');
    ui.messageBoxAnswers.push_back(IDYES);
    ui.openAnswers.push_back(path);
    form1().ui->bbUpdate->click();
  }

  // The unit's memory over one strip, as the strips above are written.
  std::string Strip(int strip) const {
    std::string hex;
    for (int column = 0; column < kStripColumns; ++column) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X",
                    unit.memory[kFirstLegendAddress + strip * kStripColumns + column]);
      hex += digits;
    }
    return hex;
  }

  int OkLines() const {
    return static_cast<int>(std::count_if(memoAtStart.begin(), memoAtStart.end(),
                                          [](const QString& line) { return line.endsWith(" OK"); }));
  }

  testing::TempDir dir;
  int progressMaximum = -1;
  QStringList memoAtStart;
};

TEST_F(LegendStepTest, TheUnitReceivesEveryStripAsDrawn) {
  RunUpdate();
  for (int strip = 0; strip < 18; ++strip) EXPECT_EQ(Strip(strip), kLegendStrips[strip]) << "strip " << strip;
  EXPECT_EQ(unit.memory[kFirstLegendAddress + 18 * kStripColumns], 0xEE) << "nothing beyond the last strip";
  EXPECT_EQ(unit.memory[172], 100);
  EXPECT_EQ(progressMaximum, 971);
  EXPECT_EQ(OkLines(), 972);
  EXPECT_THAT(memoAtStart, Contains(kSuccessLine));
  EXPECT_EQ(ui.beeps, 0);
}

struct MissingAcknowledge {
  const char* name;
  int address;
  const char* failureLine;
  int okLines;
};

void PrintTo(const MissingAcknowledge& c, std::ostream* os) {
  *os << c.name;
}

class LegendStepFault : public LegendStepTest, public ::testing::WithParamInterface<MissingAcknowledge> {};

TEST_P(LegendStepFault, GivesTheFailureLineAndNoSuccessLine) {
  const MissingAcknowledge& c = GetParam();
  unit.faults.noAckAtAddress = c.address;
  RunUpdate();
  EXPECT_THAT(memoAtStart, Contains(c.failureLine));
  EXPECT_THAT(memoAtStart, Not(Contains(kSuccessLine)));
  EXPECT_EQ(OkLines(), c.okLines);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(progressMaximum, 971);
  EXPECT_EQ(memoAtStart.back(), "Starte BC Update...") << "the update goes on";
}

// D is the byte the unit acknowledged last: the slope's 100 before legend byte 0, else a legend byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegendStepFault,
    ::testing::Values(MissingAcknowledge{"Slope", 172, "Adresse 172: Fehler bei der Lesekontrolle!", 972},
                      MissingAcknowledge{"FirstByte", 512, "#:0 D:100 Fehler bei der Lesekontrolle!", 0},
                      MissingAcknowledge{"Byte21", 512 + 21, "#:21 D:84 Fehler bei der Lesekontrolle!", 21},
                      MissingAcknowledge{"LastByte", 1483, "#:971 D:0 Fehler bei der Lesekontrolle!", 971}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orvel
