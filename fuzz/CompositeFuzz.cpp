// "_bgset" and "_sprset" definitions from arbitrary bytes: every background composite they
// define is built and every sprite composite drawn, over pictures of several sizes.
#include "fuzz/support/FuzzGame.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  WritePictures();
  const Bytes text(data, data + size);
  fuzz::WriteScripts({{"_bgset", text}, {"_sprset", text}});
  fuzz::FuzzEngine f;
  Scene& scene = f.e.stage.scene;
  scene.LoadStartupDefinitions();
  for (const std::string& line : scene.BackgroundSetList) {
    if (line.size() < 2 || line[0] != ':') continue;
    scene.LoadScenePicture("#" + line.substr(1), scene.BackgroundLayer);
  }
  for (const std::string& line : scene.SpriteSetList) {
    if (line.size() < 2 || line[0] != ':') continue;
    for (const auto& [x, y] : {std::pair{400, 0}, std::pair{-5000, 300}, std::pair{799, 599}})
      scene.DrawCompositeSprite("#" + line.substr(1), x, y);
  }
  return 0;
}
