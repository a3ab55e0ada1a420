/*
 * Reads the mount table afresh on each call, one entry per line, and picks the disc file systems
 * out of it by type.
 */
#include "platform/Mounts.h"

#include <fstream>
#include <sstream>

namespace qrl {
namespace {

// The kernel writes blanks, tabs, newlines and backslashes in names as "\ooo".
std::string Unescape(const std::string& s) {
  const auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Three octal digits must follow, else the backslash is copied as it stands; "\040" gives 0 *
    // 64 + 4 * 8 + 0 = 32, a blank.
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out.push_back(
          static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<Mount> Mounts::all() const {
  std::vector<Mount> out;
  std::ifstream in(table_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Mount m;
    if (fields >> m.device >> m.folder >> m.type) {
      // Names are decoded only after the split, since a decoded blank would cut one in two.
      m.device = Unescape(m.device);
      m.folder = Unescape(m.folder);
      out.push_back(std::move(m));
    }
  }
  return out;
}

std::vector<std::string> Mounts::discFolders() const {
  std::vector<std::string> out = injected_;
  for (const Mount& m : all()) {
    if (m.type == "iso9660" || m.type == "udf") out.push_back(m.folder);
  }
  return out;
}

}  // namespace qrl
