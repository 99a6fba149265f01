#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/file_kinds.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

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

// An append that finds no room (here: a file size limit, as a full disk would) leaves the file as it
// was, however many of its bytes would have fitted; once there is room again the next one goes whole.
TEST(RegularFile, AnAppendIsAllOrNothing) {
  const struct {
    std::uint64_t limit;
    bool fits;
  } cases[] = {{5, false}, {6, false}, {16, false}, {17, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    testing::TempDir dir;
    const std::string path =
        testing::MakePath(dir.path(), PathKind::Regular, Use::Write, "Log1.csv", "old\r\n");
    const int child = testing::RunWithFileSizeLimit(c.limit, [&] {
      const FileStatus expected = c.fits ? FileStatus::Ok : FileStatus::WriteFailed;
      if (AppendToRegularFile(path, "1;2;3;4;5;\r\n") != expected) return 1;
      if (Contents(path) != (c.fits ? "old\r\n1;2;3;4;5;\r\n" : "old\r\n")) return 2;
      if (!testing::LiftFileSizeLimit()) return 3;
      return AppendToRegularFile(path, "6;7;\r\n") == FileStatus::Ok ? 0 : 4;
    });
    EXPECT_EQ(child, 0);
    EXPECT_EQ(Contents(path), c.fits ? "old\r\n1;2;3;4;5;\r\n6;7;\r\n" : "old\r\n6;7;\r\n");
  }
}

std::string Name(FileStatus status) {
  return status == FileStatus::Ok ? "Ok" : "failed " + std::to_string(static_cast<int>(status));
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Root saving into a user's file (the program started with sudo for the port) leaves it the user's.
TEST(RegularFile, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  // Set-id bits included: a change of owner after the mode would clear them.
  for (const mode_t mode : {mode_t{0664}, mode_t{02775}, mode_t{0600}}) {
    SCOPED_TRACE(mode);
    testing::TempDir dir;
    const std::string path = testing::MakePath(dir.path(), PathKind::Regular, Use::Write, "mine.ini", "old");
    ASSERT_EQ(::chown(path.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const ino_t oldFile = StatOf(path).st_ino;

    ASSERT_EQ(ReplaceRegularFile(path, "new"), FileStatus::Ok);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, testing::kNobodyUid);
    EXPECT_EQ(after.st_gid, testing::kNobodyGid);
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_NE(after.st_ino, oldFile) << "written beside and renamed";
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(FolderListing(dir.path()), std::vector<std::string>{"mine.ini"});
  }
}

// Where no new file can take the old one's place with its owner, the file itself is written: it keeps
// owner, group and mode, and nothing is left beside it. A save that finds no room keeps the old contents.
TEST(RegularFile, AFileThatCannotBeReplacedWithItsOwnerIsWrittenInPlace) {
  if (const auto why = testing::WhyNoUnprivilegedUser()) GTEST_SKIP() << *why;
  // A privileged test hands the files to nobody, who then writes; AsUnprivilegedUser decides alike.
  const bool root = testing::IsPrivileged();
  const struct {
    const char* what;
    bool rootOnly;
    // The folder's owner and mode, the file's owner and mode; root hands them to nobody, who writes.
    bool folderOfWriter;
    mode_t folderMode;
    bool fileOfWriter;
    mode_t fileMode;
  } cases[] = {
      {"a folder that takes no new file", false, true, 0555, true, 0640},
      {"a folder nobody may write, a file anyone may", false, false, 0755, false, 0666},
      {"a file of another user in a folder of the writer", true, true, 0755, false, 0666},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootOnly && !root) continue;  // nobody else can give a file to another user
    if (!c.folderOfWriter && !c.fileOfWriter && !root) continue;
    testing::TempDir dir;
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    const std::string path = (folder / "mine.ini").string();
    std::ofstream(path, std::ios::binary) << "[A]\r\nkey=old\r\n";
    if (root) {
      // nobody passes the test's folder; the owners are set as the case says.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
      if (c.folderOfWriter) {
        ASSERT_EQ(::chown(folder.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
      }
      if (c.fileOfWriter) {
        ASSERT_EQ(::chown(path.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
      }
    }
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const struct stat before = StatOf(path);

    // What the writer saw, step by step.
    const std::string seen = testing::AsUnprivilegedUser([&] {
      std::string steps = Name(ReplaceRegularFile(path, "[A]\r\n"));
      steps += "|" + Contents(path);
      // Longer than the old contents, beyond a size limit: the old contents stay.
      const int limited = testing::RunWithFileSizeLimit(20, [&] {
        return ReplaceRegularFile(path, std::string(100, 'n')) == FileStatus::WriteFailed ? 0 : 1;
      });
      steps += "|" + std::to_string(limited) + "|" + Contents(path);
      return steps + "|" + Name(ReplaceRegularFile(path, "[A]\r\nkey=a longer value\r\n"));
    });
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    EXPECT_EQ(seen, "Ok|[A]\r\n|0|[A]\r\n|Ok");
    EXPECT_EQ(Contents(path), "[A]\r\nkey=a longer value\r\n");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"mine.ini"});
  }
}

}  // namespace
}  // namespace orvel
