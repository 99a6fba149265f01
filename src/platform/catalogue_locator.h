#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The running program's file (/proc/self/exe resolved).
std::filesystem::path RunningProgramFile();

// The bytes of the file embedded behind programFile under name (letter case and the kind of slash do
// not matter), or nothing when the program carries no such file.
std::optional<std::string> ReadEmbeddedFile(const std::filesystem::path& programFile, std::string_view name);

// The catalogue of language: embedded behind the program first, else
// locale/<language>/LC_MESSAGES/default.mo in the program's folder.
std::optional<std::string> FindCatalogueFile(const std::filesystem::path& programFile,
                                             const std::string& language);

}  // namespace orvel
