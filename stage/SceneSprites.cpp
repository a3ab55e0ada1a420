// The sprite list of a scene and the cache of sprite pictures with their masks.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"

namespace qrl {

void Scene::LoadSpritePicture(std::string_view name, Bitmap& picture, Bitmap& mask) {
  Archives& archives = engine_.archives;
  if (engine_.config.TachiType == 1) {
    // A failed load keeps the entry as it was. The side-by-side picture is needed only
    // until it is split, so it is not kept.
    Bitmap split;
    if (!archives.LoadPicture(name, split)) return;
    const int w = split.width() / 2, h = split.height();
    picture.resize(w, h);
    mask.resize(w, h);
    picture.copyFrom(split, 0, 0, 0, 0, w, h);
    mask.copyFrom(split, 0, 0, w, 0, w, h);
    return;
  }
  archives.LoadPicture(name, picture);
  std::string maskName(name);
  if (!maskName.empty()) maskName[0] = 'M';
  archives.LoadPicture(maskName, mask);
  // A mask of another size never steers the blend: what it lacks hides the picture.
  if (mask.width() != picture.width() || mask.height() != picture.height())
    mask.resize(picture.width(), picture.height());
}

int Scene::FindOrLoadSprite(const std::string& name) {
  for (int k = 0; k < kSpriteSlots; ++k) {
    if (SpriteCache.name[static_cast<size_t>(k)] == name) return k;
  }
  const int k = std::clamp(SpriteCache.next, 0, kSpriteSlots - 1);
  const auto i = static_cast<size_t>(k);
  LoadSpritePicture(name, SpriteCache.picture[i], SpriteCache.mask[i]);
  SpriteCache.name[i] = name;  // taken even when the load failed
  SpriteCache.next = (k + 1) % kSpriteSlots;
  return k;
}

int Scene::SetSpriteList(std::string_view listText) {
  const std::string list = UpperCp932(listText);
  RunState& run = engine_.run;
  std::array<std::string, kSpriteSlots> names = SpriteNames;
  for (int i = 0; i < kSpriteSlots; ++i) {
    std::string field = GetField(list, i);
    if (field != "-") names[static_cast<size_t>(i)] = std::move(field);
  }
  int last = kSpriteSlots - 1;
  while (last >= 0 && names[static_cast<size_t>(last)].empty()) --last;

  int32_t effect = 1;
  int count = 0;
  std::string text;
  if (!list.empty() && last >= 0) {
    count = last;
    const std::string& tail = names[static_cast<size_t>(last)];
    // A trailing number is the transition; a field that is no whole number keeps the default.
    if (scene::IsDigit(tail[0])) {
      scene::WholeNumber(tail, effect);
    } else {
      ++count;
    }
    if (list.back() == ',') ++count;
    count = std::min(count, kSpriteSlots);
    if (count == 1 && names[0].empty()) count = 0;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + names[static_cast<size_t>(i)];
    // The list is kept in a field of fixed width (saves, page history): refuse a longer one.
    if (text.size() > kSpriteListTextMax) return 0;
  }
  if (!run.Skipping() && engine_.script.AutoLevel() != 1) ++SpriteChangeCount;
  engine_.stage.messageWindow.InvalidateBackdrop();
  SpriteNames = names;
  SpriteCount = count;
  SpriteListText = text;
  if (list.empty() || last < 0) return 0;
  if (count == 0) return effect;

  // Every position finds its entry; loading one may push out an entry an earlier position
  // found, so the pass repeats. Five different names could push each other out for ever, so
  // the passes are bounded (a five-sprite stage draws nothing anyway).
  for (int pass = 0; pass <= kSpriteSlots; ++pass) {
    bool loaded = false;
    for (int p = 0; p < count; ++p) {
      const std::string& name = SpriteNames[static_cast<size_t>(p)];
      if (name.empty() || name[0] == '#') continue;
      const bool cached = std::find(SpriteCache.name.begin(), SpriteCache.name.end(), name) !=
                          SpriteCache.name.end();
      SpriteSlots[static_cast<size_t>(p)] = FindOrLoadSprite(name);
      if (!cached) loaded = true;
    }
    if (!loaded) break;
  }
  return effect;
}

}  // namespace qrl
