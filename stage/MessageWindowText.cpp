// The text of the message window: the interpreter's characters, the page drawn again, the
// speaker's name plate.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Glyphs.h"
#include "stage/MessageDrawing.h"
#include "stage/MessageWindow.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

// The screen picture and the paint box; while a background animation runs also its frames,
// and the paint box shows the frame on display.
struct Targets {
  // The second member is initialised from this one, and members initialise in declaration order,
  // so frames has to stay declared first.
  std::vector<Bitmap*> frames;
  ScreenTargets targets;
  explicit Targets(Engine& e)
      : frames(e.stage.backgroundAnimation.RunningFrames()),
        targets{e.stage.ScreenImage, &e.PB, frames, e.stage.backgroundAnimation.FrameOnShow()} {}
};

}  // namespace

void MessageWindow::ApplyMessageFont() {
  qrl::ApplyMessageFont(engine_);
}

void MessageWindow::SelectTextColor(int code) {
  qrl::SelectTextColor(engine_, code);
}

void MessageWindow::PrepareCharGlyph(const char* character) {
  // A null character leaves the glyph prepared earlier in place; strnlen below needs a valid
  // pointer.
  if (!character) return;
  // One character: two bytes after a lead byte, never past the NUL.
  engine_.stage.glyphs.PrepareCharGlyph(std::string_view(character, strnlen(character, 2)));
}

void MessageWindow::DrawGlyphOnScreen(int x, int y) {
  // Gathered again for each glyph, since the running frames and the frame on show can change
  // between calls.
  Targets t(engine_);
  qrl::DrawGlyphOnScreen(engine_.stage.glyphs, t.targets, x, y);
}

void MessageWindow::RedrawMessageText() {
  const TTextGrid& grid = engine_.script.messagePage.TextGrid;
  // The view below reads both grids as flat runs of rows x columns bytes. These checks stop the
  // build if a grid changes its size or its cell type.
  static_assert(sizeof(grid.chars) == TextGridView::kRows * TextGridView::kColumns);
  static_assert(sizeof(grid.colors) == TextGridView::kRows * TextGridView::kColumns);
  // The spans borrow the page's own storage and copy nothing, so what is drawn is the page as it
  // stands now.
  const TextGridView view{
      std::span<const uint8_t, TextGridView::kRows * TextGridView::kColumns>(
          reinterpret_cast<const uint8_t*>(grid.chars.data()), sizeof(grid.chars)),
      std::span<const uint8_t, TextGridView::kRows * TextGridView::kColumns>(
          reinterpret_cast<const uint8_t*>(grid.colors.data()), sizeof(grid.colors)),
      engine_.script.messagePage.TextGridEmpty != 0};
  Targets t(engine_);
  // A speaker's name found in the page comes back through the lambda to DrawNamePlate below, which
  // also writes the default text colour. A redraw can therefore leave that colour changed.
  qrl::RedrawMessageText(
      engine_.stage.glyphs, MessageTextLayout(engine_), view, engine_.script.DefaultTextColor(),
      [this](std::string_view name) { DrawNamePlate(name); }, t.targets);
}

void MessageWindow::DrawNamePlate(std::string_view name) {
  const TSpeakerTable& speakers = engine_.config.SpeakerTable;
  // The colour is looked up from the speaker table by name, and the lookup is told whether the
  // page is one shown by rewinding.
  const TColor color = SpeakerNameColor(speakers.names, speakers.colors, speakers.defined, name,
                                        engine_.run.ScreenMode() == ScreenMode::PageRewind);
  // Set before the plate is drawn and whatever the plate's type, so the speaker's colour stays the
  // default for text after the plate is done.
  engine_.script.DefaultTextColor() = static_cast<int32_t>(color);
  const int type = engine_.config.layout(lv::NP_TYPE);
  // The plate's offsets count from the window's corner: a window at (40, 420) with offsets (10,
  // -30) puts the plate at (50, 390).
  const NamePlate plate{type,
                        window::WindowX(engine_) + engine_.config.layout(lv::NP_OFS_X),
                        window::WindowY(engine_) + engine_.config.layout(lv::NP_OFS_Y),
                        NamePlateImage,
                        NamePlateBackdrop,
                        NamePlatePicture};
  Targets t(engine_);
  qrl::DrawNamePlate(engine_.stage.glyphs, plate, name, color,
                     engine_.config.layout(lv::TX_PITCH_X), t.targets);
}

}  // namespace qrl
