// qrltool: builds and inspects the engine's game data.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "engine/resources/PictureDecoder.h"
#include "platform/TextCodec.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/Pack.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl {
namespace {

using gamedata::Error;

constexpr const char* kHelp = R"(usage: qrltool COMMAND ...

  list [--layout script|resource] ARCHIVE
      One line per entry in index order: name, offset and size in decimal.
      The layout defaults as the engine decides it: "zv_data*.qrl" files use the
      script layout, every other archive the resource layout.
  extract [--layout script|resource] ARCHIVE NAME OUT
      Writes the entry NAME (any letter case) as it is stored.
  script ARCHIVE NAME
      Prints the script NAME of a script archive as UTF-8 text, one line per line.
  picture [--layout script|resource] ARCHIVE NAME OUT.png
      Decodes the picture NAME (engine format or JPEG) and writes it as PNG.
  pack --layout script|resource [--name-width W] OUT FILE...
      Builds the archive OUT of the files, in the order given. An entry's name is
      its file's base name without the extension, as written (the engine finds
      names in any letter case); two files of the same name are an error.
      --layout script:   a .txt file is UTF-8 script text, stored as CP932 lines,
                         each ending in NUL, every byte negated; other files are
                         stored as they are (already encoded scripts).
      --layout resource: a .png file is encoded in the engine's picture format;
                         .jpg and every other file is stored as it is.
      --name-width W:    the name field of the resource layout (default: the
                         longest name and its NUL, at least 32). The script
                         layout's field is always 56 bytes with the NUL.
  encode-picture IN.png OUT
      Encodes a PNG in the engine's picture format (the smallest combination of
      its LZ, RLE and delta stages).

Exit status: 0 on success, 1 on bad input or a failed read or write, 2 on bad usage.
)";

struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

IndexLayout ParseLayout(const std::string& s) {
  if (s == "script") return IndexLayout::Script;
  if (s == "resource") return IndexLayout::Resource;
  throw Usage("--layout must be script or resource, not \"" + s + "\"");
}

// Splits "--layout X" and "--name-width W" from the positional arguments.
struct Args {
  std::optional<IndexLayout> layout;
  int nameWidth = 0;
  std::vector<std::string> positional;
};

Args ParseArgs(const std::vector<std::string>& argv, bool allowWidth) {
  Args args;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if ((a == "--layout" || (allowWidth && a == "--name-width")) && i + 1 >= argv.size()) {
      throw Usage(a + " needs a value");
    }
    if (a == "--layout") {
      args.layout = ParseLayout(argv[++i]);
    } else if (allowWidth && a == "--name-width") {
      const std::string& v = argv[++i];
      char* end = nullptr;
      const long w = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || w < 1 || w > 0x10000) {
        throw Usage("--name-width must be a number from 1 to 65536");
      }
      args.nameWidth = static_cast<int>(w);
    } else if (a.size() > 1 && a.starts_with("--")) {
      throw Usage("unknown option " + a);
    } else {
      args.positional.push_back(a);
    }
  }
  return args;
}

void Expect(const Args& args, size_t count, const char* what) {
  if (args.positional.size() != count) throw Usage(std::string("expected ") + what);
}

TArchiveIndex OpenArchive(const std::string& path, std::optional<IndexLayout> layout) {
  if (!files::Exists(path)) throw Error(path + ": no such file");
  auto index = ReadArchiveIndex(path, layout.value_or(LayoutForArchiveName(path)));
  if (!index) throw Error(path + ": not an archive of this layout (truncated or malformed index)");
  return std::move(*index);
}

Bytes ReadNamed(const TArchiveIndex& index, const std::string& utf8Name) {
  const std::string name = Utf8ToCp932(utf8Name);
  const int k = index.find(UpperCp932(name));
  if (k < 0) throw Error(index.path + ": no entry named \"" + utf8Name + "\"");
  auto bytes = index.read(k);
  if (!bytes)
    throw Error(index.path + ": entry \"" + utf8Name + "\" lies beyond the end of the file");
  return std::move(*bytes);
}

int List(const Args& args) {
  Expect(args, 1, "ARCHIVE");
  const TArchiveIndex index = OpenArchive(args.positional[0], args.layout);
  for (int k = 0; k < index.count; ++k) {
    const auto i = static_cast<size_t>(k);
    std::cout << Cp932ToUtf8(index.names[i]) << ' ' << index.offsets[i] << ' ' << index.sizes[i]
              << '\n';
  }
  return 0;
}

int Extract(const Args& args) {
  Expect(args, 3, "ARCHIVE NAME OUT");
  const TArchiveIndex index = OpenArchive(args.positional[0], args.layout);
  gamedata::WriteFile(args.positional[2], ReadNamed(index, args.positional[1]));
  return 0;
}

int Script(const Args& args) {
  Expect(args, 2, "ARCHIVE NAME");
  const TArchiveIndex index =
      OpenArchive(args.positional[0], args.layout.value_or(IndexLayout::Script));
  std::cout << gamedata::DecodeScript(ReadNamed(index, args.positional[1]));
  return 0;
}

int Picture(const Args& args) {
  Expect(args, 3, "ARCHIVE NAME OUT.png");
  const TArchiveIndex index = OpenArchive(args.positional[0], args.layout);
  const Bytes entry = ReadNamed(index, args.positional[1]);
  Bitmap picture;
  const bool jpeg = entry.size() >= 2 && entry[0] == 0xFF && entry[1] == 0xD8;
  if (!(jpeg ? DecodeJpeg(entry, picture) : DecodePicture(entry, picture))) {
    throw Error("\"" + args.positional[1] + "\" is not a readable " +
                (jpeg ? "JPEG" : "engine-format") + " picture");
  }
  gamedata::WritePng(args.positional[2], picture);
  return 0;
}

int Pack(const Args& args) {
  if (!args.layout) throw Usage("pack needs --layout script|resource");
  if (args.positional.size() < 2) throw Usage("expected OUT FILE...");
  const std::vector<std::string> inputs(args.positional.begin() + 1, args.positional.end());
  gamedata::WriteFile(args.positional[0],
                      gamedata::PackFiles(inputs, *args.layout, args.nameWidth));
  return 0;
}

int EncodePictureFile(const Args& args) {
  Expect(args, 2, "IN.png OUT");
  gamedata::WriteFile(args.positional[1],
                      gamedata::EncodePicture(gamedata::ReadPng(args.positional[0])));
  return 0;
}

int Run(int argc, char** argv) {
  if (argc < 2) throw Usage("no command given");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "list") return List(ParseArgs(rest, false));
  if (command == "extract") return Extract(ParseArgs(rest, false));
  if (command == "script") return Script(ParseArgs(rest, false));
  if (command == "picture") return Picture(ParseArgs(rest, false));
  if (command == "pack") return Pack(ParseArgs(rest, true));
  if (command == "encode-picture") return EncodePictureFile(ParseArgs(rest, false));
  throw Usage("unknown command \"" + command + "\"");
}

}  // namespace
}  // namespace qrl

int main(int argc, char** argv) {
  try {
    return qrl::Run(argc, argv);
  } catch (const qrl::Usage& e) {
    std::cerr << "qrltool: " << e.what() << "\n(see qrltool --help)\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "qrltool: " << e.what() << '\n';
    return 1;
  }
}
