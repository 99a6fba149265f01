/*
 * A LinkHost that keeps every call from an exchange in public fields for a test to inspect. Log
 * lines, log clearing, beeps, the progress jumps and disabling of remote keys are also noted in an
 * optional shared EventLog, so their order against other recorded events can be checked. Colors,
 * the progress maximum and positions, and message processing are kept only in fields.
 */
#pragma once

#include <string>
#include <vector>

#include "link/link_host.h"
#include "support/event_log.h"

namespace orvel::testing {

// Records everything an exchange shows.
class RecordingHost final : public LinkHost {
 public:
  explicit RecordingHost(EventLog* log = nullptr) : log_(log) {}

  void AddLogLine(const std::string& line) override {
    lines.push_back(line);
    Note("log " + line);
  }
  // lines mirrors the log as it stands; the event log keeps what was cleared.
  void ClearLog() override {
    lines.clear();
    Note("clear log");
  }
  void Beep() override {
    ++beeps;
    Note("beep");
  }
  void SetPortBoxColor(ColorRef color) override { portBoxColors.push_back(color); }
  void SetProgressColor(ColorRef color) override { progressColors.push_back(color); }
  void SetProgressMaximum(int maximum) override { progressMaximum = maximum; }
  void SetProgressPosition(int position) override { progressPositions.push_back(position); }
  void ProgressToMaximum() override {
    progressAtMaximum = true;
    Note("progress max");
  }
  void ProgressToMinimum() override {
    progressAtMaximum = false;
    Note("progress min");
  }
  void DisableRemoteKeys() override {
    ++remoteKeysDisabled;
    Note("disable remote keys");
  }
  void ProcessMessages() override { ++messagesProcessed; }

  std::vector<std::string> lines;
  int beeps = 0;
  std::vector<ColorRef> portBoxColors;
  std::vector<ColorRef> progressColors;
  // Stays 1000 until SetProgressMaximum is called.
  int progressMaximum = 1000;
  std::vector<int> progressPositions;
  bool progressAtMaximum = false;
  int remoteKeysDisabled = 0;
  int messagesProcessed = 0;

 private:
  // Without an event log, Note does nothing, and the fields alone record the calls.
  void Note(const std::string& e) {
    if (log_) log_->Add(e);
  }
  EventLog* log_;
};

}  // namespace orvel::testing
