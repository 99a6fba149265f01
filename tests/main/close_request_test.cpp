#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>

#include "dialogs/clock_dialog.h"
#include "dialogs/service_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "logger/logger_window.h"
#include "main/main_window.h"
#include "main/program.h"
#include "platform/settings_store.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"
#include "support/termination_dispositions.h"
#include "ui_logger_window.h"
#include "ui_main_window.h"
#include "ui_service_dialog.h"

namespace orvel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

// The ways a close request reaches a window.
enum class Request {
  CloseBox,    // the title bar's box and Alt+F4 end in the window's close()
  CloseEvent,  // a close event sent to the window itself
  SessionEnd,  // the desktop session ends: the application is asked to quit, which asks every window
};

struct RequestCase {
  const char* name;
  Request request;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << c.name;
}

// Asks window to close; true when it closed (for the session's end: when the application would quit).
bool AskToClose(Request request, QWidget* window) {
  switch (request) {
    case Request::CloseBox:
      return window->close();
    case Request::CloseEvent: {
      QCloseEvent event;
      QCoreApplication::sendEvent(window, &event);
      return event.isAccepted();
    }
    case Request::SessionEnd: {
      QEvent quit(QEvent::Quit);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
      return quit.isAccepted();
    }
  }
  return false;
}

// Made-up firmware of whole pages; the program never looks inside.
std::vector<std::uint8_t> MadeUpFirmware(int pages) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pages) * 128);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

int Address(const std::array<std::uint8_t, 4>& frame) {
  return (frame[0] & 0x07) << 8 | frame[1];
}

bool IsWrite(const std::array<std::uint8_t, 4>& frame) {
  return (frame[0] & 0xF8) == 0x18;
}

// The program started and shown, a firmware update at hand.
class ProgramStarted : public testing::ProgramFixture {
 protected:
  bool started_ = (Start(), true);
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;
  testing::TempDir dir;

  ProgramStarted() { controls.chkUseClock->setChecked(false); }

  std::string WriteFile(const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.path() / "bc.enc").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void RunUpdate(const std::string& path) {
    ui.messageBoxAnswers.push_back(IDYES);
    ui.openAnswers.push_back(path);
    controls.bbUpdate->click();
  }
  // Every page in order, the end bytes, and the unit out of its bootloader.
  void ExpectTheWholeFirmware(const std::vector<std::uint8_t>& file, int pages) {
    std::vector<int> numbers(static_cast<std::size_t>(pages));
    std::iota(numbers.begin(), numbers.end(), 0);
    EXPECT_THAT(unit.pagesProgrammed, ElementsAreArray(numbers));
    EXPECT_EQ(unit.firmware, file);
    EXPECT_TRUE(unit.updateEnded);
    EXPECT_FALSE(unit.inBootloader);
  }
};

// The user asks a window to close while an exchange runs.
class CloseDuringExchange : public ProgramStarted, public ::testing::WithParamInterface<RequestCase> {
 protected:
  // At the first moment `when` holds, the user asks window to close: where the window lets messages run
  // (the long transfers), or at any step of the exchange for windows that never let them run.
  void CloseWhen(QWidget* window, std::function<bool()> when, bool whereMessagesRun = true) {
    auto ask = [this, window, when] {
      if (asked_ || !when()) return;
      asked_ = true;
      closed_ = AskToClose(GetParam().request, window);
      linkOpenWhenAsked_ = app.link.LinkHandle != InvalidLinkHandle;
    };
    if (whereMessagesRun) {
      ui.onProcessMessages = ask;
    } else {
      log.onEvent = [ask](const std::string&) { ask(); };
    }
  }

  // The request came and was refused: the link stayed open and the main window with it. The same request
  // made now closes the main window and the link, as it always did.
  void ExpectRefusedUntilTheExchangeEnded() {
    ASSERT_TRUE(asked_) << "the request never came";
    EXPECT_FALSE(closed_);
    EXPECT_TRUE(linkOpenWhenAsked_);
    EXPECT_EQ(transport.closes, 0);
    EXPECT_NE(app.link.LinkHandle, InvalidLinkHandle);
    EXPECT_TRUE(form.isVisible());
    EXPECT_THAT(MemoLines(), Not(Contains("beende Port...")));

    ui.onProcessMessages = nullptr;
    log.onEvent = nullptr;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(transport.closes, 1);
    EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);
  }

 private:
  bool asked_ = false;
  bool closed_ = false;
  bool linkOpenWhenAsked_ = false;
};

TEST_P(CloseDuringExchange, SettingsSendGoesOutWhole) {
  ui.messageBoxAnswers.push_back(IDYES);
  CloseWhen(&form, [this] { return unit.writeCount() == 50; });
  controls.bbSendBC->click();

  // The version query, 118 writes to unit addresses 128 to 245 in order, the closing command.
  ASSERT_EQ(unit.frames.size(), 120u);
  EXPECT_EQ(testing::HexBytes(unit.frames.front().data(), 4), "20 00 0A 2A");
  for (int i = 0; i < 118; ++i) {
    const auto& frame = unit.frames[static_cast<std::size_t>(i) + 1];
    EXPECT_TRUE(IsWrite(frame) && Address(frame) == 128 + i) << "write " << i;
  }
  EXPECT_EQ(testing::HexBytes(unit.frames.back().data(), 4), "20 00 07 27");
  EXPECT_TRUE(std::equal(app.ConfigImage.begin(), app.ConfigImage.begin() + 118, unit.memory.begin() + 128));
  EXPECT_THAT(MemoLines(), Contains("Die Übertragung zum BC war erfolgreich!"));
  ExpectRefusedUntilTheExchangeEnded();
}

TEST_P(CloseDuringExchange, FirmwarePagesGoOutWhole) {
  const std::vector<std::uint8_t> file = MadeUpFirmware(20);
  CloseWhen(&form, [this] { return unit.pagesProgrammed.size() == 5; });
  RunUpdate(WriteFile(file));
  ExpectTheWholeFirmware(file, 20);
  ExpectRefusedUntilTheExchangeEnded();
}

TEST_P(CloseDuringExchange, BarLegendsAndThenTheFirmwareGoOutWhole) {
  unit.firmwareVersion = "1.22 ";
  const std::vector<std::uint8_t> file = MadeUpFirmware(4);
  CloseWhen(&form, [this] { return unit.writeCount() == 100; });
  RunUpdate(WriteFile(file));

  // Address 172, then every legend byte of unit addresses 512 to 1483.
  std::vector<int> written;
  for (const auto& frame : unit.frames)
    if (IsWrite(frame)) written.push_back(Address(frame));
  std::vector<int> expected(1 + 972);
  expected[0] = 172;
  std::iota(expected.begin() + 1, expected.end(), 512);
  EXPECT_EQ(written, expected);
  ExpectTheWholeFirmware(file, 4);
  ExpectRefusedUntilTheExchangeEnded();
}

// The main window asked to close while the service dialog writes: closing it would close the link under
// the dialog. The dialog closes itself after its write as usual.
TEST_P(CloseDuringExchange, ServiceWriteGoesOutWhole) {
  TForm8& service = *app.Form8;
  CloseWhen(
      &form, [this] { return unit.writeCount() == 3; }, false);
  WithModal(&service, [&] { service.ui->bbOK->click(); });

  std::vector<std::string> frames;
  for (const auto& frame : unit.frames) frames.push_back(testing::HexBytes(frame.data(), 4));
  ASSERT_GE(frames.size(), 8u);
  const std::vector<std::string> last(frames.end() - 8, frames.end());
  EXPECT_THAT(last, ElementsAreArray({"18 2D 00 45", "18 2E 00 46", "18 2F 00 47", "18 30 00 48",
                                      "18 3D 00 55", "18 3E 00 56", "18 63 00 7B", "20 00 07 27"}));
  EXPECT_FALSE(service.isVisible());
  ExpectRefusedUntilTheExchangeEnded();
}

// The logger asked to close while its poll waits for the unit's record: the poll runs to its end and the
// run goes on; afterwards the close box stops the run as always.
TEST_P(CloseDuringExchange, LoggerPollRunsToItsEnd) {
  TForm10& logger = *app.Form10;
  CloseWhen(
      &logger, [this] { return unit.commands == std::vector<std::uint8_t>{CmdGetLiveRecord}; }, false);
  bool runningAfterThePoll = false;
  WithModal(&logger, [&] {
    logger.ui->rgDaten->setItemIndex(0);  // display only: no file dialog
    logger.ui->bbFile->click();
    runningAfterThePoll = logger.isVisible() && logger.Timer1->isActive();
  });
  EXPECT_TRUE(runningAfterThePoll);
  EXPECT_EQ(app.logger.RecordCounter, 2) << "the record was read and shown";
  EXPECT_FALSE(logger.Timer1->isActive()) << "closed after the poll, the run stops";
  ExpectRefusedUntilTheExchangeEnded();
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseDuringExchange,
                         ::testing::Values(RequestCase{"CloseBox", Request::CloseBox},
                                           RequestCase{"CloseEvent", Request::CloseEvent},
                                           RequestCase{"SessionEnd", Request::SessionEnd}),
                         [](const auto& param) { return std::string(param.param.name); });

// Only the talking to the unit holds off a close: the window a handler shows after its exchange closes
// as usual, by its own button or its close box.
class WindowAfterExchange : public testing::ProgramFixture {
 protected:
  bool created_ = (CreateWindows(), true);
  Ui::TForm1& controls = *app.Form1->ui;
  testing::TempDir dir;

  // Runs click and, in the window it shows, asks that window to close.
  bool ClosesWhenAsked(QWidget* window, const std::function<void()>& click) {
    bool closed = false;
    ui.onShowModal = [&](QWidget* shown) {
      if (shown == window) closed = window->close();
    };
    click();
    ui.onShowModal = nullptr;
    return closed;
  }
};

TEST_F(WindowAfterExchange, ClosesAsUsual) {
  EXPECT_TRUE(ClosesWhenAsked(app.Form3, [&] { controls.bbReadMore->click(); })) << "statistics";
  EXPECT_TRUE(ClosesWhenAsked(app.Form8, [&] { controls.bbService->click(); })) << "service";

  const std::string path = (dir.path() / "bc.enc").string();
  std::ofstream(path, std::ios::binary) << std::string(128, 'x');
  controls.chkUseClock->setChecked(true);
  ui.messageBoxAnswers.push_back(IDYES);
  ui.openAnswers.push_back(path);
  EXPECT_TRUE(ClosesWhenAsked(app.Form4, [&] { controls.bbUpdate->click(); })) << "clock after the update";
  EXPECT_TRUE(unit.updateEnded);
}

// The program's termination signals caught as its start catches them. Where a window lets messages run,
// they run for real, so a signal's wake-up may arrive amid an exchange.
class TerminationSignal : public ProgramStarted {
 protected:
  testing::TerminationDispositions defaults;
  TerminationRequests requests{app.closeGuard, app.Form1};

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

struct SignalCase {
  const char* name;
  int signal;
};

constexpr SignalCase kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminationDuringUpdate : public TerminationSignal, public ::testing::WithParamInterface<SignalCase> {};

// The signal comes after page 8 of 64: the pages, the end bytes and the pin's release all still run, and
// only then does the window close.
TEST_P(TerminationDuringUpdate, TheUpdateEndsWholeThenTheWindowCloses) {
  const std::vector<std::uint8_t> file = MadeUpFirmware(64);
  int pagesWithWindowAndLink = 0;
  unit.onPage = [&](int page) {
    if (page == 8) Raise(GetParam().signal);
    if (form.isVisible() && app.link.LinkHandle != InvalidLinkHandle) ++pagesWithWindowAndLink;
  };
  RunUpdate(WriteFile(file));

  ExpectTheWholeFirmware(file, 64);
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
  const std::vector<std::uint8_t> file = MadeUpFirmware(20);
  unit.onPage = [&](int page) {
    if (page == 3) Raise(SIGTERM);
    if (page == 12) Raise(SIGHUP);
  };
  RunUpdate(WriteFile(file));
  ExpectTheWholeFirmware(file, 20);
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
  RunUpdate(WriteFile(file));

  ExpectTheWholeFirmware(file, 16);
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

// A logger run holds the pin low between its polls. A signal amid a poll lets the poll end; then the
// logger's close path stops the run and lets the pin go, before the main window closes the link.
TEST_F(TerminationSignal, ALoggerRunStopsAndLetsThePinGoBeforeTheLinkCloses) {
  TForm10& logger = *app.Form10;
  bool raised = false;
  log.onEvent = [&](const std::string&) {
    if (raised || unit.commands != std::vector<std::uint8_t>{CmdGetLiveRecord}) return;
    raised = true;
    Raise(SIGTERM);
  };
  bool runningAfterThePoll = false;
  bool closedInItsLoop = false;
  WithModal(&logger, [&] {
    logger.ui->rgDaten->setItemIndex(0);     // display only: no file dialog
    logger.ui->udIntervall->setPosition(2);  // 1 s: the pin stays low from start to stop
    logger.ui->bbFile->click();
    log.onEvent = nullptr;
    runningAfterThePoll = logger.isVisible() && logger.Timer1->isActive() && app.logger.LinkHeld;
    BackInTheMessageLoop();  // the logger's own message loop
    closedInItsLoop = !logger.isVisible();
  });

  ASSERT_TRUE(raised);
  EXPECT_TRUE(runningAfterThePoll) << "the poll ran to its end first";
  EXPECT_EQ(app.logger.RecordCounter, 2) << "the record was read and shown";
  EXPECT_TRUE(closedInItsLoop);
  EXPECT_FALSE(logger.Timer1->isActive());
  EXPECT_FALSE(app.logger.LinkHeld);
  const std::vector<std::string> end = EventsFrom("pin 1/1");
  ASSERT_FALSE(end.empty()) << "the pin was never let go";
  EXPECT_EQ(end.back(), "close 7");
  ExpectClosedByItsClosePath();
}

// Counts the close events a window is sent.
class CloseEvents final : public QObject {
 public:
  explicit CloseEvents(QObject* window) { window->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
};

// The logger's close cannot store its options and says so; while that message box waits for the user,
// a second signal comes. The close under way stays the only one: each window closes once, the main
// window last, and each reports its failed save once.
TEST_F(TerminationSignal, ASecondSignalWhileTheCloseWaitsInAMessageBoxClosesNothingTwice) {
  TForm10& logger = *app.Form10;
  CloseEvents mainWindowCloses(&form);
  bool secondRaised = false;
  ui.onError = [&](const std::string&) {
    if (secondRaised) return;
    secondRaised = true;
    Raise(SIGTERM);
    BackInTheMessageLoop();  // the message box's own loop
    EXPECT_EQ(mainWindowCloses.count, 0) << "closed from within the logger's close";
  };
  bool loggerClosedInItsLoop = false;
  WithModal(&logger, [&] {
    // A file where the settings folder belongs: no window can store its settings.
    std::filesystem::remove_all(home.filePath("vexorium").toStdString());
    std::ofstream(home.filePath("vexorium").toStdString()) << "";
    Raise(SIGTERM);
    BackInTheMessageLoop();  // the logger's own message loop
    loggerClosedInItsLoop = !logger.isVisible();
  });

  ASSERT_TRUE(secondRaised);
  EXPECT_TRUE(loggerClosedInItsLoop);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(mainWindowCloses.count, 1);
  EXPECT_THAT(ui.errors, ElementsAre("Die Einstellungen konnten nicht gespeichert werden.",
                                     "Die Einstellungen konnten nicht gespeichert werden."));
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
