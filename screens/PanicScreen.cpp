// The panic screen: a fixed picture from the game folder covers the game and the sound is
// muted until the next mouse button.
#include "screens/PanicScreen.h"

#include <cstdint>
#include <optional>
#include <span>

#include "engine/Engine.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

constexpr char kPanicPicture[] = "panic.bmp";
// Larger pictures than this are refused rather than allocated.
constexpr int64_t kBmpMaxSide = 16384;
// A larger file is not read at all.
constexpr uint64_t kBmpMaxFile = uint64_t{64} << 20;

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}
uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The part of an uncompressed 24-bit BMP that fits `maxW` x `maxH` from its top left; nothing
// for any other file or one whose header points outside it.
std::optional<Bitmap> ReadBmp24(std::span<const uint8_t> file, int maxW, int maxH) {
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return {};
  const uint64_t pixelsAt = Le32(file, 10);
  const uint32_t infoSize = Le32(file, 14);
  const int64_t width = static_cast<int32_t>(Le32(file, 18));
  const int64_t rawHeight = static_cast<int32_t>(Le32(file, 22));
  if (infoSize < kInfoHeader || Le16(file, 26) != 1 || Le16(file, 28) != 24 || Le32(file, 30) != 0)
    return {};
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide) return {};
  const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
  if (pixelsAt < kFileHeader + infoSize || pixelsAt > file.size() ||
      stride * static_cast<uint64_t>(height) > file.size() - pixelsAt)
    return {};

  const int w = static_cast<int>(std::min<int64_t>(width, maxW));
  const int h = static_cast<int>(std::min<int64_t>(height, maxH));
  Bitmap picture(w, h);
  for (int y = 0; y < h; ++y) {
    const uint64_t fileRow = topDown ? y : static_cast<uint64_t>(height - 1 - y);
    const uint8_t* src = file.data() + pixelsAt + fileRow * stride;
    // Both keep blue, green, red in that order.
    std::copy(src, src + static_cast<size_t>(w) * 3, picture.row(y));
  }
  return picture;
}

}  // namespace

void PanicScreen::ShowPanicScreen() {
  Engine& e = engine_;
  if (PanicScreenShown) return;
  Stage& stage = e.stage;
  e.sound.MuteSound();
  PanicSavedScreen = stage.ScreenImage;
  // A missing or unreadable picture still hides the game: what it does not cover is black.
  stage.ScreenImage.fill({0, 0, 0});
  const std::optional<Bytes> file =
      files::ReadAll(files::Resolve(e.platform.gameFolder, kPanicPicture), kBmpMaxFile);
  if (file) {
    if (std::optional<Bitmap> picture =
            ReadBmp24(*file, stage.ScreenImage.width(), stage.ScreenImage.height()))
      stage.ScreenImage.copyFrom(*picture);
  }
  e.loop.SystemScreenUp = 1;
  e.loop.UpdateMenuState();
  stage.scene.PresentScreenImage();
  PanicScreenShown = 1;
  e.loop.InputLocked += 1;
  e.sound.StopVoice();
}

void PanicScreen::ClosePanicScreen() {
  Engine& e = engine_;
  if (!PanicScreenShown) return;
  e.sound.UnmuteSound();
  e.stage.ScreenImage = PanicSavedScreen;
  e.stage.scene.PresentScreenImage();
  PanicSavedScreen = Bitmap();
  PanicScreenShown = 0;
  if (e.loop.InputLocked > 0) e.loop.InputLocked -= 1;
  e.loop.SystemScreenUp = 0;
  e.loop.UpdateMenuState();
}

}  // namespace qrl
