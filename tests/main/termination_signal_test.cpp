#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <numeric>

#include "dialogs/clock_dialog.h"
#include "main/main_window.h"
#include "main/program.h"
#include "platform/settings_store.h"
#include "support/program_fixture.h"
#include "support/temp_dir.h"
#include "support/termination_dispositions.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct SignalCase {
  const char* name;
  int signal;
};

constexpr SignalCase kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

// Made-up firmware of whole pages; the program never looks inside.
std::vector<std::uint8_t> MadeUpFirmware(int pages) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pages) * 128);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 11 + 1);
  return bytes;
}

// The program started, its termination signals caught as the program's start catches them. Where a
// window lets messages run, they run for real, so a signal's wake-up may arrive amid an exchange.
class TerminationSignal : public testing::ProgramFixture {
 protected:
  testing::TerminationDispositions defaults;
  bool started_ = (Start(), true);
  TerminationRequests requests{app.closeGuard};
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;
  testing::TempDir dir;

  TerminationSignal() {
    ui.onProcessMessages = [] { QCoreApplication::processEvents(); };
    // A byte no main window control owns: only a saved image holds it. The unit holds it too, so a
    // settings read keeps it.
    app.ConfigImage[117] = 42;
    unit.memory[128 + 117] = 42;
  }

  void Raise(int signal) {
    ASSERT_NE(testing::Disposition(signal), SIG_DFL) << "the signal would end the test program";
    std::raise(signal);
  }
  // The handler has returned; the program's message loop runs again.
  static void BackInTheMessageLoop() { QCoreApplication::processEvents(); }

  std::string WriteFile(const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.path() / "bc.enc").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void RunUpdate(const std::vector<std::uint8_t>& file) {
    ui.messageBoxAnswers.push_back(IDYES);
    ui.openAnswers.push_back(WriteFile(file));
    controls.bbUpdate->click();
  }
  // Every page in order, the end bytes, and the unit out of its bootloader.
  void ExpectTheWholeFirmware(const std::vector<std::uint8_t>& file) {
    std::vector<int> numbers(file.size() / 128);
    std::iota(numbers.begin(), numbers.end(), 0);
    EXPECT_THAT(unit.pagesProgrammed, ElementsAreArray(numbers));
    EXPECT_EQ(unit.firmware, file);
    EXPECT_TRUE(unit.updateEnded);
    EXPECT_FALSE(unit.inBootloader);
  }

  // Closed as the close box closes it: the settings saved, then the log line and the link closed, once.
  void ExpectClosedByItsClosePath() {
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(SettingsStore().ReadInt("245").value, 42);
    EXPECT_EQ(SettingsStore().ReadInt("ComPort").value, 1);
    ASSERT_FALSE(MemoLines().isEmpty());
    EXPECT_EQ(MemoLines().last().toStdString(), "beende Port...");
    EXPECT_EQ(transport.closes, 1);
    EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "close 7");
  }
  // The events from the first that starts with prefix on.
  std::vector<std::string> EventsFrom(const std::string& prefix) const {
    const auto first = std::find_if(log.events.begin(), log.events.end(),
                                    [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    return {first, log.events.end()};
  }
};

class TerminationDuringUpdate : public TerminationSignal, public ::testing::WithParamInterface<SignalCase> {};

// The signal comes after page 8 of 64: the pages, the end bytes and the pin's release all still run, and
// only then does the window close.
TEST_P(TerminationDuringUpdate, TheUpdateEndsWholeThenTheWindowCloses) {
  controls.chkUseClock->setChecked(false);
  const std::vector<std::uint8_t> file = MadeUpFirmware(64);
  int pagesWithWindowAndLink = 0;
  unit.onPage = [&](int page) {
    if (page == 8) Raise(GetParam().signal);
    if (form.isVisible() && app.link.LinkHandle != InvalidLinkHandle) ++pagesWithWindowAndLink;
  };
  RunUpdate(file);

  ExpectTheWholeFirmware(file);
  EXPECT_EQ(pagesWithWindowAndLink, 64);
  EXPECT_TRUE(form.isVisible()) << "closed before the handler had returned";
  BackInTheMessageLoop();
  ExpectClosedByItsClosePath();
  EXPECT_THAT(EventsFrom("sleep 3000"), ElementsAre("sleep 3000", "pin 1/1", "close 7"));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationDuringUpdate, ::testing::ValuesIn(kSignals),
                         [](const auto& param) { return std::string(param.param.name); });

// A second signal while the first waits neither cuts the update nor closes twice.
TEST_F(TerminationSignal, ASecondSignalWhileHeldChangesNothing) {
  controls.chkUseClock->setChecked(false);
  const std::vector<std::uint8_t> file = MadeUpFirmware(20);
  unit.onPage = [&](int page) {
    if (page == 3) Raise(SIGTERM);
    if (page == 12) Raise(SIGHUP);
  };
  RunUpdate(file);
  ExpectTheWholeFirmware(file);
  BackInTheMessageLoop();
  BackInTheMessageLoop();
  ExpectClosedByItsClosePath();
  EXPECT_EQ(MemoLines().count("beende Port..."), 1);
}

// The clock dialog that follows the pages is part of the same click: it still opens, and the held close
// then closes it by its own close path, setting no clock, before the main window.
TEST_F(TerminationSignal, TheClockDialogAfterThePagesOpensAndClosesWithTheProgram) {
  controls.chkUseClock->setChecked(true);
  const std::vector<std::uint8_t> file = MadeUpFirmware(16);
  unit.onPage = [&](int page) {
    if (page == 8) Raise(SIGTERM);
  };
  bool clockShownWithWindowAndLink = false;
  ui.onShowModal = [&](QWidget* shown) {
    if (shown != app.Form4) return;
    clockShownWithWindowAndLink = form.isVisible() && app.link.LinkHandle != InvalidLinkHandle;
    BackInTheMessageLoop();  // the dialog's own message loop
    EXPECT_FALSE(shown->isVisible());
  };
  RunUpdate(file);

  ExpectTheWholeFirmware(file);
  EXPECT_TRUE(clockShownWithWindowAndLink);
  EXPECT_FALSE(unit.clock.has_value());
  EXPECT_THAT(EventsFrom("sleep 3000"), ElementsAre("sleep 3000", "pin 1/1", "modal TForm4", "close 7"));
  ExpectClosedByItsClosePath();
}

// The settings send lets messages run between its writes: all 118 writes and the closing command go out.
TEST_F(TerminationSignal, TheSettingsSendEndsWholeThenTheWindowCloses) {
  bool raised = false;
  log.onEvent = [&](const std::string&) {
    if (raised || unit.writeCount() != 50) return;
    raised = true;
    Raise(SIGTERM);
  };
  ui.messageBoxAnswers.push_back(IDYES);
  controls.bbSendBC->click();
  log.onEvent = nullptr;

  ASSERT_TRUE(raised);
  EXPECT_EQ(unit.writeCount(), 118);
  EXPECT_EQ(unit.writesDone, 1);
  EXPECT_TRUE(std::equal(app.ConfigImage.begin(), app.ConfigImage.begin() + 118, unit.memory.begin() + 128));
  EXPECT_TRUE(MemoLines().contains("Die Übertragung zum BC war erfolgreich!"));
  EXPECT_TRUE(form.isVisible());
  BackInTheMessageLoop();
  ExpectClosedByItsClosePath();
}

class TerminationWhileIdle : public TerminationSignal, public ::testing::WithParamInterface<SignalCase> {};

// Nothing runs: the window closes as soon as the message loop hears of the signal, not inside the
// signal's handler, where closing windows is not safe.
TEST_P(TerminationWhileIdle, TheWindowClosesAtOnce) {
  controls.bbReadBC->click();  // leaves the link open
  ASSERT_NE(app.link.LinkHandle, InvalidLinkHandle);
  Raise(GetParam().signal);
  EXPECT_TRUE(form.isVisible());
  BackInTheMessageLoop();
  ExpectClosedByItsClosePath();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationWhileIdle, ::testing::ValuesIn(kSignals),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace orvel
