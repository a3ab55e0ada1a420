/*
 * Copies one file at a time for the installer, reading and writing through raw descriptors. Both
 * public methods open the source, make a fresh target and hand the pair to copyData, which moves
 * it chunk by chunk through readChunk and writeAll. A target counts as finished only after its
 * mode is set, it is synced and its close succeeds. They differ in failure handling: copyChunked
 * reports progress, can be aborted and gives up with a message, while copyWhole asks whether to
 * start over.
 */
#include "install/common/Copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "install/common/Texts.h"
#include "platform/Files.h"

namespace qrl {
namespace {

// Owns one descriptor, with -1 meaning none. close() gives up ownership before it calls the
// kernel, so the destructor can't close the same number a second time, even when that close
// failed.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes now and says whether the kernel accepted the data.
  bool close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
};

int OpenSource(const std::string& path) {
  return files::OpenForReading(path).release();
}

// Unlinking first gives the copy a new file, so an old read-only target or a link of that name is
// replaced rather than written through. The mode stays 0600 until the data is complete; the
// callers set the final one with fchmod.
int CreateTarget(const std::string& path) {
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

uint64_t SizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

ssize_t FileCopier::readAt(int fd, void* buf, size_t size, off_t offset) {
  return ::pread(fd, buf, size, offset);
}

ssize_t FileCopier::writeSome(int fd, const void* buf, size_t size) {
  return ::write(fd, buf, size);
}

// Reads exactly `size` bytes or fails. A try that meets an error or an early end of file starts
// the whole range again, up to kReadTries times; an interrupted call doesn't use up a try.
// Positioned reads make the restart possible, since no file offset has moved.
bool FileCopier::readChunk(int fd, void* buf, size_t size, off_t offset) {
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = readAt(fd, static_cast<char*>(buf) + done, size - done,
                               offset + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done == size) return true;
  }
  return false;
}

// write may accept only part of the data, so the loop goes on from `done`. Unlike a read, a failed
// write isn't tried again here.
bool FileCopier::writeAll(int fd, const void* buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = writeSome(fd, static_cast<const char*>(buf) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// With the default 4 MiB chunk, a 10 MiB file gives two full chunks and a 2 MiB tail read at
// offset 8 MiB. An empty file has neither and returns Ok at once.
FileCopier::Step FileCopier::copyData(int in, int out, uint64_t size, bool withProgress) {
  std::vector<char> buffer(chunk_);
  const uint64_t chunks = size / chunk_;
  for (uint64_t i = 0; i < chunks; ++i) {
    if (!readChunk(in, buffer.data(), chunk_, static_cast<off_t>(i * chunk_)))
      return Step::ReadFailed;
    if (!writeAll(out, buffer.data(), chunk_)) return Step::WriteFailed;
    if (!withProgress) continue;
    ui_.stepProgress();
    ui_.processEvents();
    if (i % 8 == 0) ui_.reportCopyProgress();
    // abort_ refers to the caller's flag, which can change during processEvents above, so it is
    // tested only after that call.
    if (abort_) return Step::Aborted;
  }
  const size_t tail = static_cast<size_t>(size % chunk_);
  if (tail == 0) return Step::Ok;
  if (!readChunk(in, buffer.data(), tail, static_cast<off_t>(chunks * chunk_)))
    return Step::ReadFailed;
  if (!writeAll(out, buffer.data(), tail)) return Step::WriteFailed;
  if (withProgress) ui_.stepProgress();
  return Step::Ok;
}

void FileCopier::failRead(const std::string& name, bool whole) {
  const std::string_view head = whole ? texts::kCdReadFailed : texts::kDiscReadFailed;
  texts::Show(dialogs_, std::string(head) + name, texts::kError, DialogIcon::Warning);
  ui_.setProgress(0);
}

void FileCopier::failWrite() {
  texts::Show(dialogs_, texts::kWriteFailed, texts::kError, DialogIcon::Warning);
  ui_.setProgress(0);
}

bool FileCopier::copyChunked(const std::string& source, const std::string& target,
                             const std::string& name, mode_t mode) {
  Fd in(OpenSource(source));
  if (in.fd < 0) {
    ui_.setCaption(name);
    ui_.processEvents();
    failRead(name, false);
    return false;
  }
  Fd out(CreateTarget(target));
  if (out.fd < 0) {
    failWrite();
    return false;
  }
  Step step = copyData(in.fd, out.fd, SizeOf(in.fd), true);
  // The data is only safe once it reached the disk: a full disk may show up only here.
  if (step == Step::Ok && (::fchmod(out.fd, mode) != 0 || ::fsync(out.fd) != 0 || !out.close())) {
    step = Step::WriteFailed;
  }
  switch (step) {
    case Step::Ok:
      return true;
    case Step::ReadFailed:
      failRead(name, false);
      return false;
    case Step::WriteFailed:
      failWrite();
      return false;
    // No message here: the caller recognises an abort by its own flag and asks its own question.
    case Step::Aborted:
      return false;
  }
  return false;
}

// A source that is missing or not a regular file fails at once, without the retry question. After
// that each round opens both files anew and copies from the first byte, so nothing of a failed
// round is reused.
bool FileCopier::copyWhole(const std::string& source, const std::string& target,
                           const std::string& name, mode_t mode) {
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    failRead(name, true);
    return false;
  }
  if (::lstat(target.c_str(), &st) == 0 && ::unlink(target.c_str()) != 0) {
    failWrite();
    return false;
  }
  for (;;) {
    Fd in(OpenSource(source));
    // The target isn't created when the source can't be opened; both cases end in the same retry
    // question.
    Fd out(in.fd >= 0 ? CreateTarget(target) : -1);
    if (out.fd >= 0 && copyData(in.fd, out.fd, SizeOf(in.fd), false) == Step::Ok &&
        ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0 && out.close()) {
      return true;
    }
    if (texts::Show(dialogs_, texts::kRetryCopy, texts::kError, DialogIcon::Warning,
                    DialogButtons::YesNo) != DialogResult::Yes) {
      ui_.setProgress(0);
      return false;
    }
    ::unlink(target.c_str());
  }
}

}  // namespace qrl
