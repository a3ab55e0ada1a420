/*
 * Keeps settings as named sections of name=value lines in one text file. Each read loads and
 * parses the whole file, then searches the sections without regard to ASCII case. Each write or
 * erase passes a small edit function to modify, which takes the lock, loads, applies the edit,
 * serialises and replaces the file, in that order. Nothing is cached between calls, so a read sees
 * what other programs have written. The edit function's result tells modify whether the file needs
 * rewriting at all.
 */
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"

namespace qrl {
namespace {

// A larger file is not read (and so not rewritten either).
constexpr uint64_t kMaxFileSize = uint64_t{1} << 20;

// Folds only the ASCII letters A to Z, independent of the locale; bytes from 0x80 up must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Trailing backslashes of the key are dropped first, so "A\B\" and "A\B" with section "C" both
// give "A\B\C". An empty section name addresses the key itself.
std::string SectionPath(std::string_view key, std::string_view section) {
  std::string p(key);
  while (!p.empty() && p.back() == '\\') p.pop_back();
  if (!section.empty()) {
    p.push_back('\\');
    p.append(section);
  }
  return p;
}

// Bytes that would break the line structure are written as %XX.
std::string Escape(std::string_view s, bool isName) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The unsigned type matters: bytes from 0x80 up would be negative in a signed char, pass the
    // control character test and index the hex table out of range.
    const auto c = static_cast<unsigned char>(s[i]);
    // '=' is escaped in names because Parse splits at the first one, and a leading '[' or ';'
    // because it would read as a section or a comment. Escaping '%' itself keeps a literal "%41"
    // from coming back as "A": it is stored as "%2541".
    const bool special = c < 0x20 || c == 0x7F || c == '%' ||
                         (isName && (c == '=' || (i == 0 && (c == '[' || c == ';')))) ||
                         (c == ' ' && (i == 0 || i + 1 == s.size()));
    if (special) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape. A '%' without two hex digits after it is kept as it stands, so "50%" typed by
// hand reads as "50%".
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Lines that fit no form are skipped instead of failing the whole file. Comments and skipped lines
// are not stored in the result, so the next rewrite drops them.
std::vector<SettingsStore::Section> Parse(const std::string& text) {
  std::vector<SettingsStore::Section> sections;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    // For a last line without a newline this moves past the end of the text, which ends the loop.
    pos = end + 1;
    // Accepts CRLF files. A carriage return that belongs to a value is not lost here, since Escape
    // wrote it as %0D.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      sections.push_back({Unescape(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const size_t eq = line.find('=');
    // A value line before the first section header has no owner and is ignored.
    if (eq == std::string_view::npos || sections.empty()) continue;
    // Only the first '=' separates: "a=b=c" is name "a" with value "b=c". Unescaping comes after
    // the split, so an escaped '=' in a name cannot split the line.
    sections.back().values.push_back({Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1))});
  }
  return sections;
}

std::string Serialise(const std::vector<SettingsStore::Section>& sections) {
  std::string out;
  for (const auto& s : sections) {
    // A section whose last value was erased disappears from the file here, and keyExists no longer
    // finds it.
    if (s.values.empty()) continue;
    out += "[" + Escape(s.path, false) + "]\n";
    for (const auto& v : s.values)
      out += Escape(v.name, true) + "=" + Escape(v.value, false) + "\n";
    out += "\n";
  }
  return out;
}

// Creates each folder above the file, but not the last component: "/a/b/c.ini" makes "/a" and
// "/a/b". Results of mkdir are ignored because existing folders are the usual case; a folder that
// is really absent shows up when the lock file cannot be opened.
void MakeParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

// Holds a flock on its own file for the life of the object. The caller must check held(), since
// construction does not report failure otherwise.
class FileLock {
 public:
  // Close-on-exec keeps a started program from inheriting the descriptor, which would hold the
  // lock on after this object closes its own. A lock path that is itself a symbolic link fails to
  // open.
  FileLock(const std::string& path, int mode)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ < 0) return;
    int r;
    // A signal can interrupt the wait for the lock; that is no failure, so the call is repeated.
    do {
      r = ::flock(fd_, mode);
    } while (r != 0 && errno == EINTR);
    held_ = r == 0;
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Where the file is written: a player may keep it with other settings through a link, and the
// link stays, so the file is replaced where the link points (beside it goes the temporary
// file, and there a read-only file is kept). Nothing when the link leads nowhere.
std::optional<std::string> WritePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  std::string target = fs::canonical(path, ec).string();
  if (ec) return std::nullopt;
  return target;
}

// Returns the first match, or null. The pointer aims into the vector, so adding or erasing
// sections invalidates it.
SettingsStore::Section* FindSection(std::vector<SettingsStore::Section>& all,
                                    std::string_view path) {
  for (auto& s : all)
    if (EqualNoCase(s.path, path)) return &s;
  return nullptr;
}

}  // namespace

std::string SettingsStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative or empty value is passed over in favour of HOME.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = files::Join(home && *home ? home : "/tmp", ".config");
  }
  return files::Join(files::Join(base, "qrl"), "registry.ini");
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

std::string SettingsStore::folder() const {
  const size_t slash = path_.rfind('/');
  // "registry.ini" gives ".", "/registry.ini" gives "/" and "/a/b.ini" gives "/a".
  return slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
}

int SettingsStore::RemoveStaleTemps() const {
  namespace fs = std::filesystem;
  const auto clean = [](const std::string& file) {
    const fs::path path(file);
    const std::string name = path.filename().string();
    const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
    return files::RemoveStaleTemps(folder, [&](std::string_view n) { return n == name; });
  };
  int removed = clean(path_);
  // The target is cleaned only when it differs from the path, so one folder is not gone through
  // twice. A link to nothing has no target to clean.
  if (const auto target = WritePath(path_); target && *target != path_) removed += clean(*target);
  return removed;
}

// Separates two cases: an absent file is an empty store, which a first write may create, while a
// present but unreadable one gives nothing, which makes modify stop.
std::optional<std::vector<SettingsStore::Section>> SettingsStore::load() const {
  const auto bytes = files::ReadAll(path_, kMaxFileSize);
  if (!bytes) {
    // A link to nothing is there too: what it pointed to may come back.
    if (files::Present(path_)) return std::nullopt;
    return std::vector<Section>{};
  }
  return Parse(std::string(bytes->begin(), bytes->end()));
}

// The edit gets the freshly loaded sections and returns true if it changed them. The result is
// true when the file holds what was asked, including when nothing had to change.
template <typename Edit>
bool SettingsStore::modify(Edit edit) {
  // Must come before the lock, because the lock file lies in the same folder as the settings file.
  MakeParents(path_);
  // The lock is on a separate file because each write replaces the settings file: a lock on the
  // old file would not stop a program that opens the new one.
  FileLock lock(path_ + ".lock", LOCK_EX);
  // Without the lock another program's write could be lost; a file that is there but cannot
  // be read would be replaced by the one value written.
  if (!lock.held()) return false;
  auto sections = load();
  if (!sections) return false;
  if (!edit(*sections)) return true;
  const std::string text = Serialise(*sections);
  const auto target = WritePath(path_);
  return target &&
         files::WriteAtomic(*target, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Takes no lock: since writes replace the file in one step, a reader gets either the old content
// or the new. A file that cannot be read looks empty here. Among duplicate names the first wins.
std::optional<std::string> SettingsStore::readString(std::string_view key, std::string_view section,
                                                     std::string_view name) const {
  auto all = load().value_or(std::vector<Section>{});
  const Section* s = FindSection(all, SectionPath(key, section));
  if (!s) return std::nullopt;
  for (const auto& v : s->values)
    if (EqualNoCase(v.name, name)) return v.value;
  return std::nullopt;
}

std::string SettingsStore::readString(std::string_view key, std::string_view section,
                                      std::string_view name, std::string_view fallback) const {
  auto v = readString(key, section, name);
  return v ? *v : std::string(fallback);
}

int SettingsStore::readInt(std::string_view key, std::string_view section, std::string_view name,
                           int fallback) const {
  const auto v = readString(key, section, name);
  return v ? ParseInt(*v, fallback) : fallback;
}

int SettingsStore::ParseInt(std::string_view value, int fallback) {
  if (value.empty()) return fallback;
  int result = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, result);
  // The whole text has to be the number: "12px", " 12" and a lone "+" give the fallback, and so
  // does 2147483648, which overflows a 32-bit int.
  if (ec != std::errc() || ptr != last) return fallback;
  return result;
}

bool SettingsStore::SameName(std::string_view a, std::string_view b) {
  return EqualNoCase(a, b);
}

bool SettingsStore::writeString(std::string_view key, std::string_view section,
                                std::string_view name, std::string_view value) {
  const std::string path = SectionPath(key, section);
  return modify([&](std::vector<Section>& all) {
    Section* s = FindSection(all, path);
    if (!s) {
      all.push_back({path, {}});
      // The pointer is taken again from the vector, as the search found nothing to point to.
      s = &all.back();
    }
    for (auto& v : s->values) {
      if (EqualNoCase(v.name, name)) {
        // Values compare exactly, unlike names. An equal value skips the rewrite, and the call
        // still reports success.
        if (v.value == value) return false;
        v.value = std::string(value);
        return true;
      }
    }
    s->values.push_back({std::string(name), std::string(value)});
    return true;
  });
}

bool SettingsStore::writeInt(std::string_view key, std::string_view section, std::string_view name,
                             int value) {
  return writeString(key, section, name, std::to_string(value));
}

// Removes every value that matches, duplicates included. Erasing something that is not there
// succeeds without a write.
bool SettingsStore::eraseValue(std::string_view key, std::string_view section,
                               std::string_view name) {
  const std::string path = SectionPath(key, section);
  return modify([&](std::vector<Section>& all) {
    Section* s = FindSection(all, path);
    if (!s) return false;
    const auto before = s->values.size();
    std::erase_if(s->values, [&](const Value& v) { return EqualNoCase(v.name, name); });
    return s->values.size() != before;
  });
}

// Matches the exact path only; sections deeper under it stay, unlike with eraseKey.
bool SettingsStore::eraseSection(std::string_view key, std::string_view section) {
  const std::string path = SectionPath(key, section);
  return modify([&](std::vector<Section>& all) {
    const auto before = all.size();
    std::erase_if(all, [&](const Section& s) { return EqualNoCase(s.path, path); });
    return all.size() != before;
  });
}

namespace {
bool UnderKey(std::string_view sectionPath, std::string_view key) {
  std::string k(key);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  // An empty key covers nothing, so eraseKey with an empty key or only backslashes does not empty
  // the store.
  if (k.empty()) return false;
  if (EqualNoCase(sectionPath, k)) return true;
  // The backslash must follow directly, so key "A\Game" covers "A\Game\Video" but not "A\Game2".
  // The size test comes first to keep the index in range.
  return sectionPath.size() > k.size() && sectionPath[k.size()] == '\\' &&
         EqualNoCase(sectionPath.substr(0, k.size()), k);
}
}  // namespace

bool SettingsStore::eraseKey(std::string_view key) {
  return modify([&](std::vector<Section>& all) {
    const auto before = all.size();
    std::erase_if(all, [&](const Section& s) { return UnderKey(s.path, key); });
    return all.size() != before;
  });
}

// Answers false also when the file is present but cannot be read.
bool SettingsStore::keyExists(std::string_view key) const {
  const auto all = load().value_or(std::vector<Section>{});
  return std::any_of(all.begin(), all.end(),
                     [&](const Section& s) { return UnderKey(s.path, key); });
}

}  // namespace qrl
