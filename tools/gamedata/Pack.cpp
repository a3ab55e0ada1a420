#include "tools/gamedata/Pack.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/TextCodec.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::gamedata {
namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The lower-cased extension with its dot, or "".
std::string Extension(std::string_view path) {
  const std::string_view base = BaseName(path);
  const size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(base.substr(dot));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

}  // namespace

std::string EntryNameOf(const std::string& path) {
  std::string_view base = BaseName(path);
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot != 0) base = base.substr(0, dot);
  const std::string name = Utf8ToCp932(base);
  if (std::count(name.begin(), name.end(), '?') != std::count(base.begin(), base.end(), '?')) {
    throw Error(path + ": the name has a character that CP932 cannot encode");
  }
  return name;
}

ArchiveEntry EntryFromFile(const std::string& path, IndexLayout layout) {
  ArchiveEntry entry{EntryNameOf(path), {}};
  const std::string ext = Extension(path);
  try {
    if (layout == IndexLayout::Script && ext == ".txt") {
      const Bytes text = ReadFile(path);
      entry.data =
          EncodeScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    } else if (layout == IndexLayout::Resource && ext == ".png") {
      entry.data = EncodePicture(ReadPng(path));
    } else {
      entry.data = ReadFile(path);
    }
  } catch (const Error& e) {
    const std::string what = e.what();
    throw Error(what.starts_with(path) ? what : path + ": " + what);
  }
  return entry;
}

Bytes PackFiles(const std::vector<std::string>& paths, IndexLayout layout, int nameWidth) {
  std::vector<ArchiveEntry> entries;
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    ArchiveEntry entry = EntryFromFile(path, layout);
    // The engine finds only the first entry of a name, so a second one would be dead weight.
    if (!seen.insert(UpperCp932(entry.name)).second) {
      throw Error(path + ": another file already gives the entry name \"" +
                  Cp932ToUtf8(entry.name) + "\"");
    }
    entries.push_back(std::move(entry));
  }
  return WriteArchive(layout, entries, nameWidth);
}

}  // namespace qrl::gamedata
