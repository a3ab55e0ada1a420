// Scene pictures by name: archive pictures, "#" composites from "_bgset" and "S" colours;
// the start-up readers of the composite definitions.
#include <algorithm>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/Gallery.h"
#include "screens/Screens.h"
#include "stage/Blend.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"

namespace qrl {

int ColorDigitValue(char c) {
  if (c >= '0' && c <= '9') return (c - '0') * 16;
  if (c >= 'a' && c <= 'f') return (c - 'a' + 10) * 16;
  if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
  if (c == 'g' || c == 'G') return 255;
  return 0;
}

namespace {

// The colour of an "S" name; digits missing from a short name count as 0.
Bgr SolidColor(std::string_view name) {
  auto digit = [&](size_t i) {
    return static_cast<uint8_t>(i < name.size() ? ColorDigitValue(name[i]) : 0);
  };
  return Bgr{digit(3), digit(2), digit(1)};
}

}  // namespace

void Scene::LoadBackground(std::string_view name) {
  PictureChanged = true;
  const std::string upper = UpperCp932(name);
  const auto& cgNames = engine_.screens.gallery.CgNames;
  for (size_t i = 0; i < cgNames.size(); ++i) {
    if (UpperCp932(cgNames[i]) == upper) {
      engine_.script.SetCgSeen(static_cast<int>(i));
      break;
    }
  }
  LoadScenePicture(name, BackgroundLayer);
}

int Scene::LoadScenePicture(std::string_view name, Bitmap& bitmap) {
  if (name.empty()) return 1;
  if (name[0] == '#') {
    const std::string key = ":" + UpperCp932(name.substr(1));
    auto line = std::find(BackgroundSetList.begin(), BackgroundSetList.end(), key);
    if (line == BackgroundSetList.end()) return 1;
    Bitmap part;
    for (int n = 0; n < 8 && ++line != BackgroundSetList.end() && (*line)[0] != ':'; ++n) {
      if (line->find(',') == std::string::npos) {
        engine_.archives.LoadPicture(*line, bitmap);  // the base takes the target's size
        continue;
      }
      int32_t x = 0, y = 0;
      scene::WholeNumber(GetField(*line, 1), x);
      scene::WholeNumber(GetField(*line, 2), y);
      if (engine_.archives.LoadPicture(GetField(*line, 0), part))
        DrawSpriteRightMask(bitmap, x, part, y);
    }
    return 0;
  }
  if (name[0] == 'S' || name[0] == 's') {
    bitmap.fill(SolidColor(name));
    return 0;
  }
  return engine_.archives.LoadPicture(name, bitmap) ? 0 : 1;
}

namespace {

// The lines of a definition script, upper-cased, without empty and ";" lines, up to and
// including ":END". `keep` may drop a line from the list.
template <typename Keep>
std::vector<std::string> ReadDefinitions(Engine& e, std::string_view script, Keep keep) {
  std::vector<std::string> lines;
  if (!e.script.LoadScript(script, 2)) return lines;
  const Archives& archives = e.archives;
  for (uint32_t at = 0; at < archives.AuxScriptText.length;) {
    std::string line = UpperCp932(archives.ReadAuxLine(at));
    if (line.empty() || line[0] == ';' || !keep(line)) continue;
    lines.push_back(line);
    if (lines.back() == ":END") break;
  }
  return lines;
}

}  // namespace

void Scene::LoadSpriteSets() {
  SpriteSetList = ReadDefinitions(engine_, "_sprset", [](const std::string&) { return true; });
}

void Scene::LoadBackgroundSets() {
  // "$DEBUG_OUT" asks for every definition after it to be rendered into a picture file, an
  // authoring aid that writes only in developer mode.
  bool render = false;
  std::vector<std::string> blocks;
  BackgroundSetList = ReadDefinitions(engine_, "_bgset", [&](const std::string& line) {
    if (line == "$DEBUG_OUT") {
      render = true;
      return false;
    }
    if (render && line[0] == ':' && line != ":END") blocks.push_back(line);
    return true;
  });
  if (render) engine_.dev.RenderBackgroundSets(blocks);
}

void Scene::LoadStartupDefinitions() {
  LoadSpriteSets();
  LoadBackgroundSets();
}

}  // namespace qrl
