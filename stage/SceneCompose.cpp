// Composition of the scene (background, overlay, sprites) and of the screen (scene and
// message window), and the update that shows them with a transition.
#include <algorithm>
#include <span>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Blend.h"
#include "stage/Effects.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

// The layout slots of each sprite position and the order they are drawn in, per sprite count.
struct DrawStep {
  // The position picks the entry in SpriteNames and SpriteSlots, the slot the one in SpriteLayoutX
  // and SpriteLayoutY. Each sprite count has its own run of slots: 0, then 1 to 2, 3 to 5 and 6 to
  // 9.
  int position, slot;
};
constexpr DrawStep kOne[] = {{0, 0}};
constexpr DrawStep kTwo[] = {{0, 1}, {1, 2}};
constexpr DrawStep kTwoSwapped[] = {{1, 2}, {0, 1}};
constexpr DrawStep kThree[] = {{0, 3}, {2, 5}, {1, 4}};  // the centre sprite on top
// Later steps cover earlier ones, so position 2 ends on top here and position 1 in the swapped
// order.
constexpr DrawStep kFour[] = {{0, 6}, {1, 7}, {3, 9}, {2, 8}};
constexpr DrawStep kFourSwapped[] = {{3, 9}, {2, 8}, {0, 6}, {1, 7}};

std::span<const DrawStep> DrawOrder(int count, bool swapped) {
  switch (count) {
    case 1:
      return kOne;
    case 2:
      return swapped ? std::span<const DrawStep>(kTwoSwapped) : kTwo;
    case 3:
      return kThree;
    case 4:
      return swapped ? std::span<const DrawStep>(kFourSwapped) : kFour;
    default:
      return {};  // none, or five (accepted but not drawn)
  }
}

}  // namespace

void Scene::CreateLayers() {
  Stage& stage = engine_.stage;
  // All these layers get the same size, so whole pictures can be copied between them without
  // scaling or offsets.
  for (Bitmap* layer :
       {&BackgroundLayer, &stage.SceneImage, &stage.ScreenImage, &stage.WipeMask, &OverlayImage,
        &stage.messageWindow.NovelBackdrop, &stage.PreviousScreen, &stage.WorkImage})
    *layer = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  for (int k = 0; k < kSpriteSlots; ++k) {
    SpriteCache.picture[static_cast<size_t>(k)] = Bitmap(200, 600);
    SpriteCache.mask[static_cast<size_t>(k)] = Bitmap(200, 600);
    // Resets the name along with the pictures; an old name left here would match a cache entry
    // that is now blank.
    SpriteCache.name[static_cast<size_t>(k)] = "0";
  }
  SpriteCache.next = 0;
  PartsImage = Bitmap();
}

void Scene::ComposeScene() {
  Stage& stage = engine_.stage;
  Engine& e = engine_;
  ScriptVariables& v = e.script.vars;
  // Copying the whole background first wipes the sprites and overlay of the last composition.
  stage.SceneImage.copyFrom(BackgroundLayer);
  const bool overlayAllowed =
      e.run.ScreenMode() != ScreenMode::PageRewind && v.S(SysVar::OverlayShown) != 0;
  // The overlay goes under the sprites when OverlayAfterSprites is 0 and over them when it is 1;
  // with another value it is not drawn.
  if (overlayAllowed && v.S(SysVar::OverlayAfterSprites) == 0) DrawOverlay();

  const bool swapped = v.S(SysVar::SpriteOrderSwap) != 0;
  for (const DrawStep step : DrawOrder(SpriteCount, swapped)) {
    const auto p = static_cast<size_t>(step.position);
    const std::string& name = SpriteNames[p];
    // In a stage of several sprites an empty name is a side that was cleared, and its cache slot
    // may still hold the old picture. A lone sprite is drawn from its slot even without a name.
    if (name.empty() && SpriteCount != 1) continue;
    const int x = v.S(SysVar::SpriteLayoutX, step.slot), y = v.S(SysVar::SpriteLayoutY, step.slot);
    if (!name.empty() && name[0] == '#') {
      // Four-sprite stages draw only cached pictures; a composite has none.
      if (SpriteCount != 4) DrawCompositeSprite(name, x, y);
      continue;
    }
    // Keeps a slot number within the five cache entries.
    const auto k = static_cast<size_t>(std::clamp(SpriteSlots[p], 0, kSpriteSlots - 1));
    const Bitmap& picture = SpriteCache.picture[k];
    // The layout x is the sprite's centre and y its top: x 400 with a picture 200 wide starts at
    // 300. The sum is done in 64 bits because x is a script variable and could overflow an int.
    DrawSpriteMasked(stage.SceneImage, picture, SpriteCache.mask[k],
                     ClampToInt(int64_t{x} - picture.width() / 2), y);
  }

  if (overlayAllowed && v.S(SysVar::OverlayAfterSprites) == 1) DrawOverlay();
  // The window's backdrop was made from the old scene and has to be composed again.
  stage.messageWindow.InvalidateBackdrop();
}

void Scene::DrawOverlay() {
  Stage& stage = engine_.stage;
  ScriptVariables& v = engine_.script.vars;
  const int x = v.S(SysVar::OverlayX), y = v.S(SysVar::OverlayY), alpha = v.S(SysVar::OverlayAlpha);
  // With alpha 0 the right half of the overlay picture is its mask. Any other value blends the
  // picture at one strength for all pixels, without a mask.
  if (alpha == 0) {
    DrawSpriteRightMask(stage.SceneImage, x, OverlayImage, y);
    return;
  }
  // The blend is clipped to the scene: a position from a script or save may reach outside it.
  const int x0 = std::max(x, 0), x1 = ClampToInt(std::min<int64_t>(
                                     int64_t{x} + OverlayImage.width(), stage.SceneImage.width()));
  const int y0 = std::max(y, 0),
            y1 = ClampToInt(
                std::min<int64_t>(int64_t{y} + OverlayImage.height(), stage.SceneImage.height()));
  // Only the width needs a check: when no rows are left, the loop below does not run.
  if (x1 <= x0) return;
  for (int row = y0; row < y1; ++row) {
    uint8_t* scene = stage.SceneImage.row(row) + 3 * x0;
    // Skips the part cut off at the left: x -50 gives x0 0, so reading starts at overlay column
    // 50, which is 150 bytes in at three bytes per pixel.
    const uint8_t* overlay = OverlayImage.row(row - y) + 3 * (x0 - x);
    BlendPixelsAlpha(scene, overlay, scene, alpha, x1 - x0);
  }
}

void Scene::DrawCompositeSprite(std::string_view name, int x, int y) {
  // The leading "#" gives way to ":" and the rest is put in upper case, so "#ab" looks for the
  // line ":AB". An unknown set draws nothing.
  const std::string key = ":" + UpperCp932(name.substr(1));
  auto line = std::find(SpriteSetList.begin(), SpriteSetList.end(), key);
  if (line == SpriteSetList.end()) return;
  Bitmap picture, mask;
  int offset = 0;  // left edge of the last base part, from its centre
  // The parts are the lines after the key, up to the next ":" line, the end of the list or eight
  // parts, whichever comes first.
  for (int n = 0; n < 8 && ++line != SpriteSetList.end() && (*line)[0] != ':'; ++n) {
    const std::string part = GetField(*line, 0);
    // A line without a comma is a base part, centred on x. The others are "name,dx,dy", measured
    // from the left edge of the last base: at x 400 a base 200 wide sets the offset to -100, so a
    // dx of 30 lands at 330.
    if (line->find(',') == std::string::npos) {
      const auto k = static_cast<size_t>(FindOrLoadSprite(part));
      offset = -(SpriteCache.picture[k].width() / 2);
      DrawSpriteMasked(engine_.stage.SceneImage, SpriteCache.picture[k], SpriteCache.mask[k],
                       ClampToInt(int64_t{x} + offset), y);
      continue;
    }
    int32_t dx = 0, dy = 0;
    scene::WholeNumber(GetField(*line, 1), dx);
    scene::WholeNumber(GetField(*line, 2), dy);
    // Loaded into local pictures, which are used again for the next part, so these parts take none
    // of the five cache entries.
    LoadSpritePicture(part, picture, mask);
    DrawSpriteMasked(engine_.stage.SceneImage, picture, mask, ClampToInt(int64_t{x} + offset + dx),
                     ClampToInt(int64_t{y} + dy));
  }
}

void Scene::ComposeScreen() {
  Stage& stage = engine_.stage;
  stage.effects.StopManpu();
  if (engine_.script.InNovelMode()) {
    stage.messageWindow.InvalidateBackdrop();
  } else if (stage.backgroundAnimation.BgAnimRunning()) {
    // While an animation runs, the screen holds its frames, so only the areas under the window are
    // put back and the still scene is not copied over them.
    stage.backgroundAnimation.PutCleanWindowAreasBack();
  } else {
    stage.ScreenImage.copyFrom(stage.SceneImage);
  }
  // The backdrop comes before the window is drawn, as the window is laid over it.
  stage.messageWindow.ComposeWindowBackdrop();
  stage.messageWindow.DrawMessageWindow();
}

void Scene::UpdateScreen(int transition) {
  Stage& stage = engine_.stage;
  // Returns before anything is composed, so changes to the background or sprites stay unseen until
  // an update with another transition.
  if (transition == effect::None) return;
  Engine& e = engine_;
  // Input stays locked until this scope ends, through both transitions when there are two.
  const InputLock::Scope locked(e.run.inputLock);
  // Has to come before ScreenImage is composed anew: this copy keeps the picture the transition
  // starts from.
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  ComposeScene();
  ApplySceneFilter();
  const int32_t sceneFirst = e.script.vars.S(SysVar::NovelSceneFirst);
  // With 2 every novel-mode update shows the bare scene first; with 1 only an update after
  // ShowPicture has set a new background or colour.
  if (e.script.InNovelMode() && (sceneFirst == 2 || (sceneFirst == 1 && PictureChanged))) {
    // The bare scene first, then the text backdrop over it.
    stage.ScreenImage.copyFrom(stage.SceneImage);
    stage.transitions.RunTransition(transition);
    // The requested transition was used for the bare scene, so the text comes in with blinds. The
    // copy below makes that scene the starting picture of the second transition.
    transition = effect::Blinds;
    stage.PreviousScreen.copyFrom(stage.ScreenImage);
    if (sceneFirst == 1) PictureChanged = false;
  }
  ComposeScreen();
  stage.transitions.RunTransition(transition);
}

void Scene::ShowNovelBackdrop(bool keepPrevious) {
  Stage& stage = engine_.stage;
  // The old picture must be saved before the next line overwrites it.
  if (keepPrevious) stage.PreviousScreen.copyFrom(stage.ScreenImage);
  stage.ScreenImage.copyFrom(stage.messageWindow.NovelBackdrop);
}

void Scene::PresentScreenImage() {
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  // The lit answer goes between the copy, which would wipe it, and the present, which shows it.
  engine_.stage.LightAnswers();
  engine_.PB.present();
}

}  // namespace qrl
