// How much longer than the line itself the program takes for its long transfers:
//   orvel_transfer_bench [settings] [legends] [logo] [update] [line]
// runs the named transfers (the first four without arguments) as a user would start them, through the real
// serial transport, against the simulated unit on a pseudo-terminal whose line is paced at 9600 baud 8N1.
// Each transfer prints one line:
//   <transfer> expected <seconds> measured <seconds> ratio <r>
// expected: every byte of the exchange, both directions, at 10 bits per 9600 baud, plus the pauses the
// program ordered; measured: the wall-clock time of the exchange, from the adapter pin going low to it
// going high again. The pauses are real.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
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

using SteadyTime = std::chrono::steady_clock::time_point;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The program's own clock, so the pauses really pass, with every pause it orders summed up.
class PauseRecordingClock final : public Clock {
 public:
  void Sleep(int ms) override {
    orderedMs += ms > 0 ? ms : 0;
    clock_.Sleep(ms);
  }
  std::int64_t NowMs() const override { return clock_.NowMs(); }
  TimeOfDay LocalTime() const override { return clock_.LocalTime(); }

  std::int64_t orderedMs = 0;

 private:
  SystemClock clock_;
};

// One exchange with the unit: from the adapter pin going low to it going high again.
struct Exchange {
  SteadyTime begin;
  SteadyTime end;
  std::int64_t bytes = 0;  // written and read
  std::int64_t pausesMs = 0;
};

// The serial transport, watched: it counts the bytes that cross the line and cuts the time into
// exchanges at the pin calls every exchange begins and ends with.
class ExchangeRecorder final : public Transport {
 public:
  ExchangeRecorder(Transport& line, const PauseRecordingClock& clock) : line_(line), clock_(clock) {}

  int EnumeratePorts(int max, std::int32_t* ports) override { return line_.EnumeratePorts(max, ports); }
  LinkHandleValue OpenLink(std::uint32_t port, int baud) override { return line_.OpenLink(port, baud); }
  void CloseLink(LinkHandleValue handle) override { line_.CloseLink(handle); }
  int LinkWrite(LinkHandleValue handle, const std::uint8_t* bytes, int n) override {
    const int result = line_.LinkWrite(handle, bytes, n);
    if (result == LinkOk) bytes_ += n;
    return result;
  }
  int LinkRead(LinkHandleValue handle, std::uint8_t* buffer, int n) override {
    const int got = line_.LinkRead(handle, buffer, n);
    if (got > 0) bytes_ += got;
    return got;
  }
  int SetLinkPin(LinkHandleValue handle, std::uint8_t mask, std::uint8_t value) override {
    const bool low = (value & mask) == 0;
    if (low) {
      open_ = Exchange{std::chrono::steady_clock::now(), {}, bytes_, clock_.orderedMs};
    }
    const int result = line_.SetLinkPin(handle, mask, value);
    if (!low && open_) {
      open_->end = std::chrono::steady_clock::now();
      open_->bytes = bytes_ - open_->bytes;
      open_->pausesMs = clock_.orderedMs - open_->pausesMs;
      exchanges.push_back(*open_);
      open_.reset();
    }
    return result;
  }

  std::vector<Exchange> exchanges;

 private:
  Transport& line_;
  const PauseRecordingClock& clock_;
  std::int64_t bytes_ = 0;
  std::optional<Exchange> open_;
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

void Report(const char* transfer, const Exchange& e) {
  const double expected = static_cast<double>(e.bytes) * kBitsPerByte / kBaud + e.pausesMs / 1000.0;
  const double measured = Seconds(e.end - e.begin);
  std::printf("%s expected %.3f measured %.3f ratio %.3f\n", transfer, expected, measured,
              measured / expected);
  std::fflush(stdout);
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

class Bench {
 public:
  Bench(const std::filesystem::path& ports, sim::PtyUnit& unit)
      : unit_(unit), serial_(clock_, ports, lister_), app_(recorder_, clock_, ui_), windows_(app_) {
    app_.Form1->ui->chkUseClock->setChecked(false);
    app_.Form1->show();
    Settle();
    if (app_.link.PortNumber != kPort) Fail("the port search did not find the simulated unit");
  }

  // The exchanges a click started.
  template <typename Click>
  std::vector<Exchange> Run(Click click) {
    Settle();
    const std::size_t before = recorder_.exchanges.size();
    click();
    return {recorder_.exchanges.begin() + static_cast<std::ptrdiff_t>(before), recorder_.exchanges.end()};
  }

  void Settings() {
    const auto exchanges = Run([this] { app_.Form1->ui->bbSendBC->click(); });
    // The version query, then the send.
    if (exchanges.size() != 2 || Lines(*app_.Form1->ui->Memo1).constLast() !=
                                     QString::fromUtf8("Die Übertragung zum BC war erfolgreich!")) {
      Fail("the settings send did not succeed");
    }
    if (!UnitHolds(kSettingsAddress, app_.ConfigImage.data(), kSettingsBlockSize)) {
      Fail("the unit does not hold the settings sent");
    }
    Report("settings", exchanges[1]);
  }

  void Logo(const std::string& bitmap) {
    TFormMain& window = *app_.FormMain;
    window.show();
    Settle();
    ui_.openAnswers.push_back(bitmap);
    window.ui->mnOpenBMP->trigger();
    if (!window.ui->bbOK->isVisibleTo(&window)) Fail("the logo window did not take the bitmap");
    const auto exchanges = Run([&] { window.ui->bbOK->click(); });
    window.hide();
    if (exchanges.size() != 1 ||
        Lines(*window.ui->Memo1).constLast() != QString::fromUtf8("Übetragung beendet!") ||
        !UnitHolds(kLogoFirstAddress, window.LogoBuffer.data(), kLogoBytes) || ui_.beeps != 0) {
      Fail("the logo did not reach the unit");
    }
    Report("logo", exchanges[0]);
  }

  // The firmware update; with legends, the unit's firmware is old enough to get the bar legends first.
  void Update(const std::string& firmwareFile, const std::vector<std::uint8_t>& firmware, bool legends,
              bool reportUpdate) {
    unit_.WithUnit([&](sim::SimUnit& u) {
      u.firmwareVersion = legends ? "1.22 " : "1.30 ";
      return 0;
    });
    ui_.openAnswers.push_back(firmwareFile);
    const auto exchanges = Run([this] { app_.Form1->ui->bbUpdate->click(); });
    // The version query, the legends when they are due, the bootloader's start and the pages.
    if (exchanges.size() != (legends ? 3u : 2u)) Fail("the update ran other exchanges than expected");
    const bool done = unit_.WithUnit([&](sim::SimUnit& u) {
      std::vector<std::uint8_t> padded = firmware;
      padded.resize((firmware.size() + kPageSize - 1) / kPageSize * kPageSize, 0xFF);
      return u.updateEnded && u.firmware == padded;
    });
    if (!done || Lines(*app_.Form1->ui->Memo1) != QStringList{"Programmierung erfolgreich!"}) {
      Fail("the firmware did not reach the unit");
    }
    if (legends) {
      if (!UnitHolds(kBarShapeTableAddress, BarShapeTable.data(), kBarShapeTableSize)) {
        Fail("the unit does not hold the bar legends");
      }
      Report("legends", exchanges[1]);
    }
    if (reportUpdate) Report("update", exchanges.back());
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
    Report("line", recorder_.exchanges.back());
  }

 private:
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
  return 0;
}
