/*
 * Writes each named background as a 24-bit BMP into the BMP folder of the game folder. For every
 * block a file name is derived, the scene loads the picture, and its background layer is encoded
 * in memory and written in one step.
 */
#include "devtools/BackgroundPictures.h"

#include <algorithm>
#include <filesystem>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace fs = std::filesystem;

namespace {

// Appends the low `bytes` bytes of value, lowest first, as BMP headers need: 54 in 4 bytes gives
// 36 00 00 00 in hex.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void DevTools::RenderBackgroundSets(const std::vector<std::string>& blocks) {
  if (!DeveloperMode) return;
  const std::string folder = files::Join(engine_.platform.gameFolder, "BMP");
  std::error_code ec;
  // An existing folder is no error here; the check below decides whether to go on.
  fs::create_directory(folder, ec);
  // A link in place of the folder would send the pictures elsewhere.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  Scene& scene = engine_.stage.scene;
  for (const std::string& block : blocks) {
    std::string name = block;
    // "A:B" is saved as "AB.bmp" but loaded as "A#B".
    std::erase(name, ':');
    const std::optional<std::string> file = SafeFileName(name);
    if (!file) continue;
    std::string picture = block;
    std::replace(picture.begin(), picture.end(), ':', '#');
    scene.LoadBackground(picture);
    const std::string bmp = EncodeBmp(scene.BackgroundLayer);
    (void)files::WriteAtomic(files::Join(folder, *file + ".bmp"),
                             reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  }
}

std::optional<std::string> SafeFileName(std::string_view cp932) {
  std::string name = Cp932ToUtf8(cp932);
  // Runs on UTF-8, because a CP932 double-byte character may contain the backslash byte. The
  // unsigned cast keeps bytes from 0x80 up from counting as negative, hence as control characters.
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::string EncodeBmp(const Bitmap& picture) {
  // BMP rows are padded to multiples of 4 bytes: 5 pixels take 15 bytes, stored as 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width()) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height());
  std::string out = "BM";
  // 54 is the 14-byte file header plus the 40-byte info header; the pixels start there.
  PutLe(out, 54 + imageBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(picture.width()), 4);
  PutLe(out, static_cast<uint32_t>(picture.height()), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, imageBytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);  // colours used
  PutLe(out, 0, 4);  // important colours
  // A positive height in the header means the bottom row comes first.
  for (int y = picture.height() - 1; y >= 0; --y) {
    const char* row = reinterpret_cast<const char*>(picture.row(y));
    out.append(row, picture.stride());
    out.append(rowBytes - picture.stride(), '\0');
  }
  return out;
}

}  // namespace qrl
