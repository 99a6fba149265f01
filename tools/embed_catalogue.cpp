// Appends a catalogue behind a program image as its only embedded file and points the image's mark at it.
//   orvel_embed_catalogue PROGRAM CATALOGUE LANGUAGE
// The program file is replaced as a whole (written beside it, then renamed), so a failure leaves it as it
// was.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/embedded_files.h"

namespace {

namespace emb = orvel::embedded;
namespace fs = std::filesystem;

bool ReadFile(const fs::path& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

int Refuse(const std::string& program, const char* why) {
  std::fprintf(stderr, "orvel_embed_catalogue: %s: %s\n", program.c_str(), why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvel_embed_catalogue PROGRAM CATALOGUE LANGUAGE\n");
    return 2;
  }
  const fs::path program = argv[1];
  const std::string name = emb::CatalogueName(argv[3]);
  if (name.size() > emb::kNameSize) return Refuse(argv[3], "language code too long");

  std::string image;
  std::string catalogue;
  if (!ReadFile(program, image)) return Refuse(argv[1], "cannot be read");
  if (!ReadFile(argv[2], catalogue)) return Refuse(argv[2], "cannot be read");

  const std::string_view signature(ORVEL_EMBEDDED_SIGNATURE);
  const std::size_t mark = image.find(signature);
  if (mark == std::string::npos) return Refuse(argv[1], "holds no signature");
  if (image.find(signature, mark + 1) != std::string::npos)
    return Refuse(argv[1], "holds the signature twice");
  const std::size_t pointer = mark + signature.size();
  if (pointer + 8 > image.size()) return Refuse(argv[1], "ends inside its mark");
  if (emb::ReadInt64(reinterpret_cast<const unsigned char*>(image.data() + pointer)) != 0) {
    return Refuse(argv[1], "already carries embedded files");
  }

  // The catalogue at the old end, zeros up to the next multiple of 256, the entry, the Int64 0 ending it.
  const std::size_t catalogueOffset = image.size();
  image += catalogue;
  image.append((emb::kAlignment - image.size() % emb::kAlignment) % emb::kAlignment, '\0');
  const std::size_t entryOffset = image.size();
  std::string entry(emb::kEntrySize, ' ');
  auto* bytes = reinterpret_cast<unsigned char*>(entry.data());
  emb::WriteInt64(bytes, static_cast<std::int64_t>(entryOffset + emb::kEntrySize));
  emb::WriteInt64(bytes + 8, static_cast<std::int64_t>(catalogueOffset));
  emb::WriteInt64(bytes + 16, static_cast<std::int64_t>(catalogue.size()));
  entry.replace(24, name.size(), name);
  image += entry;
  image.append(8, '\0');
  emb::WriteInt64(reinterpret_cast<unsigned char*>(image.data() + pointer),
                  static_cast<std::int64_t>(entryOffset));

  fs::path temporary = program;
  temporary += ".embedding";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return Refuse(temporary.string(), "cannot be written");
    }
  }
  std::error_code ec;
  fs::permissions(temporary, fs::status(program).permissions(), ec);
  if (!ec) fs::rename(temporary, program, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Refuse(argv[1], "cannot be replaced");
  }
  return 0;
}
