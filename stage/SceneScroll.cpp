// "scroll ": panning over a picture larger than the screen; the frames of "shake".
#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/Gallery.h"
#include "screens/Screens.h"
#include "stage/FramePacer.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

// The fields of the text, each ending at "," or " ".
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // The loop runs one step past the end so that the last field is closed as well. Empty fields are
  // dropped, so "A,,2" gives two fields and 2 moves up to index 1.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ' ') {
      if (i > start) fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

// A missing field and one that starts with no number both give 0; text after the digits is
// ignored, so "12x" gives 12.
int32_t FieldNumber(const std::vector<std::string_view>& fields, size_t n) {
  size_t at = 0;
  return n < fields.size() ? scene::ReadNumberAt(fields[n], at, 0) : 0;
}

// The screen-sized view of the picture at (x, y); what lies beyond its edges is black.
void CopyView(Bitmap& dst, const Bitmap& picture, int x, int y) {
  dst.fill({});
  dst.copyFrom(picture, 0, 0, x, y, dst.width(), dst.height());
}

}  // namespace

// Pans by moving a screen-sized view one pixel per step from (x0, y0) along (dx, dy) for n steps.
// Each way out must undo EnterSystemScreen.
void Scene::ScrollPicture(std::string_view arguments) {
  Stage& stage = engine_.stage;
  Engine& e = engine_;
  RunState& run = e.run;
  run.EnterSystemScreen();
  run.UpdateMenuState();
  const auto fields = SplitFields(arguments);
  const std::string name = fields.empty() ? std::string() : std::string(fields[0]);
  const int32_t direction = FieldNumber(fields, 1), period = FieldNumber(fields, 2);
  const int32_t transition = FieldNumber(fields, 3);
  const std::string upper = UpperCp932(name);
  const auto& cgNames = e.screens.gallery.CgNames;
  // Names are marked as seen before the load, so a picture that fails to load still counts.
  for (size_t i = 0; i < cgNames.size(); ++i) {
    if (UpperCp932(cgNames[i]) == upper) e.script.SetCgSeen(static_cast<int>(i));
  }
  Bitmap picture;
  if (direction < 0 || direction > 3 || !e.archives.LoadPicture(name, picture)) {
    run.LeaveSystemScreen();
    run.UpdateMenuState();
    return;
  }
  const int W = picture.width(), H = picture.height();
  int x0 = 0, y0 = 0, dx = 0, dy = 0, n = 0;
  // With a picture 200 rows taller than the layer, direction 0 starts at y0 = 200 and moves up 200
  // steps to row 0; direction 2 runs the same path downwards.
  switch (direction) {
    case 0:
      y0 = H - Stage::kLayerHeight, dy = -1, n = H - Stage::kLayerHeight;
      break;
    case 1:
      dx = 1, n = W - Stage::kLayerWidth;
      break;
    case 2:
      dy = 1, n = H - Stage::kLayerHeight;
      break;
    default:
      x0 = W - Stage::kLayerWidth, dx = -1, n = W - Stage::kLayerWidth;
      break;
  }
  // A picture smaller than the layer gives a negative distance: the loop is then skipped and only
  // the end view is drawn.
  n = std::max(n, 0);
  // A game loaded or a return to the title meanwhile ends the scroll and keeps its own screen.
  const RunState::GameWatch game(run);
  {
    const RunState::ScreenScope scrolling(run, ScreenMode::PictureScroll);
    // The old screen has to be saved before the next line overwrites it.
    stage.PreviousScreen.copyFrom(stage.ScreenImage);
    CopyView(stage.ScreenImage, picture, x0, y0);
    stage.transitions.RunTransition(transition);

    stage.framePacer.StartFramePacer();
    {
      const InputLock::Scope locked(run.inputLock);
      const RunState::AnimationScope running(run);
      // A request left from the transition would otherwise end the pan after its first frame.
      run.AbortRequest = 0;
      // WaitFrame's result advances i, so a return of 3 moves the view three pixels at once.
      for (int i = 0; i < n && !game.Replaced();) {
        CopyView(e.PB.picture(), picture, x0 + i * dx, y0 + i * dy);
        e.PB.present();
        e.platform.pump.PumpMessages();
        // Tested right after the pump, since the messages handled there can change both.
        if (run.AbortRequest || game.Replaced()) break;
        i += stage.framePacer.WaitFrame(period, WaitCut::Abort);
      }
    }
  }
  if (!game.Replaced()) {
    // The loop drew only on the paint box. A cut pan also lands here, on the end position.
    CopyView(stage.ScreenImage, picture, x0 + n * dx, y0 + n * dy);
    PresentScreenImage();
  }
  run.LeaveSystemScreen();
  run.UpdateMenuState();
  if (!game.Replaced()) stage.quickButtons.DrawQuickButtons(2);
}

void Scene::DrawShakeFrame(int dx, int dy) {
  DrawShakeFrame(engine_.stage.ScreenImage, dx, dy);
}

void Scene::DrawShakeFrame(const Bitmap& picture, int dx, int dy) {
  Bitmap& pb = engine_.PB.picture();
  const int w = pb.width(), h = pb.height();
  // Keeps the strips within the screen: at w = 100, dx = -30 blackens 30 columns from x = 70, and
  // dx = -500 becomes -100, which blackens all 100.
  dx = std::clamp(dx, -w, w);
  dy = std::clamp(dy, -h, h);
  pb.copyFrom(picture, dx, dy);
  // The strips the moved picture leaves open are black; an amplitude past the screen fills it.
  if (dx < 0) pb.fillRect({w + dx, 0, -dx, h}, {});
  if (dx > 0) pb.fillRect({0, 0, dx, h}, {});
  if (dy < 0) pb.fillRect({0, h + dy, w, -dy}, {});
  if (dy > 0) pb.fillRect({0, 0, w, dy}, {});
  engine_.PB.present();
}

}  // namespace qrl
