#include "tools/gamedata/Pack.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/resources/CodedPicture.h"
#include "platform/TextCodec.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"
#include "tools/gamedata/Utf8Text.h"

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

// What the engine could not use is refused here rather than found missing in play: it loads a
// script whole into its buffer or not at all, and reads a picture archive's entries in that
// archive's one format.
void CheckFitsEngine(const std::string& path, const Bytes& data, IndexLayout layout,
                     const std::string& out) {
  if (layout == IndexLayout::Script && data.size() > TScriptBuffer::kCapacity) {
    throw Error(path + ": the script takes " + std::to_string(data.size()) +
                " bytes stored, more than the " + std::to_string(TScriptBuffer::kCapacity) +
                " bytes (0x40000) of the engine's script buffer");
  }
  if (PictureKindOfArchive(out) != CodedPicture::Kind::Missing)
    (void)DecodeAsEngine(out, data, path);
}

}  // namespace

std::string PictureRuleOf(const std::string& archive) {
  const std::string name(BaseName(archive));
  switch (PictureKindOfArchive(archive)) {
    case CodedPicture::Kind::Jpeg:
      return "the engine reads only JPEG pictures from " + name +
             " (PNG files are encoded for zv_gra.qrl)";
    case CodedPicture::Kind::Engine:
      return "the engine reads only pictures of its own format from " + name +
             " (PNG files are encoded to it; JPEG files belong in zv_gjp.qrl)";
    case CodedPicture::Kind::Missing:
      break;
  }
  return "the engine draws no pictures from " + name +
         " (its picture archives are zv_gra.qrl, zv_gra2.qrl, zv_gra3.qrl and zv_gjp.qrl)";
}

Bitmap DecodeAsEngine(const std::string& archive, const Bytes& entry, const std::string& what) {
  Bitmap picture;
  const CodedPicture::Kind kind = PictureKindOfArchive(archive);
  if (!DecodeCodedPicture({kind, entry}, picture)) {
    // A JPEG in the JPEG archive is in the right format: what is wrong lies inside it.
    const bool jpeg = entry.size() >= 2 && entry[0] == 0xFF && entry[1] == 0xD8;
    if (kind == CodedPicture::Kind::Jpeg && jpeg) {
      throw Error(what +
                  ": a JPEG the engine cannot decode: cut short or damaged, in CMYK colours, "
                  "or larger than 8192 pixels on a side");
    }
    throw Error(what + ": not a picture the engine can draw: " + PictureRuleOf(archive));
  }
  // A header without a magic number reads many a file as a picture with no pixels.
  if (picture.empty()) {
    throw Error(what + ": read as a picture of " + std::to_string(picture.width()) + " x " +
                std::to_string(picture.height()) +
                " pixels, which shows nothing: " + PictureRuleOf(archive));
  }
  return picture;
}

std::string EntryNameOf(const std::string& path) {
  std::string_view base = BaseName(path);
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot != 0) base = base.substr(0, dot);
  if (!IsUtf8(base)) throw Error(path + ": the name is not UTF-8 text, as file names are read");
  const std::string name = Utf8ToCp932(base);
  if (std::count(name.begin(), name.end(), '?') != std::count(base.begin(), base.end(), '?')) {
    throw Error(path + ": the name has a character that CP932 cannot encode");
  }
  return name;
}

Bytes EntryDataOf(const std::string& path, IndexLayout layout,
                  const std::function<void()>& beforeRead) {
  const std::string ext = Extension(path);
  try {
    Bytes file = ReadFile(path, beforeRead);
    if (layout == IndexLayout::Script && ext == ".txt") {
      return EncodeScript(
          std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    }
    if (layout == IndexLayout::Resource && ext == ".png")
      return EncodePicture(DecodePng(file, path));
    return file;
  } catch (const Error& e) {
    const std::string what = e.what();
    throw Error(what.find(path) != std::string::npos ? what : path + ": " + what);
  }
}

void PackFiles(const std::string& out, const std::vector<std::string>& paths, IndexLayout layout,
               int nameWidth, const std::function<void(const std::string&)>& beforeRead) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    names.push_back(EntryNameOf(path));
    // The engine finds only the first entry of a name, so a second one would be dead weight.
    if (!seen.insert(UpperCp932(names.back())).second) {
      throw Error(path + ": another file already gives the entry name \"" +
                  Cp932ToUtf8(names.back()) + "\"");
    }
  }
  // A name that does not fit is told with the file it comes from.
  const size_t width = NameFieldWidth(layout, names, nameWidth);
  for (size_t k = 0; k < paths.size(); ++k) {
    try {
      CheckNameFits(names[k], width);
    } catch (const Error& e) {
      throw Error(paths[k] + ": " + e.what());
    }
  }
  // The index comes first in the file and its size follows from the names alone: it is
  // written blank, the data after it, and then the index again with the sizes.
  std::vector<uint64_t> sizes(paths.size());
  const Bytes blank = WriteArchiveIndex(layout, names, sizes, nameWidth);
  CheckOutput(out);
  files::AtomicFileWriter file(out);
  const auto failed = [&] { return Error(CannotWrite(out, file.error())); };
  if (!file.Append(blank.data(), blank.size())) throw failed();
  for (size_t k = 0; k < paths.size(); ++k) {
    const Bytes data = EntryDataOf(paths[k], layout, [&] {
      if (beforeRead) beforeRead(paths[k]);
    });
    CheckFitsEngine(paths[k], data, layout, out);
    sizes[k] = data.size();
    if (!file.Append(data.data(), data.size())) throw failed();
  }
  Bytes index;
  try {
    index = WriteArchiveIndex(layout, names, sizes, nameWidth);
  } catch (const Error& e) {
    throw Error(out + ": " + e.what());  // the sizes' sum: the names were checked above
  }
  if (!file.WriteAt(0, index.data(), index.size()) || !file.Commit()) throw failed();
}

}  // namespace qrl::gamedata
