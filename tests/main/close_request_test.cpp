#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>
#include <numeric>

#include "dialogs/clock_dialog.h"
#include "dialogs/service_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "logger/logger_window.h"
#include "main/main_window.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"
#include "ui_logger_window.h"
#include "ui_main_window.h"
#include "ui_service_dialog.h"

namespace orvel {
namespace {

using ::testing::Contains;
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

// The program started and shown; the user asks a window to close while an exchange runs.
class CloseDuringExchange : public testing::ProgramFixture,
                            public ::testing::WithParamInterface<RequestCase> {
 protected:
  bool started_ = (Start(), true);
  TForm1& form = *app.Form1;
  Ui::TForm1& controls = *form.ui;
  testing::TempDir dir;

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

  std::string WriteFile(const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.path() / "bc.enc").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void RunUpdate(const std::string& path) {
    controls.chkUseClock->setChecked(false);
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

}  // namespace
}  // namespace orvel
