/*
 * Turns the decoded column texts into log file lines and appends them. Each builder walks columns
 * 0..20 in order and keeps only the chosen ones, so the file keeps the record's column order.
 * ASCII output gets one line per column, while CSV joins the columns with the caller's separator.
 * AppendLogLines passes the lines to the ANSI text writer in append mode.
 */
#include "logger/log_file.h"

#include "platform/ansi_text_file.h"
#include "platform/translation.h"

namespace orvel {

namespace {

constexpr int kCruiseColumn = kLiveColumnCount - 1;

// Indexed by column in DecodeLiveRecord's order, and translated only when a header is built.
constexpr std::array<const char*, kLiveColumnCount> kCsvHeaders{
    "Datensatz",
    "PC Zeit",
    "PC Datum",
    "BC Zeit",
    "Geschwindigkeit [kmh]",
    "Drehzahl [UPM]",
    "Gesamtkilometer [km]",
    "PID",
    "PID Wert",
    "Tankinhalt [L]",
    "Aktueller Verbrauch [L/100km]",
    "Verbrauchsmittelwert [L/100km]",
    "Innentemperatur [°C]",
    "Aussentemperatur [°C]",
    "Motortemperatur [°C]",
    "Spannung [V]",
    "Ladedruck [bar]",
    "Tankrohwert",
    "Ganganzeige",
    "Warnungen",
    "Tempomat",
};

}  // namespace

// With nothing chosen, the record still yields the single line "End".
std::vector<std::string> AsciiRecordLines(const LiveColumns& texts, const ColumnChoice& chosen) {
  std::vector<std::string> lines;
  for (int i = 0; i < kLiveColumnCount; ++i) {
    if (chosen[static_cast<std::size_t>(i)]) lines.push_back(texts[static_cast<std::size_t>(i)]);
  }
  lines.emplace_back("End");
  return lines;
}

std::string CsvHeaderLine(const ColumnChoice& chosen, const std::string& separator) {
  std::string line;
  // Columns 0 and 20 chosen with ";" give "Datensatz;Tempomat". When the cruise column is
  // unchosen, the header ends in the separator.
  for (int i = 0; i < kCruiseColumn; ++i) {
    if (chosen[static_cast<std::size_t>(i)]) line += _(kCsvHeaders[static_cast<std::size_t>(i)]) + separator;
  }
  if (chosen[kCruiseColumn]) line += _(kCsvHeaders[kCruiseColumn]);
  return line;
}

// Unlike the header, the data line always ends in the separator, so columns 0 and 20 give "1;T;".
std::string CsvDataLine(const LiveColumns& texts, const ColumnChoice& chosen, const std::string& separator) {
  std::string line;
  for (int i = 0; i < kLiveColumnCount; ++i) {
    if (chosen[static_cast<std::size_t>(i)]) line += texts[static_cast<std::size_t>(i)] + separator;
  }
  return line;
}

bool AppendLogLines(const std::string& path, const std::vector<std::string>& lines) {
  return WriteAnsiTextFile(path, lines, TextFileMode::Append);
}

}  // namespace orvel
