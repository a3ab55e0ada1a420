// The panic screen: a fixed picture from the game folder covers the game and the sound is
// muted until the next mouse button.
#include "screens/PanicScreen.h"

#include <cstdint>
#include <optional>
#include <span>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "platform/BmpFile.h"
#include "platform/Files.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

constexpr char kPanicPicture[] = "panic.bmp";
// A larger file is not read at all.
constexpr uint64_t kBmpMaxFile = uint64_t{64} << 20;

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
  // Any BMP shows, from its top left; what lies past the screen is cut.
  if (file) {
    if (const std::optional<Bitmap> picture = DecodeBmp(*file))
      stage.ScreenImage.copyFrom(*picture);
  }
  e.run.EnterSystemScreen();
  e.run.UpdateMenuState();
  stage.scene.PresentScreenImage();
  PanicScreenShown = true;
  e.run.inputLock.Hold();
  e.sound.StopVoice();
}

void PanicScreen::ClosePanicScreen() {
  Engine& e = engine_;
  if (!PanicScreenShown) return;
  e.sound.UnmuteSound();
  e.stage.ScreenImage = PanicSavedScreen;
  PanicSavedScreen = Bitmap();
  PanicScreenShown = false;
  e.run.inputLock.Release();
  e.run.LeaveSystemScreen();
  // Shown once the story has the screen back, so an open menu comes back with its lit option.
  e.stage.scene.PresentScreenImage();
  e.run.UpdateMenuState();
  e.stage.FollowPointer();
}

}  // namespace qrl
