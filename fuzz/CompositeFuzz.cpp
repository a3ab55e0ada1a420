// "_bgset" and "_sprset" definitions from arbitrary bytes: every background composite they
// define is built and every sprite composite drawn, over pictures of several sizes.
#include <string>
#include <vector>

#include "engine/script/ScriptRuntime.h"
#include "fuzz/support/FuzzGame.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace {

void WritePictures() {
  using qrl::Bitmap;
  static const bool written = [] {
    Bitmap wide(1000, 700), small(40, 30), split(64, 48), one(1, 1);
    wide.fill({10, 20, 30});
    small.fill({200, 100, 50});
    split.fillRect({32, 0, 32, 48}, {255, 255, 255});
    qrl::fuzz::WritePictures({{"WIDE", wide},
                              {"SMALL", small},
                              {"MSMALL", small},
                              {"SPLIT", split},
                              {"ONE", one},
                              {"MONE", one}});
    return true;
  }();
  (void)written;
}

// The names the definitions give (":NAME" lines), found as the engine's reader finds them.
std::vector<std::string> DefinedNames(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != 0) ++end;
    if (end - start > 1 && data[start] == ':')
      names.push_back(qrl::UpperCp932(std::string(data + start + 1, data + end)));
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  WritePictures();
  const Bytes text(data, data + size);
  fuzz::WriteScripts({{"_bgset", text}, {"_sprset", text}});
  fuzz::FuzzEngine f;
  Scene& scene = f.e.stage.scene;
  ScriptVariables& v = f.e.script.vars;
  scene.LoadStartupDefinitions();
  for (const std::string& name : DefinedNames(data, size)) {
    scene.LoadScenePicture("#" + name, scene.BackgroundLayer);
    scene.SetSpriteList("#" + name);
    for (const auto& [x, y] : {std::pair{400, 0}, std::pair{-5000, 300}, std::pair{799, 599}}) {
      for (int k = 0; k < 10; ++k) v.S(80 + k) = x, v.S(90 + k) = y;
      scene.ComposeScene();
    }
  }
  return 0;
}
