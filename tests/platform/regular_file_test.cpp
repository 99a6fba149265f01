#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/file_kinds.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::PathKind;
using testing::Use;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each kind of path against each operation; none of them may wait on a FIFO.
TEST(RegularFile, OnlyRegularFilesAreReadOrWritten) {
  struct Expected {
    PathKind kind;
    FileStatus read;
    FileStatus replace;
    FileStatus append;
  };
  const Expected table[] = {
      {PathKind::Missing, FileStatus::Missing, FileStatus::Ok, FileStatus::Ok},
      {PathKind::Folder, FileStatus::NotRegular, FileStatus::NotRegular, FileStatus::NotRegular},
      {PathKind::Fifo, FileStatus::NotRegular, FileStatus::NotRegular, FileStatus::NotRegular},
      {PathKind::Device, FileStatus::NotRegular, FileStatus::NotRegular, FileStatus::NotRegular},
      {PathKind::Socket, FileStatus::NotRegular, FileStatus::NotRegular, FileStatus::NotRegular},
      {PathKind::Regular, FileStatus::Ok, FileStatus::Ok, FileStatus::Ok},
  };
  for (const Expected& e : table) {
    testing::TempDir dir;
    SCOPED_TRACE(static_cast<int>(e.kind));

    const FileRead read =
        ReadRegularFile(testing::MakePath(dir.path(), e.kind, Use::Read, "r.txt", "abc"), 1000);
    EXPECT_EQ(read.status, e.read);
    EXPECT_EQ(read.bytes, e.read == FileStatus::Ok ? "abc" : "");

    const std::string replaced = testing::MakePath(dir.path(), e.kind, Use::Write, "w.txt", "old");
    EXPECT_EQ(ReplaceRegularFile(replaced, "new"), e.replace);
    if (e.replace == FileStatus::Ok) {
      EXPECT_EQ(Contents(replaced), "new");
    }

    const std::string appended = testing::MakePath(dir.path(), e.kind, Use::Write, "a.txt", "old");
    EXPECT_EQ(AppendToRegularFile(appended, "+"), e.append);
    if (e.kind == PathKind::Missing) {
      EXPECT_EQ(Contents(appended), "+");
    }
    if (e.kind == PathKind::Regular) {
      EXPECT_EQ(Contents(appended), "old+");
    }

    if (e.kind == PathKind::Folder) {
      EXPECT_TRUE(fs::is_directory(replaced) && fs::is_directory(appended));
    }
    if (e.kind == PathKind::Fifo) {
      EXPECT_TRUE(fs::is_fifo(replaced) && fs::is_fifo(appended));
    }
  }
}

TEST(RegularFile, ReadsAreBounded) {
  testing::TempDir dir;
  const std::string path =
      testing::MakePath(dir.path(), PathKind::Regular, Use::Read, "f", std::string(100, 'x'));
  EXPECT_EQ(ReadRegularFile(path, 100).status, FileStatus::Ok);
  const FileRead over = ReadRegularFile(path, 99);
  EXPECT_EQ(over.status, FileStatus::TooLarge);
  EXPECT_TRUE(over.bytes.empty());
}

TEST(RegularFile, AReplaceThatFailsPartWayLeavesTheOldFileAndNoLeftovers) {
  testing::TempDir dir;
  const std::string old = "[A]\r\nkey=1\r\n";
  const std::string path = testing::MakePath(dir.path(), PathKind::Regular, Use::Write, "keep.ini", old);
  const int result = testing::RunWithFileSizeLimit(64, [&] {
    return ReplaceRegularFile(path, std::string(1000, 'n')) == FileStatus::WriteFailed ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"keep.ini"});
}

TEST(RegularFile, AReplaceOutsideAnyFolderCreatesNothing) {
  testing::TempDir dir;
  EXPECT_EQ(ReplaceRegularFile((dir.path() / "none" / "x.txt").string(), "x"), FileStatus::CannotOpen);
  EXPECT_EQ(AppendToRegularFile((dir.path() / "none" / "x.txt").string(), "x"), FileStatus::CannotOpen);
  EXPECT_TRUE(FolderListing(dir.path()).empty());
}

TEST(RegularFile, AReplacedFileKeepsItsPermissionsAndItsLink) {
  testing::TempDir dir;
  const std::string target =
      testing::MakePath(dir.path(), PathKind::Regular, Use::Write, "target.txt", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::path link = dir.path() / "link.txt";
  fs::create_symlink(target, link);

  ASSERT_EQ(ReplaceRegularFile(link.string(), "new"), FileStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderListing(dir.path()), (std::vector<std::string>{"link.txt", "target.txt"}));
}

}  // namespace
}  // namespace orvel
