#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/file_kinds.h"
#include "support/syscall_filter.h"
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

// Numbered lines cut to size bytes, so that a byte out of place shows.
std::string Lines(const std::string& word, std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) text += word + " " + std::to_string(i) + "\r\n";
  text.resize(size);
  return text;
}

// A file its writer cannot replace by a new one beside it: when this test runs as root, a file of root
// in a folder of root, which nobody then writes; otherwise the writer's own file in its own folder that
// takes no new file. The folder is "folder" in dir; mode is the file's.
std::string FileWrittenInPlace(const fs::path& dir, const std::string& contents, mode_t mode) {
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  const std::string path = (folder / "mine.ini").string();
  std::ofstream(path, std::ios::binary) << contents;
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  if (testing::IsPrivileged()) {
    EXPECT_EQ(::chmod(dir.c_str(), 0711), 0);  // nobody passes the test's folder
  } else {
    EXPECT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  return path;
}

// A save in place on each kind of file system: one without fallocate of its own (NFSv3, many FUSE file
// systems, ext4 without extents), where glibc claims the room by reading a byte of each block and
// writing it back; one that claims room it does not have; one that loses the bytes at a later step.
// The save either leaves the new bytes or the old ones, never part of each, in the same file.
TEST(RegularFile, ASaveInPlaceLeavesTheNewBytesOrTheOld) {
  if (const auto why = testing::WhyNoUnprivilegedUser()) GTEST_SKIP() << *why;
  if (const auto why = testing::WhyNoSyscallFilter()) GTEST_SKIP() << *why;
  constexpr std::uint64_t kNoLimit = RLIM_INFINITY;
  const struct {
    const char* what;
    std::vector<testing::SyscallRule> rules;
    std::uint64_t limit;  // how large the writer's files may grow
    std::size_t newSize;  // of 6,000 bytes before
    mode_t mode;
    FileStatus expected;
  } cases[] = {
      {"fallocate of its own", {}, kNoLimit, 8000, 0666, FileStatus::Ok},
      {"no fallocate", {{SYS_fallocate, EOPNOTSUPP}}, kNoLimit, 8000, 0666, FileStatus::Ok},
      {"no fallocate, a shorter file", {{SYS_fallocate, EOPNOTSUPP}}, kNoLimit, 3000, 0666, FileStatus::Ok},
      {"no fallocate, no room", {{SYS_fallocate, EOPNOTSUPP}}, 7000, 8000, 0666, FileStatus::WriteFailed},
      {"room claimed that is not there", {{SYS_fallocate, 0}}, 7000, 8000, 0666, FileStatus::WriteFailed},
      {"the bytes lost at fsync", {{SYS_fsync, EIO}}, kNoLimit, 8000, 0666, FileStatus::WriteFailed},
      {"the bytes lost at close", {{SYS_close, EIO}}, kNoLimit, 8000, 0666, FileStatus::WriteFailed},
      {"a shorter file, not cut", {{SYS_ftruncate, EIO}}, kNoLimit, 3000, 0666, FileStatus::WriteFailed},
      // A call that fails every time it is made, the putting back included.
      {"every write fails", {{SYS_write, EIO}}, kNoLimit, 8000, 0666, FileStatus::WriteFailed},
      {"every cut fails", {{SYS_ftruncate, EIO}}, kNoLimit, 8000, 0666, FileStatus::Ok},
      {"every cut fails, no fallocate",
       {{SYS_ftruncate, EIO}, {SYS_fallocate, EOPNOTSUPP}},
       kNoLimit,
       8000,
       0666,
       FileStatus::Ok},
      // Its old bytes could not be put back: it is not written at all.
      {"a file that may be written, not read", {}, kNoLimit, 8000, 0222, FileStatus::CannotOpen},
  };
  const std::string old = Lines("old", 6000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string path = FileWrittenInPlace(dir.path(), old, c.mode);
    const struct stat before = StatOf(path);
    const std::string bytes = Lines("new", c.newSize);

    const std::string status = testing::AsUnprivilegedUser([&] {
      return std::to_string(testing::RunWithFileSizeLimit(c.limit, [&] {
        return testing::RunWithSyscallRules(
            c.rules, [&] { return static_cast<int>(ReplaceRegularFile(path, bytes)); });
      }));
    });
    const struct stat after = StatOf(path);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod((dir.path() / "folder").c_str(), 0755), 0);

    EXPECT_EQ(status, std::to_string(static_cast<int>(c.expected)));
    const std::string now = Contents(path);
    EXPECT_EQ(now.size(), c.expected == FileStatus::Ok ? c.newSize : 6000);
    EXPECT_TRUE(now == (c.expected == FileStatus::Ok ? bytes : old)) << "begins " << now.substr(0, 20);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(FolderListing(dir.path() / "folder"), std::vector<std::string>{"mine.ini"});
  }
}

// The old bytes of a file written in place are kept in memory to be put back; one of more than 64 MiB
// is not written at all.
TEST(RegularFile, AFileWrittenInPlaceIsBoundedByWhatCanBeKept) {
  if (const auto why = testing::WhyNoUnprivilegedUser()) GTEST_SKIP() << *why;
  const struct {
    off_t size;
    FileStatus expected;
  } cases[] = {{64 << 20, FileStatus::Ok}, {(64 << 20) + 1, FileStatus::TooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    testing::TempDir dir;
    const std::string path = FileWrittenInPlace(dir.path(), "", 0666);
    ASSERT_EQ(::truncate(path.c_str(), c.size), 0);  // sparse: no disk taken

    const std::string status = testing::AsUnprivilegedUser(
        [&] { return std::to_string(static_cast<int>(ReplaceRegularFile(path, "[A]\r\n"))); });
    ASSERT_EQ(::chmod((dir.path() / "folder").c_str(), 0755), 0);

    EXPECT_EQ(status, std::to_string(static_cast<int>(c.expected)));
    EXPECT_EQ(StatOf(path).st_size, c.expected == FileStatus::Ok ? 5 : c.size);
  }
}

// Another writer (a second instance of the program, a shell's >>) appends to the same file just before
// a step of our append. When our append then fails, it takes back its own bytes, and only where nothing
// follows them: someone else's bytes after or between ours stay, and so do ours.
TEST(RegularFile, AFailedAppendTakesBackOnlyItsOwnBytes) {
  if (const auto why = testing::WhyNoSyscallFilter()) GTEST_SKIP() << *why;
  enum class Step { None, FirstWrite, SecondWrite, Close };
  constexpr std::uint64_t kNoLimit = RLIM_INFINITY;
  const struct {
    const char* what;
    std::uint64_t limit;       // how large our file may grow, till the other writer's line
    Step theirs;               // the step of ours their line comes just before
    std::uint64_t limitAfter;  // how large our file may grow after their line
    Step failing;              // a step that fails without running (ENOSPC, for close EIO)
    FileStatus status;
    const char* expected;
  } cases[] = {
      {"theirs before ours, part of ours fits", 33, Step::FirstWrite, 33, Step::None, FileStatus::WriteFailed,
       "record 1\r\nOTHER WRITER LINE\r\n"},
      {"theirs before ours, the disk full", kNoLimit, Step::FirstWrite, kNoLimit, Step::FirstWrite,
       FileStatus::WriteFailed, "record 1\r\nOTHER WRITER LINE\r\n"},
      {"theirs after part of ours", 14, Step::SecondWrite, 14, Step::None, FileStatus::WriteFailed,
       "record 1\r\nrecoOTHER WRITER LINE\r\n"},
      {"theirs between parts of ours", 14, Step::SecondWrite, 36, Step::None, FileStatus::WriteFailed,
       "record 1\r\nrecoOTHER WRITER LINE\r\nrd "},
      // Every byte of ours reached the file: nothing to take back.
      {"theirs between parts of ours, the rest fits", 14, Step::SecondWrite, kNoLimit, Step::None,
       FileStatus::Ok, "record 1\r\nrecoOTHER WRITER LINE\r\nrd 2\r\n"},
      {"theirs before ours, the close fails", kNoLimit, Step::FirstWrite, kNoLimit, Step::Close,
       FileStatus::WriteFailed, "record 1\r\nOTHER WRITER LINE\r\n"},
      {"theirs after ours, the close fails", kNoLimit, Step::Close, kNoLimit, Step::Close,
       FileStatus::WriteFailed, "record 1\r\nrecord 2\r\nOTHER WRITER LINE\r\n"},
      {"no other writer, the close fails", kNoLimit, Step::None, kNoLimit, Step::Close,
       FileStatus::WriteFailed, "record 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string path =
        testing::MakePath(dir.path(), PathKind::Regular, Use::Write, "Log1.csv", "record 1\r\n");
    const struct stat file = StatOf(path);

    // Our steps on the file, as they come; the other writer has a descriptor of its own.
    int writes = 0;
    int closes = 0;
    const testing::SyscallAnswer answer = [&](const seccomp_data& call) {
      struct stat st {};
      if (::fstat(static_cast<int>(call.args[0]), &st) != 0 || st.st_dev != file.st_dev ||
          st.st_ino != file.st_ino)
        return 0;
      const Step step = call.nr == SYS_close ? (++closes == 1 ? Step::Close : Step::None)
                        : ++writes == 1      ? Step::FirstWrite
                        : writes == 2        ? Step::SecondWrite
                                             : Step::None;
      if (step == Step::None) return 0;
      if (step == c.theirs) {
        // Their limits are not ours.
        const int other = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const bool appended = testing::LiftFileSizeLimit() && other >= 0 &&
                              ::write(other, "OTHER WRITER LINE\r\n", 19) == 19 && ::close(other) == 0 &&
                              testing::SetFileSizeLimit(c.limitAfter);
        if (!appended) return EDOM;  // shows as a file without their line
      }
      if (step == c.failing) return call.nr == SYS_close ? EIO : ENOSPC;
      return 0;
    };
    const int status = testing::RunWithFileSizeLimit(c.limit, [&] {
      return testing::RunWithSyscallRules(
          {{SYS_write, 0, true}, {SYS_close, 0, true}},
          [&] { return static_cast<int>(AppendToRegularFile(path, "record 2\r\n")); }, answer);
    });

    EXPECT_EQ(status, static_cast<int>(c.status));
    EXPECT_EQ(Contents(path), c.expected);
  }
}

}  // namespace
}  // namespace orvel
