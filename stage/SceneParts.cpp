// Pictures drawn straight onto the paint box: "partsload "/"ptset " and "direct ".
#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/FramePacer.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Cyan, the transparent colour of "ptset " pieces.
constexpr Bgr kTransparent{0xFF, 0xFF, 0x00};

}  // namespace

void Scene::LoadPartsPicture(std::string_view arguments) {
  int32_t& pairLoaded = engine_.script.PartsPairLoaded();
  const size_t comma = arguments.find(',');
  if (comma == std::string_view::npos) {
    LoadScenePicture(arguments, PartsImage);
    pairLoaded = 0;
    return;
  }
  LoadScenePicture(arguments.substr(0, comma), PartsImage);
  LoadScenePicture(arguments.substr(comma + 1), engine_.stage.WorkImage);
  pairLoaded = 1;
}

void Scene::DrawPartsRect(std::string_view arguments) {
  ScriptRuntime& script = engine_.script;
  const std::string text = UpperCaseLine(arguments);
  int32_t f[6];
  for (int i = 0; i < 6; ++i) f[i] = script.expressions.EvaluateExpression(GetCommaField(text, i));
  const int64_t w = int64_t{f[2]} - f[0], h = int64_t{f[3]} - f[1];
  if (w <= 0 || h <= 0) return;
  // The piece is the part of the rectangle inside the parts picture, placed as it lies.
  int sx = f[0], sy = f[1], dx = f[4], dy = f[5];
  int cw = static_cast<int>(std::min<int64_t>(w, PartsImage.width()));
  int ch = static_cast<int>(std::min<int64_t>(h, PartsImage.height()));
  Bitmap& pb = engine_.PB.picture();
  if (!ClipCopy(PartsImage.width(), PartsImage.height(), pb.width(), pb.height(), dx, dy, sx, sy,
                cw, ch))
    return;
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      const Bgr c = PartsImage.pixel(sx + x, sy + y);
      if (!(c == kTransparent)) pb.setPixel(dx + x, dy + y, c);
    }
  }
  engine_.PB.present();
}

void Scene::DrawPictureDirect(std::string_view arguments) {
  Engine& e = engine_;
  e.run.PauseInterpreter();
  const uint32_t start = e.platform.clock.tickCount();
  size_t at = std::min(arguments.find(','), arguments.size());
  const std::string_view name = arguments.substr(0, std::min<size_t>(at, 32));
  int32_t values[3] = {0, 0, 0};  // ms, x, y
  for (int32_t& value : values) {
    if (at >= arguments.size()) break;
    ++at;
    value = scene::ReadNumberAt(arguments, at, 0);
    at = std::min(arguments.find(',', at), arguments.size());
  }
  e.archives.LoadPicture(name, PartsImage);
  // Into the screen picture as well, so that a repaint during the wait or after it shows
  // the picture that is on the screen; the next screen update replaces it.
  e.stage.ScreenImage.copyFrom(PartsImage, values[1], values[2]);
  e.PB.picture().copyFrom(PartsImage, values[1], values[2]);
  e.PB.present();
  // Input and paints go on while the picture shows; a close of the window ends the wait.
  const CloseCutCommand closeCuts(e.run.AbortRequest);
  const uint32_t passed = e.platform.clock.tickCount() - start;
  e.stage.framePacer.Wait(int64_t{values[0]} - passed, WaitCut::Close);
  e.run.ResumeInterpreter();
}

}  // namespace qrl
