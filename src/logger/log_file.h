#pragma once

#include <array>
#include <string>
#include <vector>

#include "logger/live_record.h"

namespace orvel {

// Which columns go into the file: the ticks of cb0..cb20.
using ColumnChoice = std::array<bool, kLiveColumnCount>;

// An ASCII record: one line per chosen column, as shown, then "End".
std::vector<std::string> AsciiRecordLines(const LiveColumns& texts, const ColumnChoice& chosen);

// The CSV header (translated): every chosen column but the last followed by the separator; the cruise
// column, the last, without one.
std::string CsvHeaderLine(const ColumnChoice& chosen, const std::string& separator);
// A CSV data line: every chosen column followed by the separator, the last one included.
std::string CsvDataLine(const LiveColumns& texts, const ColumnChoice& chosen, const std::string& separator);

// Appends the lines to the log file (created when absent) and closes it again, all of them or none; false
// when it could not be opened or written, and at once, without waiting, when the path names no regular
// file (a folder, a FIFO, a device).
bool AppendLogLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace orvel
