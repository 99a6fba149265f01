/*
 * Tests reading files embedded in a program image and choosing a translation catalogue. Image
 * builds a fake program: filler, the signature, an 8-byte link slot, more filler, then appended
 * files, each followed by a directory entry, with the entries chained from that slot. The tests
 * write such images to a temporary folder and look names up with ReadEmbeddedFile. They also break
 * the chain in several ways and expect nothing found, and check that FindCatalogueFile prefers an
 * embedded catalogue over the locale folder beside the program.
 */
#include "platform/catalogue_locator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

namespace emb = embedded;
using testing::TempDir;

constexpr const char* kEnglish = "locale\\en\\LC_MESSAGES\\default.mo";
constexpr const char* kItalian = "locale\\it\\LC_MESSAGES\\default.mo";

// A program image: some bytes, the mark with its offset still 0, some more bytes.
struct Image {
  std::string bytes =
      std::string(1000, 'x') + ORVEL_EMBEDDED_SIGNATURE + std::string(8, '\0') + std::string(333, 'y');
  // Offset of the 8-byte link slot right after the signature, where the chain starts.
  std::size_t pointer = 1000 + emb::kSignatureSize;

  void SetInt64(std::size_t at, std::int64_t value) {
    emb::WriteInt64(reinterpret_cast<unsigned char*>(bytes.data() + at), value);
  }

  // Appends files with a directory entry each, chained from the mark.
  void Embed(const std::vector<std::pair<std::string, std::string>>& files) {
    // link is the offset of the slot that receives the next entry's position: first the mark's
    // slot, then each new entry's own first 8 bytes.
    std::size_t link = pointer;
    for (const auto& [name, content] : files) {
      const std::size_t offset = bytes.size();
      bytes += content;
      // Pads the content with zero bytes up to the next multiple of kAlignment so that each entry
      // starts aligned; the outer modulo gives 0 when the size is already aligned.
      bytes.append((emb::kAlignment - bytes.size() % emb::kAlignment) % emb::kAlignment, '\0');
      const std::size_t entry = bytes.size();
      SetInt64(link, static_cast<std::int64_t>(entry));
      // An entry is an 8-byte next link, an 8-byte file offset and an 8-byte file size, followed
      // by the name padded with spaces to kNameSize.
      bytes += std::string(8, '\0');
      bytes += std::string(16, '\0');
      SetInt64(entry + 8, static_cast<std::int64_t>(offset));
      SetInt64(entry + 16, static_cast<std::int64_t>(content.size()));
      bytes += name + std::string(emb::kNameSize - name.size(), ' ');
      link = entry;
    }
    // The last entry links to an 8-byte zero slot appended at the end.
    SetInt64(link, static_cast<std::int64_t>(bytes.size()));
    bytes += std::string(8, '\0');
  }

  std::filesystem::path WriteTo(const std::filesystem::path& path) const {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST(CatalogueLocator, FindsEveryFileOfTheChainByName) {
  TempDir dir;
  Image image;
  const std::string english = "english catalogue";
  const std::string italian(700, 'i');  // longer than an entry, ending off the 256 grid
  image.Embed({{kEnglish, english}, {kItalian, italian}});
  const auto program = image.WriteTo(dir.path() / "program");

  EXPECT_EQ(ReadEmbeddedFile(program, kEnglish), english);
  EXPECT_EQ(ReadEmbeddedFile(program, kItalian), italian);
  // The lookup expected here ignores letter case and the direction of the slashes.
  EXPECT_EQ(ReadEmbeddedFile(program, "locale/IT/LC_MESSAGES/default.mo"), italian);
  EXPECT_EQ(ReadEmbeddedFile(program, "locale\\fr\\LC_MESSAGES\\default.mo"), std::nullopt);
  EXPECT_EQ(ReadEmbeddedFile(dir.path() / "missing", kEnglish), std::nullopt);
}

TEST(CatalogueLocator, FindsNothingInAbsentOrDamagedChains) {
  TempDir dir;
  const struct {
    const char* what;
    std::function<void(Image&)> make;
  } cases[] = {
      {"no mark", [](Image& i) { i.bytes = std::string(5000, 'x'); }},
      {"nothing embedded", [](Image&) {}},
      {"mark cut short", [](Image& i) { i.bytes.resize(i.pointer + 4); }},
      {"first entry past the end", [](Image& i) { i.SetInt64(i.pointer, 1 << 20); }},
      {"first entry before the mark", [](Image& i) { i.SetInt64(i.pointer, 16); }},
      {"entry chained to itself",
       [](Image& i) {
         i.Embed({{kItalian, "it"}});
         const std::int64_t entry =
             emb::ReadInt64(reinterpret_cast<unsigned char*>(i.bytes.data() + i.pointer));
         i.SetInt64(static_cast<std::size_t>(entry), entry);
       }},
      {"file past the end",
       [](Image& i) {
         i.Embed({{kEnglish, "en"}});
         const std::int64_t entry =
             emb::ReadInt64(reinterpret_cast<unsigned char*>(i.bytes.data() + i.pointer));
         i.SetInt64(static_cast<std::size_t>(entry) + 16, 1 << 20);
       }},
      {"negative size",
       [](Image& i) {
         i.Embed({{kEnglish, "en"}});
         const std::int64_t entry =
             emb::ReadInt64(reinterpret_cast<unsigned char*>(i.bytes.data() + i.pointer));
         i.SetInt64(static_cast<std::size_t>(entry) + 16, -1);
       }},
  };
  // Each case builds a fresh image, damages it and expects no English file. A link of 1 << 20 lies
  // past the end of the file and 16 lies before the mark. In another case an entry links to
  // itself, and in two more the file size is set to 1 << 20 or -1.
  for (const auto& c : cases) {
    Image image;
    c.make(image);
    EXPECT_EQ(ReadEmbeddedFile(image.WriteTo(dir.path() / "program"), kEnglish), std::nullopt) << c.what;
  }
}

TEST(CatalogueLocator, EmbeddedCatalogueBeforeTheLocaleFolderBesideTheProgram) {
  TempDir dir;
  const auto folder = dir.path() / "locale" / "en" / "LC_MESSAGES";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "default.mo", std::ios::binary) << "from disk";

  // plain carries no embedded files, so the English catalogue comes from the locale folder beside
  // it, and Italian, absent on disk, is not found.
  const auto plain = Image().WriteTo(dir.path() / "plain");
  EXPECT_EQ(FindCatalogueFile(plain, "en"), "from disk");
  EXPECT_EQ(FindCatalogueFile(plain, "it"), std::nullopt);

  Image image;
  image.Embed({{kEnglish, "embedded"}});
  EXPECT_EQ(FindCatalogueFile(image.WriteTo(dir.path() / "carrier"), "en"), "embedded");
}

}  // namespace
}  // namespace orvel
