/*
 * Finds a language's message catalogue, first among files embedded in the program's own file,
 * otherwise as default.mo in the locale folder beside it. ReadEmbeddedFile scans the program file
 * for the signature held in kEmbeddedCatalogueMark and takes the 8 bytes after it as the offset of
 * the first directory entry. It then follows each entry's next offset, comparing names through
 * NormalisedName, until one matches or the chain ends. Every read is bounded by the file size.
 */
#include "platform/catalogue_locator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/regular_file.h"

namespace orvel {

// The mark the embedder patches: the signature text, then the offset of the first directory entry.
// External and marked used so that it stays in the image, once, whatever the optimiser makes of the reads.
extern const char kEmbeddedCatalogueMark[];
[[gnu::used]] const char kEmbeddedCatalogueMark[] = ORVEL_EMBEDDED_SIGNATURE "\0\0\0\0\0\0\0\0";

namespace {

namespace emb = embedded;

std::string NormalisedName(std::string_view name) {
  std::string out(name);
  // Lower-casing and turning '/' into '\\' lets names match whatever their case or slash. The
  // unsigned char cast keeps tolower defined for bytes above 0x7F.
  for (char& c : out) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The file offset of the signature, or -1. Read in blocks that overlap by the signature's length.
std::int64_t FindSignature(std::ifstream& file) {
  const std::string_view signature(kEmbeddedCatalogueMark, emb::kSignatureSize);
  constexpr std::size_t kBlock = 1 << 20;
  std::vector<char> buffer(kBlock + signature.size());
  std::size_t kept = 0;
  std::int64_t base = 0;  // file offset of buffer[0]
  file.seekg(0);
  while (file) {
    file.read(buffer.data() + kept, static_cast<std::streamsize>(kBlock));
    const std::size_t filled = kept + static_cast<std::size_t>(file.gcount());
    const std::string_view view(buffer.data(), filled);
    if (const std::size_t at = view.find(signature); at != std::string_view::npos) {
      return base + static_cast<std::int64_t>(at);
    }
    // The last signature.size() - 1 bytes are carried into the next block, so a signature split
    // across two reads is still found. base grows by the bytes dropped, so base + at stays a file
    // offset.
    kept = std::min(filled, signature.size() - 1);
    std::memmove(buffer.data(), buffer.data() + filled - kept, kept);
    base += static_cast<std::int64_t>(filled - kept);
  }
  return -1;
}

bool ReadAt(std::ifstream& file, std::int64_t offset, char* out, std::size_t size) {
  // FindSignature leaves the stream failed at end of file, and a failed stream ignores seekg, so
  // the state is cleared first.
  file.clear();
  file.seekg(offset);
  file.read(out, static_cast<std::streamsize>(size));
  return file && static_cast<std::size_t>(file.gcount()) == size;
}

// A catalogue beside the program: a regular file of sensible size, or none.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  constexpr std::uint64_t kMaxCatalogueBytes = 16u << 20;
  FileRead read = ReadRegularFile(path.string(), kMaxCatalogueBytes);
  if (read.status != FileStatus::Ok) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace

std::filesystem::path RunningProgramFile() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("/proc/self/exe") : path;
}

std::optional<std::string> ReadEmbeddedFile(const std::filesystem::path& programFile, std::string_view name) {
  std::ifstream file(programFile, std::ios::binary);
  if (!file) return std::nullopt;
  file.seekg(0, std::ios::end);
  const std::int64_t fileSize = file.tellg();
  const std::int64_t mark = FindSignature(file);
  if (mark < 0) return std::nullopt;
  std::array<unsigned char, emb::kEntrySize> entry{};
  // Only the 8-byte offset of the first entry is read here, into the start of the entry buffer.
  if (!ReadAt(file, mark + static_cast<std::int64_t>(emb::kSignatureSize),
              reinterpret_cast<char*>(entry.data()), 8)) {
    return std::nullopt;
  }
  const std::string wanted = NormalisedName(name);
  std::int64_t at = emb::ReadInt64(entry.data());
  // Each entry lies further on than the last, so a damaged chain cannot loop.
  std::int64_t previous = mark;
  // Besides lying further on, an entry must fit wholly before the end of the file.
  while (at > previous && at <= fileSize - static_cast<std::int64_t>(emb::kEntrySize)) {
    if (!ReadAt(file, at, reinterpret_cast<char*>(entry.data()), entry.size())) return std::nullopt;
    const std::int64_t next = emb::ReadInt64(entry.data());
    const std::int64_t offset = emb::ReadInt64(entry.data() + 8);
    const std::int64_t size = emb::ReadInt64(entry.data() + 16);
    std::string_view entryName(reinterpret_cast<const char*>(entry.data() + 24), emb::kNameSize);
    // Trailing spaces and NUL bytes are trimmed. A name made only of padding becomes empty, since
    // npos + 1 is 0.
    entryName = entryName.substr(0, entryName.find_last_not_of(std::string_view(" \0", 2)) + 1);
    if (NormalisedName(entryName) == wanted) {
      // Tested without adding offset and size, so corrupt values cannot wrap. A bad match ends the
      // search rather than moving on to later entries.
      if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset) return std::nullopt;
      std::string bytes(static_cast<std::size_t>(size), '\0');
      if (!ReadAt(file, offset, bytes.data(), bytes.size())) return std::nullopt;
      return bytes;
    }
    previous = at;
    at = next;
  }
  return std::nullopt;
}

std::optional<std::string> FindCatalogueFile(const std::filesystem::path& programFile,
                                             const std::string& language) {
  if (auto embeddedCatalogue = ReadEmbeddedFile(programFile, embedded::CatalogueName(language))) {
    return embeddedCatalogue;
  }
  return ReadWholeFile(programFile.parent_path() / "locale" / language / "LC_MESSAGES" / "default.mo");
}

}  // namespace orvel
