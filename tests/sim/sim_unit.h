#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvel::sim {

// A simulated unit on a byte stream: it takes the bytes the program writes, answers complete frames
// as the real unit does, and holds 2048 bytes of unit memory. Faults can be switched on per test.
class SimUnit {
 public:
  static constexpr int kMemorySize = 2048;
  // What the bootloader answers to a page it does not program.
  static constexpr std::uint8_t kPageRefused = 0x15;

  SimUnit();

  // Bytes written by the program. Complete frames are answered; their replies queue up in output.
  void Receive(const std::uint8_t* bytes, std::size_t n);
  // Takes up to max reply bytes from the output queue.
  std::vector<std::uint8_t> TakeOutput(std::size_t max);
  std::size_t PendingOutput() const { return output_.size(); }

  // Unit state.
  std::array<std::uint8_t, kMemorySize> memory{};
  // Three ASCII digits the unit sends for CmdGetRequiredVersion ("130" is release 1.30).
  std::string requiredVersion = "130";
  // The five bytes of the firmware version reply: digits at 0, 2 and 3.
  std::string firmwareVersion = "1.30 ";
  // The 48-byte live record; its last byte is replaced by the sum of the others when sent.
  std::array<std::uint8_t, 48> liveRecord{};
  // Last clock frame received.
  std::optional<std::pair<int, int>> clock;

  // What the unit has seen.
  std::vector<std::array<std::uint8_t, 4>> frames;  // every complete frame, in order
  std::vector<std::uint8_t> commands;               // codes of the simple commands, in order
  int writesDone = 0;                               // CmdWritesDone received
  int refreshes = 0;                                // CmdRefreshData received
  bool inBootloader = false;                        // CmdStartUpdate received, end bytes not yet

  // The bootloader: what it received and the image it assembled, page n at n * 128 (gaps 0xFF).
  std::vector<std::uint8_t> bootloaderInput;  // every byte received while in the bootloader
  std::vector<std::uint8_t> firmware;
  std::vector<int> pagesProgrammed;  // numbers of the acknowledged pages, in order
  bool updateEnded = false;          // the end bytes came; the unit runs its firmware again
  // Runs when a page has been programmed, before its acknowledge goes out.
  std::function<void(int page)> onPage;

  // Fault injection.
  struct Faults {
    bool silent = false;                    // answer nothing at all
    std::optional<std::size_t> shortReply;  // send only the first k bytes of every reply
    bool wrongSum = false;                  // block read replies carry a wrong sum byte
    std::optional<int> noAckFromWrite;      // write frames from this 0-based index on get no acknowledge
    std::optional<int> noAckAtAddress;      // writes to this unit address are neither stored nor acknowledged
    std::optional<std::pair<std::size_t, std::uint8_t>> replyByte;  // replace byte i of every reply
    std::optional<int> refusePage;      // this page is answered with kPageRefused and not programmed
    std::optional<int> silentFromPage;  // this page and all later ones get no answer
  } faults;

  // Number of write frames received so far.
  int writeCount() const { return writeCount_; }

 private:
  void HandleFrame(const std::array<std::uint8_t, 4>& f);
  void HandleCommand(std::uint8_t code);
  void Reply(std::vector<std::uint8_t> bytes);
  void BootloaderReceive(std::uint8_t byte);
  void HandlePage();

  bool handshakeDone_ = false;
  std::vector<std::uint8_t> page_;  // the page frame being received

  std::vector<std::uint8_t> pending_;
  std::deque<std::uint8_t> output_;
  int writeCount_ = 0;
};

}  // namespace orvel::sim
