/*
 * Removes the files of the installed manual that a text list names, then the manual folder itself
 * if nothing is left in it. ParseManualFileList turns the raw text into relative UTF-8 paths and
 * drops lines that could lead out of the folder. ApplyManualFileList then checks each path again
 * on the disk, where links count, before deleting. Whatever the list doesn't name stays, since
 * folders go only by rmdir, which refuses one that isn't empty.
 */
#include "install/common/ManualFileList.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

// A list longer than this is not read.
constexpr uint64_t kMaxListFile = uint64_t{1} << 20;

// Checks lead and continuation bytes only, enough to tell the two encodings apart. A lead of 0xE3
// asks for three bytes; 0x82 can't begin a character, so such a line is taken as CP932.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// The entry as clean relative parts joined by "/", or empty when it is unusable.
std::string CleanEntry(std::string line) {
  // Must come before the backslashes are replaced: in CP932 the byte 0x5C can be the second half
  // of a character, and changing it there would spoil the name.
  if (!IsUtf8(line)) line = Cp932ToUtf8(line);
  std::replace(line.begin(), line.end(), '\\', '/');
  if (line.empty() || line.front() == '/') return {};
  std::string out;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find('/', start);
    if (end == std::string::npos) end = line.size();
    const std::string part = line.substr(start, end - start);
    start = end + 1;
    // Empty and "." parts vanish, so "a\.\b\\c.txt" becomes "a/b/c.txt".
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find(':') == 1) return {};  // leaves the folder; "C:" drive form
    if (!out.empty()) out.push_back('/');
    out += part;
  }
  for (const unsigned char c : out) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return out;
}

// Empty when the path doesn't exist or can't be resolved. Inside then says no for it, so the entry
// is skipped.
std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(::realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// The slash test keeps siblings out: "/g/manual2" starts with "/g/manual" but isn't inside it.
bool Inside(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

}  // namespace

std::vector<std::string> ParseManualFileList(std::string_view text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    // Only the end of the line is trimmed, which also takes the CR of a CRLF file; leading blanks
    // remain part of the name.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (std::string entry = CleanEntry(std::move(line)); !entry.empty()) {
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

void ApplyManualFileList(const std::string& listFolder, const std::string& installFolder) {
  const auto list = files::ReadAll(files::Resolve(listFolder, kManualFileList), kMaxListFile);
  if (!list) return;
  const std::string manual = files::Join(installFolder, kManualFolder);
  struct stat st {};
  // A "manual" that is a link could point anywhere: leave it alone.
  if (::lstat(manual.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  const std::string realManual = RealPath(manual);
  if (realManual.empty()) return;

  const auto entries = ParseManualFileList(
      std::string_view(reinterpret_cast<const char*>(list->data()), list->size()));
  // Goes from the last entry to the first, so a folder listed ahead of its contents is reached
  // after them and is empty by the time rmdir is tried.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const std::string path = files::Resolve(manual, *it);
    const size_t slash = path.rfind('/');
    // The folder that holds the entry must really lie in the manual folder (no link on the way).
    if (!Inside(RealPath(path.substr(0, slash)), realManual)) continue;
    if (::lstat(path.c_str(), &st) != 0) continue;
    // A dot anywhere in the entry marks it as a file, none as a folder. The kind found on disk
    // must agree: "notes" as a plain file or "v1.0" as a folder is left alone.
    if (it->find('.') != std::string::npos) {
      if (!S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    } else if (S_ISDIR(st.st_mode)) {
      ::rmdir(path.c_str());
    }
  }
  ::rmdir(manual.c_str());
}

}  // namespace qrl
