#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

// Every file the program reads or writes goes through here, so that only regular files are ever opened:
// a folder, a FIFO, a device or a socket is refused before a byte moves, and no open ever waits (a FIFO
// without a writer would otherwise hang the window for good, and /dev/zero would never end).
enum class FileStatus {
  Ok,
  Missing,     // nothing at the path (for reads)
  NotRegular,  // something at the path that is no regular file
  CannotOpen,  // no access, no such folder, and the like
  TooLarge,    // more bytes than the reader asked for at most, or than a save in place can keep
  ReadFailed,
  WriteFailed,
};

struct FileRead {
  FileStatus status = FileStatus::CannotOpen;
  std::string bytes;  // the whole file when status is Ok
};

// Reads a regular file of at most maxBytes bytes; a larger one is refused without reading it all.
FileRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes);

// Gives the file exactly these bytes. They are written to a new file beside it, with the old one's
// owner, group and mode, which is then renamed over it: whatever fails on the way, the old file stays
// as it was. Where the new file cannot take the old owner (a file of another user that we may write) or
// the folder takes no new file, the file itself is written instead, once there is room for the bytes;
// should that fail part way, its old bytes are put back and the room claimed past them is cut off (only
// where neither writing nor cutting works any more can bytes remain). It must be readable then, to keep the
// old bytes (a file we may only write is refused, CannotOpen), and of at most 64 MiB (TooLarge beyond). A
// missing file is created; a path that names something else than a regular file is refused. A symbolic link
// stays a link: its target is replaced.
FileStatus ReplaceRegularFile(const std::string& path, std::string_view bytes);

// Adds the bytes to the end of a regular file, created when missing. All or nothing: when not every
// byte reaches the file, the bytes that did are cut off again. Another writer's bytes are never cut:
// where some came after or between ours, the file is left as it is (WriteFailed all the same).
FileStatus AppendToRegularFile(const std::string& path, std::string_view bytes);

}  // namespace orvel
