#pragma once
// File names and whole-file reads and writes. Names from game data may differ in
// letter case from the files on disk, so lookups ignore case.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

using Bytes = std::vector<uint8_t>;

namespace files {

// Joins with exactly one "/" between the parts, whether or not `folder` ends in one.
std::string Join(std::string_view folder, std::string_view name);

// The path of `name` inside `folder`: the exact name when it exists, else the first entry
// whose name equals it without regard to ASCII case. `name` may hold "/"-separated parts;
// each is matched in turn. Returns the joined path unchanged when nothing matches.
std::string Resolve(std::string_view folder, std::string_view name);

// An open file descriptor, closed when the handle goes.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()), size_(other.size_) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The size of the file when it was opened.
  uint64_t size() const { return size_; }
  // Hands the descriptor over; the handle no longer closes it.
  int release();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

enum class Links { Follow, Refuse };

// Opens a file from outside for reading. Opening never waits (a FIFO under the name would wait
// for a writer forever), and anything but a regular file (a FIFO, a device, a folder, and a
// link where links are refused) is refused as a damaged file is: the handle is then not open.
[[nodiscard]] FileHandle OpenForReading(const std::string& path, Links links = Links::Follow);

[[nodiscard]] bool Exists(const std::string& path);
// True when anything at all is at `path`: a file, a folder, a device, a link even to nothing.
[[nodiscard]] bool Present(const std::string& path);
[[nodiscard]] bool IsDirectory(const std::string& path);
[[nodiscard]] std::optional<uint64_t> FileSize(const std::string& path);
// Whether a file may be written over `path`: nothing is there, or a file this process may write
// that carries a write bit (a read-only file is kept even from root).
[[nodiscard]] bool MayReplace(const std::string& path);

// Reads the whole file. A file larger than `limit` bytes is refused (nullopt) without being
// read, so a huge or sparse file from outside costs nothing.
[[nodiscard]] std::optional<Bytes> ReadAll(const std::string& path, uint64_t limit,
                                           Links links = Links::Follow);
// The limit for the author's own files (tools, tests), never for data from outside.
inline constexpr uint64_t kAnySize = UINT64_MAX;
// Reads the first bytes of the file, at most `limit` of them.
[[nodiscard]] std::optional<Bytes> ReadHead(const std::string& path, uint64_t limit);
// Reads `size` bytes at `offset`; nullopt on a short read.
[[nodiscard]] std::optional<Bytes> ReadRange(const std::string& path, uint64_t offset,
                                             uint64_t size);

// Writes to a temporary file beside `path`, syncs it and renames it over `path`, so a crash
// or a full disk never leaves a half-written file. Returns false (old file intact) on failure.
// An existing file this process may not write, or one without any write bit (read-only even
// to root), is never replaced. One replaced keeps its permission bits, owner, group and
// extended attributes (its ACL among them); where this process cannot give the new file the
// old one's owner, group or attributes, the old file stays and the write fails. The temporary
// file is always newly created (never a file or link already there).
[[nodiscard]] bool WriteAtomic(const std::string& path, const uint8_t* data, size_t size);
[[nodiscard]] inline bool WriteAtomic(const std::string& path, const Bytes& bytes) {
  return WriteAtomic(path, bytes.data(), bytes.size());
}

// What a new file takes of the one it stands for.
enum class Ownership {
  Keep,  // its owner, group and extended attributes, or nothing is written
  Copy,  // a copy the writer keeps: its owner may be the writer; where the group cannot be
         // kept, the group loses its access instead of another group gaining it
};
enum class WriteResult {
  Written,
  Failed,
  NotKept,  // the old file's owner, group or attributes could not be kept: nothing written
};
// WriteAtomic for a file that stands for the one at `like` (a staged text to be renamed over
// it, a copy of it): it takes that file's mode, group, owner and attributes, not those of
// whatever is at `path`.
[[nodiscard]] WriteResult WriteAtomicLike(const std::string& path, const std::string& like,
                                          Ownership ownership, const uint8_t* data, size_t size);
// Writes `data` into the existing regular file at `path` itself (never through a link), so
// its owner, group, attributes and other names stay. Not atomic: a caller keeps the old and the
// new text elsewhere first. False when the file could not be opened or written whole.
[[nodiscard]] bool WriteInPlace(const std::string& path, const uint8_t* data, size_t size);
// A file written piece by piece and put in place whole, as WriteAtomic does, so a large file
// never has to be held in memory. Until Commit succeeds the old file stays; a writer that is
// destroyed uncommitted removes its temporary file.
class AtomicFileWriter {
 public:
  // The new file stands for the one at `like` (the path itself when empty).
  explicit AtomicFileWriter(std::string path, std::string like = {},
                            Ownership ownership = Ownership::Keep);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  [[nodiscard]] bool Append(const uint8_t* data, size_t size);
  // Writes over bytes already appended (a header filled in at the end).
  [[nodiscard]] bool WriteAt(uint64_t offset, const uint8_t* data, size_t size);
  // Syncs the file and renames it over the path; false when any step failed.
  [[nodiscard]] bool Commit();
  // Why the last Commit failed, when it did.
  [[nodiscard]] WriteResult result() const { return result_; }
  // The system's reason for the first step that failed (an errno value; EACCES for a file that
  // may not be replaced), 0 while none has.
  [[nodiscard]] int error() const { return error_; }

 private:
  bool Fail(int error);

  std::string path_;
  std::string like_;
  Ownership ownership_;
  std::string temp_;
  FileHandle file_;
  bool failed_ = false;
  WriteResult result_ = WriteResult::Failed;
  int error_ = 0;
};

// WriteAtomic, except that a file which already holds exactly these bytes is left alone: no
// write and no wait for the disk.
[[nodiscard]] bool WriteAtomicIfChanged(const std::string& path, const Bytes& bytes);

// The name WriteAtomic gives its temporary file for `path` in the process `pid`.
std::string TempNameFor(const std::string& path, long pid);
// Creates `temp` as a new empty file for a writer that fills it by name, as WriteAtomic creates
// its own: never opening what stands there, which it leaves unless it is this user's own
// leftover. False (errno set) when it cannot.
[[nodiscard]] bool CreateTempFile(const std::string& temp);
// Removes the temporary files WriteAtomic left in `folder` when a process died while writing
// a file whose name `ours` takes for one the program writes there: those of processes no
// longer running, and this process's own (call it before writing there). Only regular files
// of this process's user go; anything else under such a name was not left by the program.
// Returns how many were removed.
int RemoveStaleTemps(const std::string& folder,
                     const std::function<bool(std::string_view name)>& ours);

// The folder of the running executable.
std::string ProgramFolder();

}  // namespace files
}  // namespace qrl
