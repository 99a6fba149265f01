#pragma once

#include <cstdint>

#include "logger/live_record.h"

namespace orvel {

// The logger's state for the whole program run; never stored.
struct LoggerState {
  // A run below 10 s keeps the adapter pin low from start to stop; its ticks leave the pin alone.
  bool LinkHeld = false;
  // The number the next valid record gets; every start sets it to 1.
  std::int32_t RecordCounter = 0;
  // True until a CSV header of this run reached the file: it goes with the first record written, which
  // need not be record 1 when the file could not be written at first. Every start sets it.
  bool CsvHeaderDue = false;
  // Polls in a row that brought no valid record; every start and every valid record reset it.
  int MissedPolls = 0;
  // The number in the proposed file name "Log<n>"; every start past the file dialog advances it.
  std::int32_t LogFileNumber = 1;
  // Every tick reads into it.
  LiveRecordBytes LiveRecord{};
};

}  // namespace orvel
