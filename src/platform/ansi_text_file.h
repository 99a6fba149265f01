#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Converts UTF-8 text to the Windows ANSI code page (cp1252), in which the program writes its text files
// (German texts fit in it), so a file reads the same on every system. Characters cp1252 lacks, and bytes
// that are not UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

enum class TextFileMode { Replace, Append };

// Writes lines (UTF-8) as a text file of the C streams on Windows: cp1252, CR LF after every line.
// Replace creates the file or puts a new one in its place (written beside it, so a failure keeps the old
// one, its owner and its mode); Append adds to its end, all lines or none. Only regular files are written
// (see regular_file.h). False when the file could not be opened or not every byte reached it.
bool WriteAnsiTextFile(const std::string& path, const std::vector<std::string>& lines,
                       TextFileMode mode = TextFileMode::Replace);

}  // namespace orvel
