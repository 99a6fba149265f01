#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace orvel {

namespace {

// A descriptor closed when it goes out of scope, or earlier by Close to learn whether closing failed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

FileStatus FromErrno(int error) {
  return error == ENOENT ? FileStatus::Missing : FileStatus::CannotOpen;
}

// What the path names, links followed.
FileStatus Examine(const std::string& path, struct stat* st) {
  if (path.empty()) return FileStatus::CannotOpen;
  if (::stat(path.c_str(), st) != 0) return FromErrno(errno);
  return S_ISREG(st->st_mode) ? FileStatus::Ok : FileStatus::NotRegular;
}

// Opens without ever waiting (O_NONBLOCK: a FIFO put there since Examine must not hang us), and checks
// that what was opened is still a regular file. Returns -1 with *status set otherwise.
int OpenRegular(const std::string& path, int flags, FileStatus* status, struct stat* st) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    *status = FromErrno(errno);
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    *status = FileStatus::NotRegular;
    return -1;
  }
  *status = FileStatus::Ok;
  return fd;
}

// Writes every byte at the descriptor's offset; wrote(n) hears of each chunk that went.
template <typename Wrote>
bool WriteAll(int fd, std::string_view bytes, Wrote wrote) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    wrote(static_cast<std::size_t>(n));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes, [](std::size_t) {});
}

// Reads from the descriptor's offset to the end of a file of st's size, but never past maxBytes: a file
// that grows meanwhile is refused too. The bytes are cleared unless the status is Ok.
FileStatus ReadToEnd(int fd, const struct stat& st, std::uint64_t maxBytes, std::string* bytes) {
  bytes->clear();
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return FileStatus::TooLarge;
  FileStatus status = FileStatus::Ok;
  std::array<char, 65536> chunk;
  for (;;) {
    const std::uint64_t room = maxBytes - std::min<std::uint64_t>(bytes->size(), maxBytes) + 1;
    const ssize_t n = ::read(fd, chunk.data(), std::min<std::uint64_t>(chunk.size(), room));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = FileStatus::ReadFailed;
      break;
    }
    if (n == 0) break;
    bytes->append(chunk.data(), static_cast<std::size_t>(n));
    if (bytes->size() > maxBytes) {
      status = FileStatus::TooLarge;
      break;
    }
  }
  if (status != FileStatus::Ok) bytes->clear();
  return status;
}

// Closes the file. Closing is where some file systems (NFS, FUSE) report the bytes that found no room;
// a second descriptor keeps the file at hand so that mend(descriptor) can set it right then.
template <typename Mend>
bool CloseOrMend(Descriptor& file, Mend mend) {
  Descriptor spare(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
  if (file.Close()) return true;
  if (spare.get() >= 0) mend(spare.get());
  return false;
}

// The permissions a newly created file gets, as open(2) would give them.
mode_t NewFileMode() {
  // umask can only be read by setting it; everything runs on the GUI thread, so nobody sees the 0.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the old one's owner and group, where they differ from what it got.
bool TakeOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return ::fchown(fd, now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid,
                  now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid) == 0;
}

// A file written in place has its old bytes kept in memory, to be put back should the write fail.
constexpr std::uint64_t kMaxRewrittenBytes = 64u << 20;

// Gives the file the length, cutting only where it has another: where the length is right already, a
// file system that fails every cut cannot spoil the save.
bool CutTo(int fd, off_t length) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size == length) return true;
  return ::ftruncate(fd, length) == 0;
}

// Gives a file written in place its old bytes again, after a step of the write failed. The room claimed
// past the old length is cut off even where the old bytes cannot be written: a write that failed from
// its first byte on left them as they were.
void PutBack(int fd, std::string_view old) {
  if (::lseek(fd, 0, SEEK_SET) == 0) static_cast<void>(WriteAll(fd, old));
  static_cast<void>(CutTo(fd, static_cast<off_t>(old.size())));
  static_cast<void>(::fsync(fd));
}

// Writes the file itself where no new file can take its place with its owner. The room is claimed
// first, so that a full disk or a size limit fails before the old contents change; claiming it gives a
// growing file its new length, so only a shorter file is cut after the write. Should a later step fail
// still (a file system that claims room it does not have, or loses the bytes at fsync or close), the old
// bytes are put back: the file ends new or old, never part of each, unless neither writing nor cutting
// works any more.
FileStatus RewriteInPlace(const std::string& path, std::string_view bytes) {
  FileStatus status = FileStatus::Ok;
  struct stat st {};
  // Read as well as write: the old bytes are read to be put back, and where the file system has no
  // fallocate of its own (NFSv3, FUSE, ext4 without extents) glibc claims the room by reading a byte of
  // each block. A file we may write but not read is therefore left alone (CannotOpen): written in place,
  // it could end neither old nor new.
  Descriptor file(OpenRegular(path, O_RDWR, &status, &st));
  if (status != FileStatus::Ok) return status == FileStatus::Missing ? FileStatus::CannotOpen : status;
  std::string old;
  status = ReadToEnd(file.get(), st, kMaxRewrittenBytes, &old);
  if (status != FileStatus::Ok) return status;
  const auto oldLength = static_cast<off_t>(old.size());
  const auto length = static_cast<off_t>(bytes.size());
  if (length > oldLength && ::posix_fallocate(file.get(), 0, length) != 0) {
    // What was claimed before the room ran out is given back.
    static_cast<void>(CutTo(file.get(), oldLength));
    return FileStatus::WriteFailed;
  }
  if (::lseek(file.get(), 0, SEEK_SET) != 0 || !WriteAll(file.get(), bytes) || !CutTo(file.get(), length) ||
      ::fsync(file.get()) != 0) {
    PutBack(file.get(), old);
    return FileStatus::WriteFailed;
  }
  return CloseOrMend(file, [&](int spare) { PutBack(spare, old); }) ? FileStatus::Ok
                                                                    : FileStatus::WriteFailed;
}

// Where the bytes of one append went. With O_APPEND each write goes to the end of the file as it is
// then, so another writer's bytes may come before, between or after ours; the descriptor's offset after
// a write is the end of its bytes, whatever others write meanwhile.
class Landing {
 public:
  // After a write of n bytes through fd.
  void Wrote(int fd, std::size_t n) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    const off_t start = end - static_cast<off_t>(n);
    if (end < 0 || (any_ && start != end_)) together_ = false;
    if (!any_) start_ = start;
    any_ = true;
    end_ = end;
  }

  // Cuts our bytes off again where they lie together at the end. Someone else's bytes after or between
  // them stay, and so do ours: cutting would take theirs too. (A writer that appends between the look at
  // the length and the cut still loses its bytes; only a lock every writer took would prevent that.)
  void TakeBack(int fd) const {
    if (!any_ || !together_) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size == end_) static_cast<void>(::ftruncate(fd, start_));
  }

 private:
  bool any_ = false;
  bool together_ = true;
  off_t start_ = 0;
  off_t end_ = 0;
};

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
  FileRead result;
  struct stat st {};
  result.status = Examine(path, &st);
  if (result.status != FileStatus::Ok) return result;
  Descriptor file(OpenRegular(path, O_RDONLY, &result.status, &st));
  if (result.status != FileStatus::Ok) return result;
  result.status = ReadToEnd(file.get(), st, maxBytes, &result.bytes);
  return result;
}

FileStatus ReplaceRegularFile(const std::string& path, std::string_view bytes) {
  std::string target = path;
  struct stat st {};
  if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return FileStatus::CannotOpen;
    target = real.get();
  }
  const FileStatus found = Examine(target, &st);
  if (found != FileStatus::Ok && found != FileStatus::Missing) return found;
  // A file we may not write is not swapped for another behind its owner's back.
  if (found == FileStatus::Ok && ::access(target.c_str(), W_OK) != 0) return FileStatus::CannotOpen;

  const std::size_t slash = target.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string temporary = target.substr(0, nameAt) + "." + target.substr(nameAt) + ".XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) {
    // A folder that takes no new file cannot keep a file we may write from being written.
    if (found == FileStatus::Ok && (errno == EACCES || errno == EPERM)) return RewriteInPlace(target, bytes);
    return FileStatus::CannotOpen;
  }
  if (found == FileStatus::Ok && !TakeOwner(file.get(), st)) {
    // Only the file's owner or root may give a file away; anyone else keeps the owner by writing the
    // file itself.
    const int error = errno;
    file.Close();
    ::unlink(temporary.c_str());
    return error == EPERM || error == EINVAL ? RewriteInPlace(target, bytes) : FileStatus::WriteFailed;
  }
  // After the owner: a change of owner clears the set-id bits.
  const mode_t mode = found == FileStatus::Ok ? st.st_mode & 07777 : NewFileMode();
  bool written = ::fchmod(file.get(), mode) == 0 && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
  written = file.Close() && written;
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return FileStatus::WriteFailed;
  }
  return FileStatus::Ok;
}

FileStatus AppendToRegularFile(const std::string& path, std::string_view bytes) {
  struct stat st {};
  FileStatus status = Examine(path, &st);
  if (status != FileStatus::Ok && status != FileStatus::Missing) return status;
  Descriptor file(OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, &status, &st));
  if (status != FileStatus::Ok) return status == FileStatus::Missing ? FileStatus::CannotOpen : status;
  // All or nothing: bytes that found no room are cut off again, as far as that cuts no one else's.
  Landing ours;
  const int fd = file.get();
  if (!WriteAll(fd, bytes, [&](std::size_t n) { ours.Wrote(fd, n); })) {
    ours.TakeBack(fd);
    return FileStatus::WriteFailed;
  }
  return CloseOrMend(file, [&](int spare) { ours.TakeBack(spare); }) ? FileStatus::Ok
                                                                     : FileStatus::WriteFailed;
}

}  // namespace orvel
