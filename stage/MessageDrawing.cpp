#include "stage/MessageDrawing.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/GlyphText.h"

namespace qrl {
namespace {

// Shows the cell area at (x, y) of the picture on display on the paint box.
void ShowCellArea(const ScreenTargets& targets, int x, int y) {
  if (!targets.pb) return;
  const Bitmap& shown = targets.shownFrame ? *targets.shownFrame : targets.screen;
  targets.pb->picture().copyFrom(shown, x, y, x, y, GlyphRenderer::kCellWidth,
                                 GlyphRenderer::kCellHeight);
}

// The name in row 0, up to its NUL and never past the row.
std::string_view NameRow(const TextGridView& grid) {
  const auto* row = reinterpret_cast<const char*>(grid.chars.data());
  const std::string_view name(row, TextGridView::kColumns);
  return name.substr(0, name.find('\0'));
}

// Bytes of a text cell's colour plane are signed codes: a negative one is the default colour.
int ColorCodeAt(const TextGridView& grid, size_t index) {
  return static_cast<int8_t>(grid.colors[index]);
}

}  // namespace

TextPageLayout MessageTextLayout(Engine& engine) {
  namespace k = glyph_keys;
  const auto& v = engine.config.LayoutValues;
  TextPageLayout layout;
  layout.novelMode = engine.script.InNovelMode();
  if (layout.novelMode) {
    layout = {true,
              v[k::TX2_OFS_X],
              v[k::TX2_OFS_Y],
              v[k::TX2_PITCH_X],
              v[k::TX2_PITCH_Y],
              v[k::MOJI_MAX2_X],
              v[k::MOJI_MAX2_Y]};
  } else {
    layout = {false,
              v[k::WINDOW_X] + v[k::TX_OFS_X],
              v[k::WINDOW_Y] + v[k::TX_OFS_Y],
              v[k::TX_PITCH_X],
              v[k::TX_PITCH_Y],
              v[k::MOJI_MAX_X],
              v[k::MOJI_MAX_Y]};
  }
  return layout;
}

void DrawGlyphOnScreen(GlyphRenderer& glyphs, ScreenTargets& targets, int x, int y) {
  glyphs.DrawGlyph(targets.screen, x, y);
  for (Bitmap* frame : targets.animFrames) {
    if (frame) glyphs.DrawGlyph(*frame, x, y);
  }
  ShowCellArea(targets, x, y);
  if (targets.pb)
    targets.pb->present({x, y, GlyphRenderer::kCellWidth, GlyphRenderer::kCellHeight});
}

void DrawMessageChar(GlyphRenderer& glyphs, const TextPageLayout& layout, std::string_view ch,
                     int x, int y, ScreenTargets& targets) {
  glyphs.PrepareCharGlyph(ch);
  if (!layout.novelMode) {
    x += layout.originX;
    y += layout.originY;
  }
  DrawGlyphOnScreen(glyphs, targets, x, y);
}

void RedrawMessageText(GlyphRenderer& glyphs, const TextPageLayout& layout,
                       const TextGridView& grid, const int32_t& defaultTextColor,
                       const std::function<void(std::string_view)>& drawNamePlate,
                       ScreenTargets& targets) {
  if (grid.empty) return;
  // A narration page has no speaker: its plate stays off, as it was when the page was read,
  // and its text starts in the default colour, not in one an earlier plate left selected.
  const std::string_view name = NameRow(grid);
  if (!layout.novelMode && drawNamePlate) {
    if (name.empty()) {
      glyphs.SelectTextColor(0, static_cast<TColor>(defaultTextColor));
    } else {
      drawNamePlate(name);
    }
  }
  // Two columns past the limit: a closing character may overhang the line. The grid bounds
  // the walk whatever the layout says.
  const int firstRow = layout.novelMode ? 0 : 1;
  const int rows = std::min(layout.rows, TextGridView::kRows);
  const int columns = std::clamp(layout.columns + 2, 0, TextGridView::kColumns);
  int colorCode = 0;
  bool drawn = false;
  for (int i = firstRow; i < rows; ++i) {
    for (int j = 0; j < columns;) {
      const size_t at = static_cast<size_t>(i * TextGridView::kColumns + j);
      const int code = ColorCodeAt(grid, at);
      if (code != colorCode) {
        colorCode = code;
        glyphs.SelectTextColor(code, static_cast<TColor>(defaultTextColor));
      }
      const uint8_t c = grid.chars[at];
      if (c == 0) {
        ++j;
        continue;
      }
      const int len = c >= 0x80 ? 2 : 1;
      // A lead byte in the last column has no trail byte in its row.
      if (j + len > TextGridView::kColumns) break;
      glyphs.PrepareCharGlyph(
          std::string_view(reinterpret_cast<const char*>(&grid.chars[at]), len));
      const int x = layout.originX + j * layout.pitchX;
      const int y = layout.originY + i * layout.pitchY;
      glyphs.DrawGlyph(targets.screen, x, y);
      for (Bitmap* frame : targets.animFrames) {
        if (frame) glyphs.DrawGlyph(*frame, x, y);
      }
      ShowCellArea(targets, x, y);
      drawn = true;
      j += len;
    }
  }
  if (drawn && targets.pb) targets.pb->present();
}

TColor SpeakerNameColor(std::span<const std::string> names, std::span<const TColor> colors,
                        std::span<const int32_t> defined, std::string_view name, bool pageRewind) {
  if (pageRewind) return kPageRewindNameColor;
  const size_t count = std::min({names.size(), colors.size(), defined.size(), size_t{60}});
  for (size_t i = 1; i < count; ++i) {
    if (defined[i] && names[i] == name) return colors[i];
  }
  return kWhiteColor;
}

void DrawNamePlate(GlyphRenderer& glyphs, const NamePlate& plate, std::string_view name,
                   TColor nameColor, int pitch, ScreenTargets& targets) {
  plate.image.copyFrom(plate.backdrop);
  if (plate.type == 0) {
    DrawTextLeft(glyphs, name, 4, 6, 0, plate.image, pitch, nameColor);
  } else if (plate.type == 1) {
    // The plate picture over the backdrop through its lower-half mask; one that does not fit
    // the plate is left out.
    const Bitmap& pic = plate.picture;
    const int h = pic.height() / 2;
    if (pic.width() <= plate.image.width() && h <= plate.image.height() && h > 0) {
      MaskBlendClipped(plate.image, 0, 0, pic.data(), pic.stride(), pic.row(h), pic.stride(),
                       pic.width(), h);
    }
    DrawTextLeft(glyphs, name, 32, 6, 0, plate.image, pitch, nameColor);
  }
  targets.screen.copyFrom(plate.image, plate.x, plate.y);
  for (Bitmap* frame : targets.animFrames) {
    if (frame) frame->copyFrom(plate.image, plate.x, plate.y);
  }
  if (targets.pb) {
    targets.pb->picture().copyFrom(plate.image, plate.x, plate.y);
    targets.pb->present({plate.x, plate.y, plate.image.width(), plate.image.height()});
  }
}

}  // namespace qrl
