/*
 * Tests PageProgrammer, which sends a firmware image to a simulated bootloader page by page. It
 * goes through a SimTransport whose writes and reads land in a shared EventLog, together with the
 * fake clock's sleeps and the recording host's log, progress and clear events. The fixture sends
 * the start-update command straight to the unit, so each test begins with the bootloader waiting
 * for the handshake. Wire, LogHistory and LogWasCleared filter that one ordered log by prefix.
 * Success and failure cases then compare the bytes on the line, the pages the unit accepted, the
 * image it assembled and what the user was shown.
 */
#include "link/bootloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/unit_protocol.h"
#include "sim/sim_transport.h"
#include "sim/sim_unit.h"
#include "support/fake_clock.h"
#include "support/recording_host.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Formats one byte the way the wire events show it, for example 0x0F as "0F".
std::string Hex(std::uint8_t b) {
  return testing::HexBytes(&b, 1);
}

class BootloaderTest : public ::testing::Test {
 protected:
  // The unit has been told to start its bootloader, as the update does before the pages.
  BootloaderTest() {
    const Frame start = SimpleCommand(CmdStartUpdate);
    // The command goes straight to the unit, not through the transport, so Wire starts with the
    // handshake.
    unit.Receive(start.data(), start.size());
  }

  testing::EventLog log;
  testing::FakeClock clock{&log};
  sim::SimUnit unit;
  sim::SimTransport transport{unit, &clock, &log};
  testing::RecordingHost host{&log};
  PageProgrammer programmer{transport, host};
  static constexpr LinkHandleValue kHandle = 7;

  int Program(const std::vector<std::uint8_t>& image) { return programmer.ProgramPages(kHandle, image); }

  // The line traffic as the unit saw it: one entry per write or read.
  std::vector<std::string> Wire() const {
    std::vector<std::string> out;
    for (const auto& e : log.events) {
      // rfind with start position 0 can only match at the beginning, so this is a prefix test.
      if (e.rfind("write ", 0) == 0 || e.rfind("read ", 0) == 0) out.push_back(e);
    }
    return out;
  }
  // Every log line ever added, also those the success clears away.
  std::vector<std::string> LogHistory() const {
    std::vector<std::string> out;
    for (const auto& e : log.events) {
      // substr(4) drops the "log " prefix so entries compare directly with the host texts.
      if (e.rfind("log ", 0) == 0) out.push_back(e.substr(4));
    }
    return out;
  }
  bool LogWasCleared() const {
    return std::find(log.events.begin(), log.events.end(), "clear log") != log.events.end();
  }
};

// Fills pages*kPageSize bytes with i*7+3 modulo 256, so neighbouring bytes and pages differ. For i
// = 40 the value is 283, which is stored as 27.
std::vector<std::uint8_t> Pattern(int pages) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(pages) * kPageSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return image;
}

std::string BlockLine(int n, int of) {
  return FormatText("Schreibe Block %3d von %3d Blöcken", n, of);
}

TEST(Crc8, IsTheSmbusCrc) {
  std::uint8_t crc = 0;
  // Feeds the usual CRC check string "123456789". Per the test name, 0xF4 is the CRC-8/SMBus value
  // expected for it.
  for (char c : std::string("123456789")) crc = Crc8Update(crc, static_cast<std::uint8_t>(c));
  EXPECT_EQ(crc, 0xF4);

  // A page of 0xFF behind its number.
  for (const auto& [page, expected] : {std::pair{0, 0xF3}, std::pair{1, 0x98}}) {
    // A page's sum covers its number, a zero byte and its kPageSize data bytes, in the same order
    // they go out on the wire.
    crc = Crc8Update(Crc8Update(0, static_cast<std::uint8_t>(page)), 0);
    for (int j = 0; j < kPageSize; ++j) crc = Crc8Update(crc, 0xFF);
    EXPECT_EQ(crc, expected) << "page " << page;
  }
}

TEST_F(BootloaderTest, TwoPagesGoOutByteForByte) {
  const std::vector<std::uint8_t> image(256, 0xFF);
  EXPECT_EQ(Program(image), LinkOk);

  // The handshake 0x80 and its one-byte reply open the flow. Each page then goes out byte by byte
  // as its number, 00, kPageSize data bytes and its sum, followed by a one-byte read. The bytes
  // 0x49 and 0x02 end the flow.
  std::vector<std::string> expected{"write 80", "read 1 -> 1"};
  for (const auto& [number, crc] : {std::pair{0x00, 0xF3}, std::pair{0x01, 0x98}}) {
    expected.push_back("write " + Hex(static_cast<std::uint8_t>(number)));
    expected.push_back("write 00");
    for (int j = 0; j < kPageSize; ++j) expected.push_back("write FF");
    expected.push_back("write " + Hex(static_cast<std::uint8_t>(crc)));
    expected.push_back("read 1 -> 1");
  }
  expected.push_back("write 49");
  expected.push_back("write 02");
  EXPECT_THAT(Wire(), ElementsAreArray(expected));
  EXPECT_TRUE(unit.updateEnded);
  EXPECT_EQ(unit.firmware, image);
}

TEST_F(BootloaderTest, TheUnitAssemblesTheImageAsSent) {
  const std::vector<std::uint8_t> image = Pattern(3);
  EXPECT_EQ(Program(image), LinkOk);
  EXPECT_THAT(unit.pagesProgrammed, ElementsAre(0, 1, 2));
  EXPECT_EQ(unit.firmware, image);
  EXPECT_TRUE(unit.updateEnded);
}

TEST_F(BootloaderTest, SuccessLeavesOnlyItsLineAndResetsTheBar) {
  EXPECT_EQ(Program(Pattern(2)), LinkOk);
  // At the default trace level the handshake reply is logged as "Antwort" followed by b8. Each
  // page then adds one block line and one wait line.
  EXPECT_THAT(LogHistory(), ElementsAre("Antwort", "b8", BlockLine(1, 2), "Warte auf Blockprogrammierung...",
                                        BlockLine(2, 2), "Warte auf Blockprogrammierung...",
                                        "Programmierung erfolgreich!"));
  // host.lines holds only what survived the clear at the end, while LogHistory above still has
  // every line.
  EXPECT_THAT(host.lines, ElementsAre("Programmierung erfolgreich!"));
  EXPECT_EQ(host.progressMaximum, 2);
  // Positions are set before each page, 0 and 1 for two pages, and never reach the maximum of 2.
  // The last event then resets the bar to its minimum.
  EXPECT_THAT(host.progressPositions, ElementsAre(0, 1));
  EXPECT_FALSE(host.progressAtMaximum);
  EXPECT_EQ(log.events.back(), "progress min");
  EXPECT_EQ(host.messagesProcessed, 2);
  EXPECT_TRUE(clock.sleeps.empty()) << "the pauses around the pages are the caller's";
}

TEST_F(BootloaderTest, TheLargestImageCountsAllItsPages) {
  // With 483 pages both numbers reach three digits. Smaller numbers are padded by the %3d format,
  // as in "  1".
  const std::vector<std::uint8_t> image = Pattern(483);
  EXPECT_EQ(Program(image), LinkOk);
  std::vector<std::string> blocks;
  for (const auto& line : LogHistory()) {
    if (line.rfind("Schreibe Block", 0) == 0) blocks.push_back(line);
  }
  ASSERT_EQ(blocks.size(), 483u);
  EXPECT_EQ(blocks.front(), "Schreibe Block   1 von 483 Blöcken");
  EXPECT_EQ(blocks.back(), "Schreibe Block 483 von 483 Blöcken");
  EXPECT_EQ(unit.firmware, image);
}

TEST_F(BootloaderTest, AnEmptyImageSendsNoPage) {
  // An empty image still does the handshake and sends the two end bytes.
  EXPECT_EQ(programmer.ProgramPages(kHandle, {}), LinkOk);
  EXPECT_THAT(Wire(), ElementsAre("write 80", "read 1 -> 1", "write 49", "write 02"));
}

TEST_F(BootloaderTest, AShortLastPageIsPaddedWithFF) {
  std::vector<std::uint8_t> image = Pattern(2);
  // Cutting the image to 200 bytes leaves the second page with 72 data bytes. The unit must then
  // hold 56 bytes of 0xFF after them to make up 256.
  image.resize(200);
  EXPECT_EQ(Program(image), LinkOk);
  image.resize(256, 0xFF);
  EXPECT_EQ(unit.firmware, image);
}

// One failure scenario: the fault set on the unit, the image size in pages, the expected host
// lines from the last block line on, the pages the unit accepted, and how many bytes it received.
struct FailureCase {
  const char* name;
  std::function<void(sim::SimUnit&)> fault;
  int pages;
  // The log lines from the last "Schreibe Block" line on (all lines when no page began).
  std::vector<std::string> tail;
  std::vector<int> programmed;
  // Bytes written before the flow gave up.
  std::size_t written;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class BootloaderFailure : public BootloaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BootloaderFailure, StopsReportsAndSendsNoEnd) {
  const FailureCase& c = GetParam();
  c.fault(unit);
  EXPECT_EQ(Program(Pattern(c.pages)), ProgramFailed);

  const std::vector<std::string> lines = host.lines;
  auto from = lines.begin();
  // Keeps the last block line seen, so tail covers only the page that failed. With no block line
  // at all, from stays at the start.
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (it->rfind("Schreibe Block", 0) == 0) from = it;
  }
  EXPECT_THAT(std::vector<std::string>(from, lines.end()), ElementsAreArray(c.tail));
  // On failure the log is not cleared, unlike on success.
  EXPECT_FALSE(LogWasCleared());
  EXPECT_EQ(unit.pagesProgrammed, c.programmed);
  // bootloaderInput counts every byte the bootloader took, handshake included. PageRefused expects
  // 1 + 4*131: the handshake byte plus pages 0..3 at 131 bytes each (number, zero, 128 data bytes,
  // sum).
  EXPECT_EQ(unit.bootloaderInput.size(), c.written);
  EXPECT_FALSE(unit.updateEnded);
  // The handshake cases send one byte and accept no page, so they skip the checks on the bar.
  if (!c.programmed.empty() || c.written > 1) {
    EXPECT_EQ(host.progressPositions.back(), static_cast<int>(c.programmed.size()))
        << "the bar keeps its place";
    EXPECT_NE(log.events.back(), "progress min");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BootloaderFailure,
    ::testing::Values(FailureCase{"WrongHandshakeReply",
                                  [](sim::SimUnit& u) {
                                    // The first reply becomes 0xB9 instead of b8. It is logged and
                                    // then rejected.
                                    u.faults.replyByte = {{0, 0xB9}};
                                  },
                                  2,
                                  {"Antwort", "b9",
                                   "Fehler: Ungültige oder keine Antwort beim Verbindungsaufbau"},
                                  {},
                                  1},
                      FailureCase{"SilentHandshake",
                                  [](sim::SimUnit& u) { u.faults.silent = true; },
                                  2,
                                  {"Antwort", "Fehler: Ungültige oder keine Antwort beim Verbindungsaufbau"},
                                  {},
                                  1},
                      FailureCase{"PageRefused",
                                  [](sim::SimUnit& u) { u.faults.refusePage = 3; },
                                  5,
                                  {BlockLine(4, 5), "Warte auf Blockprogrammierung...", "15",
                                   "Fehler: Page Programmierung fehlgeschlagen"},
                                  {0, 1, 2},
                                  1 + 4 * 131},
                      FailureCase{"PageNotAcknowledged",
                                  [](sim::SimUnit& u) { u.faults.silentFromPage = 1; },
                                  3,
                                  {BlockLine(2, 3), "Warte auf Blockprogrammierung...",
                                   "Fehler: Page Programmierung fehlgeschlagen"},
                                  {0},
                                  1 + 2 * 131}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BootloaderTest, TraceLevelDecidesWhatIsTraced) {
  std::vector<std::uint8_t> image(kPageSize, 0x00);
  image[5] = 0xA7;

  // Level 0 logs only one block line per page and the result, without the handshake.
  programmer.TraceLevel = 0;
  Program(image);
  EXPECT_THAT(LogHistory(), ElementsAre(BlockLine(1, 1), "Programmierung erfolgreich!"));

  log.Clear();
  // The first run ended the update, so the bootloader is started again before the second run.
  unit.Receive(SimpleCommand(CmdStartUpdate).data(), 4);
  programmer.TraceLevel = 2;
  Program(image);
  const std::vector<std::string> lines = LogHistory();
  // One page gives 144 lines: 7 opening lines, 128 per-byte labels, one value line for the only
  // nonzero byte 0xA7, the sum label with its value a4, and 6 closing lines.
  ASSERT_EQ(lines.size(), 144u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              ElementsAre("Verbindungsaufbau:", "80", "Antwort", "b8", BlockLine(1, 1),
                          "Pagenummer 0 senden:", "Pagenummer 0 senden:"));
  // Zero bytes get a label but no value line. That is why both page-number labels stand alone at
  // indices 5 and 6, and why byte 5's value sits at index 13.
  EXPECT_EQ(lines[7], "Page 0 Byte 0 senden");
  EXPECT_EQ(lines[12], "Page 0 Byte 5 senden");
  EXPECT_EQ(lines[13], "a7");
  EXPECT_EQ(lines[14], "Page 0 Byte 6 senden");
  EXPECT_EQ(lines[136], "Page 0 Summe senden");
  EXPECT_EQ(lines[137], "a4");
  EXPECT_THAT(std::vector<std::string>(lines.end() - 6, lines.end()),
              ElementsAre("Warte auf Blockprogrammierung...", "Programmende Block senden:", "49",
                          "Programmende Block senden:", "02", "Programmierung erfolgreich!"));
}

TEST_F(BootloaderTest, TraceBytesListsEveryByteButZero) {
  // Zeros sit between and after the nonzero bytes, so counts of 2, 3 and 4 show where the
  // separating space goes.
  const std::uint8_t bytes[] = {0x12, 0x00, 0xAB, 0x00};
  struct Case {
    int count;
    std::vector<std::string> lines;
  };
  // Every listed byte except the last counted one gets a trailing space. At count 4 the last byte
  // is a skipped zero, so "ab " keeps its space.
  for (const Case& c :
       {Case{3, {"L", "12 ", "ab"}}, Case{4, {"L", "12 ", "ab "}}, Case{2, {"L", "12 "}}, Case{0, {"L"}}}) {
    host.lines.clear();
    programmer.TraceBytes("L", bytes, c.count);
    EXPECT_EQ(host.lines, c.lines) << c.count;
  }
}

TEST_F(BootloaderTest, TheSimulatedBootloaderRefusesAPageWithAWrongCrc) {
  // Sends the handshake, page number 0, the zero byte and a page of 0xFF. The correct sum for that
  // page is 0xF3, as the Crc8 test shows, so a sum of 0xF2 must be refused.
  std::vector<std::uint8_t> bytes{0x80, 0x00, 0x00};
  bytes.insert(bytes.end(), kPageSize, 0xFF);
  bytes.push_back(0xF2);
  unit.Receive(bytes.data(), bytes.size());
  // The unit still answers the handshake with 0xB8 before it refuses the page.
  EXPECT_EQ(unit.TakeOutput(8), (std::vector<std::uint8_t>{0xB8, sim::SimUnit::kPageRefused}));
  EXPECT_THAT(unit.pagesProgrammed, IsEmpty());
}

}  // namespace
}  // namespace orvel
