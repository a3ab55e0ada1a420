// The colour filter the scene passes through on every update: darken, sepia, grey, turned.
#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

void Scene::ApplySceneFilter() {
  ScriptVariables& v = engine_.script.vars;
  Bitmap& scene = engine_.stage.SceneImage;
  const int mode = v.S(SysVar::SceneFilterMode);
  const size_t bytes = scene.byteSize();
  uint8_t* p = scene.data();
  switch (mode) {
    case 1: {  // darken by S013 sixteenths; the product is kept in 8 bits
      const int level = v.S(SysVar::SceneFilterLevel);
      for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>((p[i] * level) >> 4);
      return;
    }
    case 2:  // sepia
    case 3:  // grey
      for (size_t i = 0; i + 2 < bytes; i += 3) {
        const int m = (p[i] + p[i + 1] + p[i + 2]) / 3;
        p[i] = static_cast<uint8_t>(mode == 2 ? m / 4 : m);
        p[i + 1] = static_cast<uint8_t>(mode == 2 ? 3 * m / 4 : m);
        p[i + 2] = static_cast<uint8_t>(m);
      }
      return;
    case 4: {  // turned by 180 degrees: pixel order reversed, each pixel's bytes kept
      const size_t pixels = bytes / 3;
      for (size_t a = 0, b = pixels - 1; pixels && a < b; ++a, --b)
        std::swap_ranges(p + 3 * a, p + 3 * a + 3, p + 3 * b);
      return;
    }
    default:
      return;
  }
}

}  // namespace qrl
