/*
 * Runs the embedder tool on made-up program images and checks the bytes it leaves behind. Each
 * image holds the signature followed by eight zero bytes. After embedding, those eight bytes hold
 * the offset of a 256-byte entry, and the catalogue sits right after the image with zero padding
 * up to that entry. The entry gives the offset after itself, the image size, the catalogue size
 * and a blank-padded name. Eight zero bytes close the file. The second test checks that bad input
 * leaves the program byte for byte as it was, with no working file left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/catalogue_locator.h"
#include "platform/embedded_files.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

namespace emb = embedded;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads one 8-byte value at byte offset `at`, decoded by the same ReadInt64 the program uses.
std::int64_t Int64At(const std::string& bytes, std::size_t at) {
  return emb::ReadInt64(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

int Embed(const fs::path& program, const fs::path& catalogue, const std::string& language) {
  // Paths are single-quoted for the shell and stderr is dropped, so only the exit status returned
  // by std::system reaches the test; nonzero means the tool refused.
  const std::string command = std::string(ORVEL_EMBEDDER) + " '" + program.string() + "' '" +
                              catalogue.string() + "' " + language + " 2>/dev/null";
  return std::system(command.c_str());
}

// An image of `size` bytes with the mark at `mark`.
std::string ImageOf(std::size_t size, std::size_t mark) {
  std::string image(size, '\x7F');
  // Bytes vary with their position, so a shifted, lost or overwritten region shows up in the
  // substring comparisons below.
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>(i * 7 % 251);
  // The eight zero bytes after the signature are the empty pointer; the "already embedded" case
  // below sets one of them to refuse.
  image.replace(mark, emb::kSignatureSize + 8, ORVEL_EMBEDDED_SIGNATURE + std::string(8, '\0'));
  return image;
}

TEST(EmbedCatalogue, AppendsTheCatalogueInTheEmbeddingFormat) {
  const struct {
    std::size_t imageSize;
    std::size_t catalogueSize;
    const char* language;
  } cases[] = {
      {1000, 300, "en"},  // padded up to the next multiple of 256
      {1000, 536, "it"},  // ends exactly on one: no padding
      {4096, 1, "en"},
  };
  for (const auto& c : cases) {
    // The sum tells the cases apart in a failure message: 1300, 1536 and 4097.
    SCOPED_TRACE(c.imageSize + c.catalogueSize);
    testing::TempDir dir;
    const std::size_t mark = 100;
    const std::string image = ImageOf(c.imageSize, mark);
    std::string catalogue(c.catalogueSize, '\0');
    // Counts down from 255, unlike the image's pattern, so catalogue bytes cannot be mistaken for
    // image bytes.
    for (std::size_t i = 0; i < catalogue.size(); ++i) catalogue[i] = static_cast<char>(255 - i % 256);
    Write(dir.path() / "program", image);
    Write(dir.path() / "catalogue.mo", catalogue);
    fs::permissions(dir.path() / "program", fs::perms::owner_all | fs::perms::group_read);

    ASSERT_EQ(Embed(dir.path() / "program", dir.path() / "catalogue.mo", c.language), 0);
    const std::string out = Read(dir.path() / "program");

    // Rounds image plus catalogue up to a multiple of 256: 1000+300=1300 gives 1536, 1000+536=1536
    // stays 1536, 4096+1=4097 gives 4352.
    const std::size_t entry = (c.imageSize + c.catalogueSize + 255) / 256 * 256;
    // The entry's 256 bytes plus the closing 8-byte zero; for the first case 1536+256+8=1800.
    ASSERT_EQ(out.size(), entry + 256 + 8);
    const std::size_t pointer = mark + emb::kSignatureSize;
    EXPECT_EQ(out.substr(0, pointer), image.substr(0, pointer));
    EXPECT_EQ(Int64At(out, pointer), static_cast<std::int64_t>(entry));
    EXPECT_EQ(out.substr(pointer + 8, c.imageSize - pointer - 8), image.substr(pointer + 8));
    EXPECT_EQ(out.substr(c.imageSize, c.catalogueSize), catalogue);
    EXPECT_EQ(out.substr(c.imageSize + c.catalogueSize, entry - c.imageSize - c.catalogueSize),
              std::string(entry - c.imageSize - c.catalogueSize, '\0'));
    EXPECT_EQ(Int64At(out, entry), static_cast<std::int64_t>(entry + 256));
    EXPECT_EQ(Int64At(out, entry + 8), static_cast<std::int64_t>(c.imageSize));
    EXPECT_EQ(Int64At(out, entry + 16), static_cast<std::int64_t>(c.catalogueSize));
    // The name uses backslashes and fills the rest of the entry's 232 name bytes with blanks.
    const std::string name = std::string("locale\\") + c.language + "\\LC_MESSAGES\\default.mo";
    EXPECT_EQ(out.substr(entry + 24, 232), name + std::string(232 - name.size(), ' '));
    EXPECT_EQ(Int64At(out, entry + 256), 0);

    EXPECT_EQ(fs::status(dir.path() / "program").permissions(), fs::perms::owner_all | fs::perms::group_read);
    // The program's own reader must find the catalogue by this name.
    EXPECT_EQ(ReadEmbeddedFile(dir.path() / "program", name), catalogue);
  }
}

TEST(EmbedCatalogue, RefusesAndLeavesTheProgramAsItWas) {
  const std::string signature = ORVEL_EMBEDDED_SIGNATURE;
  const struct {
    const char* what;
    std::string image;
  } cases[] = {
      {"no signature", std::string(2000, 'x')},
      {"signature twice", ImageOf(2000, 100).replace(900, signature.size(), signature)},
      {"mark cut short", ImageOf(2000, 100).substr(0, 100 + signature.size() + 3)},
      {"already embedded", ImageOf(2000, 100).replace(100 + signature.size(), 1, "\x01")},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    Write(dir.path() / "program", c.image);
    Write(dir.path() / "catalogue.mo", "catalogue");
    EXPECT_NE(Embed(dir.path() / "program", dir.path() / "catalogue.mo", "en"), 0) << c.what;
    EXPECT_EQ(Read(dir.path() / "program"), c.image) << c.what;
    // A refusal leaves no working copy beside the program.
    EXPECT_FALSE(fs::exists(dir.path() / "program.embedding")) << c.what;
  }

  testing::TempDir dir;
  const std::string image = ImageOf(2000, 100);
  Write(dir.path() / "program", image);
  // A catalogue that cannot be read is refused as well, with the program untouched.
  EXPECT_NE(Embed(dir.path() / "program", dir.path() / "missing.mo", "en"), 0);
  EXPECT_EQ(Read(dir.path() / "program"), image);
}

}  // namespace
}  // namespace orvel
