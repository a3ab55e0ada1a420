// The scene commands of the scripts: "gra "/"grb ", "bg ", "clrb" and "ovr".
#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Larger than the 29 and 59 character limits the commands check, so a name cut here is still too
// long and is refused, not shortened into a valid one.
constexpr size_t kNameMax = 64;
constexpr size_t kScanEnd = 63;

struct PictureArguments {
  std::string name;
  // Stays -1 when the command gives no number, which ShowPicture's background case treats like 0
  // while updates are deferred.
  int32_t transition = -1;
  char side = 0;  // 'L', 'R' or none
};

// name[,N][L|R]: the name ends at " ", "," or "]"; then the first number is the transition
// (a minus sign is skipped, so it is never negative) and L or R the side.
PictureArguments ParsePictureArguments(std::string_view text) {
  PictureArguments a;
  // "a01,5L" gives the name "a01", transition 5 and side 'L'. The side needs a separator before
  // it: "b01R" is all name, while "b01 R" is "b01" on the right.
  size_t i = 0;
  while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != ']') ++i;
  a.name = std::string(text.substr(0, std::min(i, kNameMax)));
  bool numberRead = false;
  while (i < text.size() && i < kScanEnd && text[i] != ']') {
    const char c = text[i];
    if (scene::IsDigit(c) && !numberRead) {
      a.transition = scene::ReadNumberAt(text, i, 0);
      // Only the first number counts; later digits are stepped over. For the side it is the other
      // way round: the last L or R wins.
      numberRead = true;
      continue;
    }
    if (c == 'L' || c == 'l') a.side = 'L';
    if (c == 'R' || c == 'r') a.side = 'R';
    ++i;
  }
  return a;
}

}  // namespace

void Scene::ShowPicture(std::string_view arguments) {
  engine_.stage.messageWindow.InvalidateBackdrop();
  const PictureArguments a = ParsePictureArguments(arguments);
  if (a.name.empty()) return;
  const int n = a.transition;
  auto clearSprites = [this] {
    SpriteCount = 0;
    SpriteNames[0].clear();
    SpriteNames[1].clear();
    SpriteListText.clear();
  };
  // The first letter of the name chooses the kind of picture, and a name with another letter
  // changes nothing on the stage.
  switch (a.name[0]) {
    case 'A':
    case 'a':  // background picture
      if (a.name.size() > kBackgroundNameMax) return;
      BackgroundName = a.name;
      LoadBackground(UpperCp932(a.name));
      PictureChanged = true;
      // While updates are deferred, a background without a positive transition is only loaded and
      // the sprites stay. A positive transition is shown at once, unlike in the sprite and colour
      // cases below.
      if (!(TransitionDeferred && n <= 0)) {
        clearSprites();
        UpdateScreen(n);
        engine_.dev.editor.NoteSpritesCleared();
      }
      engine_.dev.editor.NoteBackground(BackgroundName);
      return;
    case 'B':
    case 'b': {  // character sprite, alone or on one side of a two-sprite stage
      std::string list;
      if (a.side == 0) {
        list = a.name;
      } else {
        // The side not named keeps its sprite: with "b01" and "b02" on stage, "b03 R" makes the
        // list "b01,b03".
        std::string left = SpriteNames[0], right = SpriteNames[1];
        if (a.side == 'L') left = a.name;
        if (a.side == 'R') {
          // A lone sprite is held in the left name, so putting one on the right replaces it: the
          // list becomes ",b03".
          if (SpriteCount == 1) left.clear();
          right = a.name;
        }
        list = left + "," + right;
      }
      // Checked before any sprite field is changed, so a list that is too long leaves the sprites
      // on stage as they were.
      if (list.size() > kSpriteListTextMax) return;
      if (a.side == 0) {
        SpriteCount = 1;
        for (int i = 0; i < 4; ++i) SpriteNames[static_cast<size_t>(i)].clear();
      } else {
        SpriteNames[0] = GetCommaField(list, 0);
        SpriteNames[1] = GetCommaField(list, 1);
      }
      SpriteListText = list;
      engine_.dev.editor.NoteSprites(SpriteListText, SpriteCount);
      // The names are settled before this call, and the update comes after it, so the screen is
      // composed from the new list.
      SetSpriteList(SpriteListText);
      if (!TransitionDeferred) UpdateScreen(n);
      return;
    }
    case 'S':
    case 's':  // solid colour
      if (a.name.size() > kBackgroundNameMax) return;
      PictureChanged = true;
      BackgroundName = a.name;
      LoadScenePicture(a.name, BackgroundLayer);
      if (!TransitionDeferred) {
        clearSprites();
        UpdateScreen(n);
      }
      return;
    default:
      return;
  }
}

void Scene::ShowBackground(std::string_view arguments) {
  engine_.stage.messageWindow.InvalidateBackdrop();
  engine_.dev.editor.NoteBackground(BackgroundName);
  engine_.dev.editor.NoteSpritesCleared();
  const PictureArguments a = ParsePictureArguments(arguments);
  // A name that is too long leaves the current background and sprites alone.
  if (a.name.size() > kBackgroundNameMax) return;
  LoadBackground(a.name);
  BackgroundName = a.name;
  // While deferred, the new background waits in its layer and the sprites stay until a later
  // update. Here that holds for a positive transition too.
  if (!TransitionDeferred) {
    SpriteCount = 0;
    SpriteNames[0].clear();
    SpriteNames[1].clear();
    SpriteListText.clear();
    UpdateScreen(a.transition);
  }
}

void Scene::ClearSprites(std::string_view arguments) {
  engine_.stage.messageWindow.InvalidateBackdrop();
  // The last character decides: "2L" empties the left side with transition 2, while "2" empties
  // both.
  const char last = arguments.empty() ? '\0' : arguments.back();
  if (last == 'L' || last == 'l' || last == 'R' || last == 'r') {
    // One side only: the stage keeps its count and cache, the emptied side is skipped.
    SpriteNames[last == 'L' || last == 'l' ? 0 : 1].clear();
    // The comma stays even when a side is empty, so the right sprite alone reads ",b02" and keeps
    // its place in the list.
    SpriteListText = SpriteNames[0] + "," + SpriteNames[1];
  } else {
    SpriteNames[0].clear();
    SpriteNames[1].clear();
    SpriteCount = 0;
    SpriteListText.clear();
  }
  size_t at = 0;
  // The transition is read only when the arguments start with a digit; otherwise it is 0, not the
  // -1 that ShowPicture would use.
  UpdateScreen(scene::IsDigit(arguments.empty() ? '\0' : arguments[0])
                   ? scene::ReadNumberAt(arguments, at, 0)
                   : 0);
}

void Scene::SetOverlay(std::string_view arguments) {
  ScriptVariables& v = engine_.script.vars;
  size_t i = 0;
  while (i < arguments.size() && arguments[i] != ',' && arguments[i] != ' ') ++i;
  const std::string name(arguments.substr(0, std::min(i, kNameMax)));
  if (name.size() > kOverlayNameMax) return;
  // A bare name with nothing after it is shown with transition 1.
  int32_t n = 1;
  if (i < arguments.size()) {
    size_t at = i + 1;
    n = scene::ReadNumberAt(arguments, at, 0);
  }
  // The position follows in the next two fields; a missing one is 0.
  size_t at = i;
  for (SysVar field : {SysVar::OverlayX, SysVar::OverlayY}) {
    // For "ov01,3,100,50" the search starts after the comma at 4, finds the one at 6 and reads
    // 100, then the one at 10 and reads 50. Once a comma is missing, the position stays at npos
    // and the remaining fields read from the end of the text.
    at = at < arguments.size() ? arguments.find(',', at + 1) : std::string_view::npos;
    size_t from = at == std::string_view::npos ? arguments.size() : at + 1;
    v.S(field) = scene::ReadNumberAt(arguments, from, 0);
  }
  OverlayName = name;
  // Hidden first, so "OFF" in either letter case needs no more work. The old picture stays in
  // OverlayImage but is not drawn.
  v.S(SysVar::OverlayShown) = 0;
  if (UpperCp932(name) != "OFF") {
    engine_.archives.LoadPicture(name, OverlayImage);
    v.S(SysVar::OverlayShown) = 1;
  }
  UpdateScreen(n);
}

}  // namespace qrl
