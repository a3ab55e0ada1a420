/*
 * Lays out archives in memory and moves whole files to and from disk. The index size depends only
 * on the layout, the number of names and the name field's width, so each entry's offset is known
 * before its data is placed. WriteArchive gathers names and sizes, has the index made from them
 * and appends the data in the same order, which is what makes the offsets true. Reading compares
 * the file's state before and after its bytes were taken.
 */
#include "tools/gamedata/ArchiveWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/TextCodec.h"

namespace qrl::gamedata {
namespace {

// Little-endian whatever the host's byte order: 0x1234 is stored as 34 12 00 00. Bits above the
// lowest 32 are dropped, so the caller has to bound the value.
void PutU32(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The message of a failed read, with the reason errno gives; a file that opened but is no
// regular file (a folder, a FIFO, a device) sets none.
std::string CannotRead(const std::string& path) {
  return "cannot read " + path + ": " + (errno != 0 ? std::strerror(errno) : "not a regular file");
}

// Reads up to `size` bytes; fewer only at the end of the file.
size_t ReadUpTo(int fd, uint8_t* data, size_t size, const std::string& path) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    // A signal came before any byte was read, so the same request is simply made again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(CannotRead(path));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A write moves the file's modification and change times; a truncation or an append its size.
bool SameVersion(const struct stat& a, const struct stat& b) {
  // The access time is left out, since reading the file may itself move it.
  return a.st_size == b.st_size && SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

}  // namespace

int FitNameWidth(const std::vector<std::string>& names) {
  size_t longest = 0;
  for (const auto& name : names) longest = std::max(longest, name.size());
  return static_cast<int>(std::max<size_t>(32, longest + 1));
}

size_t NameFieldWidth(IndexLayout layout, const std::vector<std::string>& names, int nameWidth) {
  if (layout == IndexLayout::Script) return 56;
  if (nameWidth == 0) nameWidth = FitNameWidth(names);
  // A 0 has become at least 32 by now, so this refuses negative widths only; the script layout
  // returned above without looking at `nameWidth`.
  if (nameWidth < 1) throw Error("the name width must be at least 1");
  return static_cast<size_t>(nameWidth);
}

void CheckNameFits(const std::string& name, size_t width) {
  // The name must be shorter than the field to leave room for its NUL: a width of 56 takes 55
  // bytes at most. A NUL inside would end the name early.
  if (name.empty() || name.size() >= width || name.find('\0') != std::string::npos) {
    throw Error("the entry name \"" + Cp932ToUtf8(name) + "\" (" + std::to_string(name.size()) +
                " bytes in CP932) does not fit a name field of " + std::to_string(width) +
                " bytes with its NUL");
  }
}

Bytes WriteArchiveIndex(IndexLayout layout, const std::vector<std::string>& names,
                        const std::vector<uint64_t>& sizes, int nameWidth) {
  const size_t width = NameFieldWidth(layout, names, nameWidth);
  const size_t header = layout == IndexLayout::Script ? 4 : 8;
  const size_t record = width + 8;

  Bytes out(header + record * names.size());
  // Offsets count from the start of the archive. Two resource names at width 32 give 8 + 2 * 40 =
  // 88, so the first entry lies at 88 and, if it takes 100 bytes, the second at 188.
  uint64_t offset = out.size();
  PutU32(out.data(), names.size());
  if (layout == IndexLayout::Resource) PutU32(out.data() + 4, width);
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    CheckNameFits(name, width);
    uint8_t* r = out.data() + header + k * record;
    std::memcpy(r, name.data(), name.size());
    PutU32(r + width, offset);
    PutU32(r + width + 4, sizes[k]);
    offset += sizes[k];
  }
  // PutU32 may have cut an offset or size by now, but the 64-bit sum bounds them all, so an index
  // with cut values is not returned.
  if (offset > UINT32_MAX) throw Error("the archive would be larger than 4 GiB");
  return out;
}

Bytes WriteArchive(IndexLayout layout, const std::vector<ArchiveEntry>& entries, int nameWidth) {
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  for (const auto& e : entries) {
    names.push_back(e.name);
    sizes.push_back(e.data.size());
  }
  Bytes out = WriteArchiveIndex(layout, names, sizes, nameWidth);
  for (const auto& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

std::string CannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

void CheckOutput(const std::string& path) {
  struct stat st {};
  // A path where nothing stands yet passes, and so does a folder, which is left to the write
  // itself.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw Error("cannot write " + path + ": not a regular file, which is never replaced");
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  CheckOutput(path);
  files::AtomicFileWriter file(path);
  if (!file.Append(bytes.data(), bytes.size()) || !file.Commit())
    throw Error(CannotWrite(path, file.error()));
}

Bytes ReadFile(const std::string& path, const std::function<void()>& beforeRead) {
  // CannotRead tells its reasons apart by errno; a value left by an earlier call would give a file
  // of the wrong type an unrelated reason.
  errno = 0;
  const files::FileHandle f = files::OpenForReading(path);
  struct stat before {};
  if (!f || ::fstat(f.fd(), &before) != 0) throw Error(CannotRead(path));
  if (beforeRead) beforeRead();
  Bytes out(static_cast<size_t>(before.st_size));
  const size_t got = ReadUpTo(f.fd(), out.data(), out.size(), path);
  uint8_t more = 0;
  // Asks for one byte past the stated size, and only when all the stated bytes came. A file with
  // size 0 but some content gets `got` = 0, and this byte alone reveals the content.
  const bool grew = got == out.size() && ReadUpTo(f.fd(), &more, 1, path) > 0;
  struct stat after {};
  if (::fstat(f.fd(), &after) != 0) throw Error(CannotRead(path));
  const std::string size = std::to_string(out.size());
  // The files of /proc and /sys give a size that is not their length, and no write moves them.
  if ((got < out.size() || grew) && SameVersion(before, after)) {
    throw Error(path + ": the system gives its size as " + size + " bytes but its content " +
                (grew ? "is longer" : "ends after " + std::to_string(got) + " bytes") +
                ", as for a file of /proc or /sys: copy it to a file of its own first");
  }
  const std::string changed = path + ": the file changed while it was read: ";
  if (got < out.size())
    throw Error(changed + "it ended after " + std::to_string(got) + " of its " + size + " bytes");
  if (grew) throw Error(changed + "it grew past its " + size + " bytes");
  // The length can match while old and new bytes are mixed, so a rewrite in place is caught by its
  // times.
  if (!SameVersion(before, after)) throw Error(changed + "it was written or touched meanwhile");
  return out;
}

}  // namespace qrl::gamedata
