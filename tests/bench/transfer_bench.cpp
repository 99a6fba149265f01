// How much longer than the line itself the program takes for its long transfers:
//   orvel_transfer_bench [settings] [legends] [logo] [update] [line]
// runs the named transfers (the first four without arguments) as a user would start them, through the real
// serial transport, against the simulated unit on a pseudo-terminal whose line is paced at 9600 baud 8N1.
// Each transfer prints one line, and each click one more for the whole flow the user waits for:
//   <transfer> expected <seconds> measured <seconds> ratio <r>
//   <transfer> flow expected <seconds> measured <seconds> ratio <r>
// expected: every byte of the exchange, both directions, at 10 bits per 9600 baud, plus the pauses it
// orders, taken from the figures the wire format fixes for the transfer (typed below); measured: the
// wall-clock time of the exchange, from the adapter pin going low to it going high again. The flow runs
// from the click to the window being enabled again and counts every exchange and pause in between.
// The bytes and pauses the program really used are checked against those fixed figures: where they
// differ, the run says what differed and ends with status 1, so extra work cannot raise its own
// allowance. The pauses are real.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/logo_window.h"
#include "link/bootloader.h"
#include "link/serial_transport.h"
#include "main/bar_shape_table.h"
#include "main/main_window.h"
#include "main/program.h"
#include "platform/qt_ui_services.h"
#include "sim/pty_unit.h"
#include "support/bmp_writer.h"
#include "support/fake_device_lister.h"
#include "support/qt_app.h"
#include "support/temp_settings_home.h"
#include "ui_logo_window.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

constexpr int kBaud = 9600;
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kPort = 1;
// The largest firmware file the update takes: 484 pages, the last one padded by one byte.
constexpr std::size_t kFirmwareBytes = 61'951;

// What one exchange puts on the line and the pauses it orders, in order. The figures below are typed from
// the wire format, independently of the program: a frame is 4 bytes, a write frame is answered by one
// acknowledge byte, a bootloader page is its number (2 bytes), 128 data bytes and a CRC byte.
struct Figures {
  std::int64_t sent = 0;
  std::int64_t received = 0;
  std::vector<int> pausesMs;
};

// Required-version query before a settings send: 20 00 0A 2A, a 4-byte reply; 350 ms settle after the pin
// goes low, 200 ms before it goes high.
const Figures kRequiredVersionQuery{4, 4, {350, 200}};
// Settings send: 118 write frames and the closing command 20 00 07 27: 118 x 4 + 4 = 476 bytes; one
// acknowledge per write frame: 118; 350 ms settle, 750 ms before the pin goes high.
const Figures kSettingsSend{476, 118, {350, 750}};
// Logo: 122 columns x 3 bytes = 366 write frames: 366 x 4 = 1464 bytes; 366 acknowledges; 350 ms settle,
// 750 ms before the pin goes high; no closing command.
const Figures kLogoSend{1464, 366, {350, 750}};
// Firmware-version query at the start of an update: 20 00 05 25, a 5-byte reply; 1000 ms settle, 750 ms
// before the pin goes high.
const Figures kFirmwareVersionQuery{4, 5, {1000, 750}};
// Bar legends of a unit at 1.22: the write of 100 to address 172, then the 972 table bytes: 973 x 4 =
// 3892 bytes; 973 acknowledges; 1000 ms settle, 750 ms before the pin goes high.
const Figures kLegendsSend{3892, 973, {1000, 750}};
// Bootloader start and the 484 pages of a 61,951-byte file: start command 20 00 06 26 (4), handshake 80
// (1), 484 x (2 + 128 + 1) = 63,404, end bytes 49 02 (2): 4 + 1 + 63,404 + 2 = 63,411 bytes sent;
// handshake reply B8 and one acknowledge per page: 1 + 484 = 485 received; 850 ms settle, 1700 ms after
// the start command, 3000 ms before the pin goes high.
const Figures kUpdatePages{63'411, 485, {850, 1700, 3000}};
// The same for the one-page file behind legends run alone: 4 + 1 + 131 + 2 = 138 sent, 1 + 1 = 2
// received, the same pauses.
const Figures kUpdateOnePage{138, 2, {850, 1700, 3000}};
// The bare loop of the line's floor: the 972 table bytes' write frames: 972 x 4 = 3888 bytes; 972
// acknowledges; no pauses.
const Figures kBareLoop{3888, 972, {}};
// A click that finds the port closed opens it and lets the line settle this long, before its first
// exchange's pin goes low.
constexpr int kPortOpenWaitMs = 800;

// A click's whole flow: every exchange it runs, in order, behind the port's opening when that is due.
Figures FlowOf(bool opensPort, std::initializer_list<Figures> exchanges) {
  Figures flow;
  if (opensPort) flow.pausesMs.push_back(kPortOpenWaitMs);
  for (const Figures& e : exchanges) {
    flow.sent += e.sent;
    flow.received += e.received;
    flow.pausesMs.insert(flow.pausesMs.end(), e.pausesMs.begin(), e.pausesMs.end());
  }
  return flow;
}

using SteadyTime = std::chrono::steady_clock::time_point;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The program's own clock, so the pauses really pass, with every pause it orders noted in order.
class PauseRecordingClock final : public Clock {
 public:
  void Sleep(int ms) override {
    if (ms > 0) orderedMs.push_back(ms);
    clock_.Sleep(ms);
  }
  std::int64_t NowMs() const override { return clock_.NowMs(); }
  TimeOfDay LocalTime() const override { return clock_.LocalTime(); }

  std::vector<int> orderedMs;

 private:
  SystemClock clock_;
};

// The counters at one moment: where a span of counting begins.
struct Mark {
  SteadyTime at;
  std::int64_t sent = 0;
  std::int64_t received = 0;
  std::size_t pauses = 0;
};

// What crossed the line and what was ordered between two moments.
struct Counted {
  SteadyTime begin;
  SteadyTime end;
  std::int64_t sent = 0;
  std::int64_t received = 0;
  std::vector<int> pausesMs;
};

// The serial transport, watched: it counts the bytes that cross the line in each direction and cuts the
// time into exchanges at the pin calls every exchange begins and ends with.
class ExchangeRecorder final : public Transport {
 public:
  ExchangeRecorder(Transport& line, const PauseRecordingClock& clock) : line_(line), clock_(clock) {}

  int EnumeratePorts(int max, std::int32_t* ports) override { return line_.EnumeratePorts(max, ports); }
  LinkHandleValue OpenLink(std::uint32_t port, int baud) override { return line_.OpenLink(port, baud); }
  void CloseLink(LinkHandleValue handle) override { line_.CloseLink(handle); }
  int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) override {
    const int result = line_.LinkWrite(handle, bytes, n);
    if (result == LinkOk) sent_ += n;
    return result;
  }
  int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) override {
    const int got = line_.LinkRead(handle, buffer, n);
    if (got > 0) received_ += got;
    return got;
  }
  int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) override {
    const bool low = (value & mask) == 0;
    if (low) open_ = Now();
    const int result = line_.SetLinkPin(handle, mask, value);
    if (!low && open_) {
      exchanges.push_back(Since(*open_));
      open_.reset();
    }
    return result;
  }

  Mark Now() const {
    return Mark{std::chrono::steady_clock::now(), sent_, received_, clock_.orderedMs.size()};
  }
  // What was counted from the mark until now.
  Counted Since(const Mark& mark) const {
    const auto firstPause = clock_.orderedMs.begin() + static_cast<std::ptrdiff_t>(mark.pauses);
    return Counted{mark.at, std::chrono::steady_clock::now(), sent_ - mark.sent, received_ - mark.received,
                   std::vector<int>(firstPause, clock_.orderedMs.end())};
  }

  std::vector<Counted> exchanges;

 private:
  Transport& line_;
  const PauseRecordingClock& clock_;
  std::int64_t sent_ = 0;
  std::int64_t received_ = 0;
  std::optional<Mark> open_;
};

// Notes the moment a window is enabled again, with what was counted up to then: where the user's wait ends.
class EnabledAgain final : public QObject {
 public:
  EnabledAgain(QWidget& window, const ExchangeRecorder& recorder, const Mark& mark)
      : window_(window), recorder_(recorder), mark_(mark) {
    window_.installEventFilter(this);
  }
  ~EnabledAgain() override { window_.removeEventFilter(this); }
  EnabledAgain(const EnabledAgain&) = delete;
  EnabledAgain& operator=(const EnabledAgain&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::EnabledChange) {
      if (!window_.isEnabled()) {
        disabled_ = true;
      } else if (disabled_) {
        flow = recorder_.Since(mark_);
      }
    }
    return false;
  }

  std::optional<Counted> flow;

 private:
  QWidget& window_;
  const ExchangeRecorder& recorder_;
  Mark mark_;
  bool disabled_ = false;
};

// The answers a user gives: Yes to every question, the prepared file in every open dialog. Pending
// messages run through the program's own service, as they do when the program runs.
class ScriptedAnswers final : public UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& /*caption*/, unsigned /*flags*/) override {
    questions.push_back(text);
    return IDYES;
  }
  std::optional<std::string> OpenFileDialog(const FileDialogOptions& /*options*/) override {
    if (openAnswers.empty()) return std::nullopt;
    std::string path = openAnswers.front();
    openAnswers.pop_front();
    return path;
  }
  std::optional<std::string> SaveFileDialog(const FileDialogOptions& /*options*/) override {
    return std::nullopt;
  }
  void Beep() override { ++beeps; }
  int ShowModal(QWidget* /*window*/) override { return 0; }
  void ProcessMessages() override { program_.ProcessMessages(); }
  void ShowError(const std::string& message) override { errors.push_back(message); }

  std::deque<std::string> openAnswers;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  int beeps = 0;

 private:
  QtUiServices program_;
};

double LineSeconds(const Figures& f) {
  double pauses = 0;
  for (int ms : f.pausesMs) pauses += ms / 1000.0;
  return static_cast<double>(f.sent + f.received) * kBitsPerByte / kBaud + pauses;
}

void Report(const std::string& label, const Counted& counted, const Figures& fixed) {
  const double expected = LineSeconds(fixed);
  const double measured = Seconds(counted.end - counted.begin);
  std::printf("%s expected %.3f measured %.3f ratio %.3f\n", label.c_str(), expected, measured,
              measured / expected);
  std::fflush(stdout);
}

std::string PauseList(const std::vector<int>& pausesMs) {
  std::string text;
  for (int ms : pausesMs) text += (text.empty() ? "" : " ") + std::to_string(ms);
  return "[" + text + "]";
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "orvel_transfer_bench: %s\n", what.c_str());
  std::exit(1);
}

// Lets the windows paint what is pending, so that no transfer pays for an earlier one's repaint.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QStringList Lines(const QPlainTextEdit& memo) {
  return memo.toPlainText().split('\n');
}

// What one click ran: its exchanges, and its flow from the click to the window enabled again.
struct Click {
  std::vector<Counted> exchanges;
  Counted flow;
  bool openedPort = false;
};

class Bench {
 public:
  Bench(const std::filesystem::path& ports, sim::PtyUnit& unit)
      : unit_(unit), serial_(clock_, ports, lister_), app_(recorder_, clock_, ui_), windows_(app_) {
    app_.Form1->ui->chkUseClock->setChecked(false);
    app_.Form1->show();
    Settle();
    if (app_.link.PortNumber != kPort) Fail("the port search did not find the simulated unit");
  }

  void Settings() {
    const Click click = Run(*app_.Form1, [this] { app_.Form1->ui->bbSendBC->click(); });
    if (Lines(*app_.Form1->ui->Memo1).constLast() !=
        QString::fromUtf8("Die Übertragung zum BC war erfolgreich!")) {
      Fail("the settings send did not succeed");
    }
    if (!UnitHolds(kSettingsAddress, app_.ConfigImage.data(), kSettingsBlockSize)) {
      Fail("the unit does not hold the settings sent");
    }
    // The version gate, then the send.
    if (Check("settings", click, {kRequiredVersionQuery, kSettingsSend})) {
      Report("settings", click.exchanges[1], kSettingsSend);
    }
    ReportFlow("settings", click);
  }

  void Logo(const std::string& bitmap) {
    TFormMain& window = *app_.FormMain;
    window.show();
    Settle();
    ui_.openAnswers.push_back(bitmap);
    window.ui->mnOpenBMP->trigger();
    if (!window.ui->bbOK->isVisibleTo(&window)) Fail("the logo window did not take the bitmap");
    const Click click = Run(window, [&] { window.ui->bbOK->click(); });
    window.hide();
    if (Lines(*window.ui->Memo1).constLast() != QString::fromUtf8("Übetragung beendet!") ||
        !UnitHolds(kLogoFirstAddress, window.LogoBuffer.data(), kLogoBytes) || ui_.beeps != 0) {
      Fail("the logo did not reach the unit");
    }
    if (Check("logo", click, {kLogoSend})) Report("logo", click.exchanges[0], kLogoSend);
    ReportFlow("logo", click);
  }

  // The firmware update; with legends, the unit's firmware is old enough to get the bar legends first.
  // fullFile: the firmware is the 484-page file, else a one-page file.
  void Update(const std::string& firmwareFile, const std::vector<std::uint8_t>& firmware, bool legends,
              bool fullFile) {
    unit_.WithUnit([&](sim::SimUnit& u) {
      u.firmwareVersion = legends ? "1.22 " : "1.30 ";
      return 0;
    });
    ui_.openAnswers.push_back(firmwareFile);
    const Click click = Run(*app_.Form1, [this] { app_.Form1->ui->bbUpdate->click(); });
    const bool done = unit_.WithUnit([&](sim::SimUnit& u) {
      std::vector<std::uint8_t> padded = firmware;
      padded.resize((firmware.size() + kPageSize - 1) / kPageSize * kPageSize, 0xFF);
      return u.updateEnded && u.firmware == padded;
    });
    if (!done || Lines(*app_.Form1->ui->Memo1) != QStringList{"Programmierung erfolgreich!"}) {
      Fail("the firmware did not reach the unit");
    }
    if (legends && !UnitHolds(kBarShapeTableAddress, BarShapeTable.data(), kBarShapeTableSize)) {
      Fail("the unit does not hold the bar legends");
    }
    // The version query, the legends when they are due, the bootloader's start and the pages.
    const Figures& pages = fullFile ? kUpdatePages : kUpdateOnePage;
    const char* name = fullFile ? "update" : "legends";
    const bool ran = legends ? Check(name, click, {kFirmwareVersionQuery, kLegendsSend, pages})
                             : Check(name, click, {kFirmwareVersionQuery, pages});
    if (ran && legends) Report("legends", click.exchanges[1], kLegendsSend);
    if (ran && fullFile) Report("update", click.exchanges.back(), kUpdatePages);
    ReportFlow(name, click);
  }

  // The legends' frames once more, from a bare loop without windows, log or progress: what the
  // pseudo-terminal and the machine add by themselves, the floor under the ratios of the other lines.
  void Line() {
    UnitExchanges link = app_.Form1->Exchanges();
    if (!link.OpenForExchange()) Fail("the port did not open");
    const LinkHandleValue handle = app_.link.LinkHandle;
    recorder_.SetLinkPin(handle, kExchangePinMask, 0);
    for (int i = 0; i < kBarShapeTableSize; ++i) {
      const Frame frame = WriteFrame(static_cast<std::uint16_t>(kBarShapeTableAddress + i),
                                     BarShapeTable[static_cast<std::size_t>(i)]);
      std::uint8_t ack = 0;
      recorder_.LinkWrite(handle, frame.data(), static_cast<int>(frame.size()));
      if (recorder_.LinkRead(handle, &ack, 1) != 1) Fail("the unit did not acknowledge");
    }
    recorder_.SetLinkPin(handle, kExchangePinMask, kExchangePinMask);
    const Counted& loop = recorder_.exchanges.back();
    Same("line", loop, kBareLoop);
    Report("line", loop, kBareLoop);
  }

  // Whether every figure counted so far matched the fixed one.
  bool matched() const { return matched_; }

 private:
  // The exchanges a click started, and its flow until the window is enabled again.
  template <typename ClickAction>
  Click Run(QWidget& window, ClickAction click) {
    Settle();
    Click result;
    result.openedPort = app_.link.LinkHandle == InvalidLinkHandle;
    const std::size_t before = recorder_.exchanges.size();
    EnabledAgain enabled(window, recorder_, recorder_.Now());
    click();
    if (!enabled.flow) Fail("the window was not disabled and enabled again by the click");
    result.flow = *enabled.flow;
    result.exchanges.assign(recorder_.exchanges.begin() + static_cast<std::ptrdiff_t>(before),
                            recorder_.exchanges.end());
    return result;
  }

  // Compares every exchange of the click and its whole flow with the fixed figures and says what differs.
  // Returns whether the click ran the fixed exchanges, so that each can be reported.
  bool Check(const std::string& transfer, const Click& click, std::initializer_list<Figures> exchanges) {
    fixedFlow_ = FlowOf(click.openedPort, exchanges);
    Same(transfer + " flow", click.flow, fixedFlow_);
    if (click.exchanges.size() != exchanges.size()) {
      Differs(transfer + ": " + std::to_string(click.exchanges.size()) + " exchanges, fixed " +
              std::to_string(exchanges.size()));
      return false;
    }
    std::size_t i = 0;
    for (const Figures& fixed : exchanges) {
      Same(transfer + " exchange " + std::to_string(i + 1), click.exchanges[i], fixed);
      ++i;
    }
    return true;
  }

  // Says each figure in which the counted span differs from the fixed one.
  void Same(const std::string& what, const Counted& counted, const Figures& fixed) {
    if (counted.sent != fixed.sent) {
      Differs(what + ": " + std::to_string(counted.sent) + " bytes sent, fixed " +
              std::to_string(fixed.sent));
    }
    if (counted.received != fixed.received) {
      Differs(what + ": " + std::to_string(counted.received) + " bytes received, fixed " +
              std::to_string(fixed.received));
    }
    if (counted.pausesMs != fixed.pausesMs) {
      Differs(what + ": pauses " + PauseList(counted.pausesMs) + " ms, fixed " + PauseList(fixed.pausesMs));
    }
  }

  void Differs(const std::string& what) {
    std::fprintf(stderr, "orvel_transfer_bench: %s\n", what.c_str());
    matched_ = false;
  }

  void ReportFlow(const std::string& transfer, const Click& click) {
    Report(transfer + " flow", click.flow, fixedFlow_);
  }

  bool UnitHolds(int address, const std::uint8_t* bytes, int n) {
    return unit_.WithUnit(
        [&](sim::SimUnit& u) { return std::equal(bytes, bytes + n, u.memory.begin() + address); });
  }

  sim::PtyUnit& unit_;
  PauseRecordingClock clock_;
  testing::FakeDeviceLister lister_;
  SerialTransport serial_;
  ExchangeRecorder recorder_{serial_, clock_};
  ScriptedAnswers ui_;
  AppContext app_;
  ProgramWindows windows_;
  // The fixed figures of the last click's flow, for its flow line.
  Figures fixedFlow_;
  bool matched_ = true;
};
std::vector<std::uint8_t> SampleFirmware(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return bytes;
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  using namespace orvel;
  const std::set<std::string> transfers = {"settings", "legends", "logo", "update"};
  std::set<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    if (transfers.count(argv[i]) == 0 && std::string(argv[i]) != "line") {
      std::fprintf(stderr, "usage: %s [settings] [legends] [logo] [update] [line]\n", argv[0]);
      return 2;
    }
    wanted.insert(argv[i]);
  }
  if (wanted.empty()) wanted = transfers;

  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::EnsureApplication();
  testing::TempSettingsHome home;
  const std::filesystem::path ports = home.filePath("ports").toStdString();

  sim::PtyUnit unit;
  if (!unit.ok() || !unit.LinkInto(ports, kPort)) Fail("no pseudo-terminal for the simulated unit");
  unit.SetLineRate(kBaud);
  unit.WithUnit([](sim::SimUnit& u) {
    for (int i = 0; i < kSettingsBlockSize; ++i) u.memory[kSettingsAddress + i] = DefaultImage[i];
    return 0;
  });
  unit.Start();

  Bench bench(ports, unit);
  if (wanted.count("settings")) bench.Settings();
  if (wanted.count("logo")) {
    const std::string bitmap = home.filePath("logo.bmp").toStdString();
    // A pattern with black and white in every byte of the packed logo.
    testing::WriteBytes(bitmap, testing::MakeBmp(kLogoWidth, kLogoHeight,
                                                 [](int x, int y) { return (x + y) % 3 == 0 ? 0u : 1u; }));
    bench.Logo(bitmap);
  }
  const bool legends = wanted.count("legends") != 0;
  const bool update = wanted.count("update") != 0;
  if (legends || update) {
    // Legends alone need an update behind them, which one page keeps short.
    const auto firmware = SampleFirmware(update ? kFirmwareBytes : kPageSize);
    const std::string file = home.filePath("firmware.enc").toStdString();
    testing::WriteBytes(file, firmware);
    bench.Update(file, firmware, legends, update);
  }
  if (wanted.count("line")) bench.Line();
  unit.Stop();
  if (!bench.matched()) {
    std::fprintf(stderr, "orvel_transfer_bench: the program did other work than its transfers fix\n");
    return 1;
  }
  return 0;
}
