// The text of the message window: the interpreter's characters, the page drawn again, the
// speaker's name plate, and plain canvas text (ruby, counters) drawn straight from the font.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/TextCodec.h"
#include "stage/MessagePage.h"
#include "stage/MessageWindowGeometry.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

ScreenTargets ScreenAndPaintBox(Engine& e) {
  return {e.stage.ScreenImage, &e.PB};
}

}  // namespace

void Stage::ApplyMessageFont() {
  qrl::ApplyMessageFont(engine_);
}

void Stage::SelectTextColor(int code) {
  qrl::SelectTextColor(engine_, code);
}

void Stage::PrepareCharGlyph(const char* character) {
  if (!character) return;
  // One character: two bytes after a lead byte, never past the NUL.
  glyphs.PrepareCharGlyph(std::string_view(character, strnlen(character, 2)));
}

void Stage::DrawGlyphOnScreen(int x, int y) {
  ScreenTargets targets = ScreenAndPaintBox(engine_);
  qrl::DrawGlyphOnScreen(glyphs, targets, x, y);
}

void Stage::RedrawMessageText() {
  const TTextGrid& grid = engine_.script.TextGrid;
  static_assert(sizeof(grid.chars) == TextGridView::kRows * TextGridView::kColumns);
  static_assert(sizeof(grid.colors) == TextGridView::kRows * TextGridView::kColumns);
  const TextGridView view{
      std::span<const uint8_t, TextGridView::kRows * TextGridView::kColumns>(
          reinterpret_cast<const uint8_t*>(grid.chars.data()), sizeof(grid.chars)),
      std::span<const uint8_t, TextGridView::kRows * TextGridView::kColumns>(
          reinterpret_cast<const uint8_t*>(grid.colors.data()), sizeof(grid.colors)),
      engine_.script.TextGridEmpty != 0};
  ScreenTargets targets = ScreenAndPaintBox(engine_);
  qrl::RedrawMessageText(
      glyphs, MessageTextLayout(engine_), view, engine_.script.DefaultTextColor(),
      [this](std::string_view name) { DrawNamePlate(name); }, targets);
}

void Stage::DrawNamePlate(std::string_view name) {
  const TSpeakerTable& speakers = engine_.config.SpeakerTable;
  const TColor color = SpeakerNameColor(speakers.names, speakers.colors, speakers.defined, name,
                                        engine_.loop.ScreenMode == 9);
  engine_.script.DefaultTextColor() = static_cast<int32_t>(color);
  const int type = engine_.config.layout(lv::NP_TYPE);
  const NamePlate plate{type,
                        window::WindowX(engine_) + engine_.config.layout(lv::NP_OFS_X),
                        window::WindowY(engine_) + engine_.config.layout(lv::NP_OFS_Y),
                        NamePlateImage,
                        NamePlateBackdrop,
                        NamePlatePicture};
  ScreenTargets targets = ScreenAndPaintBox(engine_);
  qrl::DrawNamePlate(glyphs, plate, name, color, engine_.config.layout(lv::TX_PITCH_X), targets);
}

void Stage::DrawCanvasText(std::string_view text, int x, int y, int height, uint32_t color,
                           bool rightAligned) {
  GlyphSource& source = engine_.platform.glyphs;
  // The height is in pixels, as a canvas font's is; the source takes points.
  FontSpec font = glyphs.MessageFont();
  font.size = std::clamp(height * 72 / 96, GlyphRenderer::kMinFontSize / 2,
                         GlyphRenderer::kMaxLargeFontSize);
  const int ascent = source.GetTextMetrics(font).ascent;
  struct Piece {
    GlyphMetrics m;
    std::vector<uint8_t> levels;
  };
  std::vector<Piece> pieces;
  int advance = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t len = IsLeadByte(lead) && i + 1 < text.size() ? 2 : 1;
    const uint32_t code = GlyphRenderer::CharCode(text.substr(i, len));
    i += len;
    Piece p;
    const int32_t size = source.GetGlyphOutline(font, code, p.m, nullptr, 0);
    if (size > 0 && size <= GlyphRenderer::kLargeOutlineLimit * 4) {
      p.levels.resize(static_cast<size_t>(size));
      if (source.GetGlyphOutline(font, code, p.m, p.levels.data(), p.levels.size()) != size)
        p.levels.clear();
    }
    // Never trust the outline to be as big as its box says.
    if (p.levels.size() < OutlineRowBytes(p.m.blackBoxX) * static_cast<size_t>(p.m.blackBoxY))
      p.levels.clear();
    advance += p.m.cellIncX > 0 ? p.m.cellIncX : std::max(0, p.m.blackBoxX);
    pieces.push_back(std::move(p));
  }
  if (rightAligned) x -= advance;
  const Bgr ink{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                static_cast<uint8_t>(color)};
  int pen = x;
  int left = x, right = x, top = y, bottom = y;
  for (const Piece& p : pieces) {
    const size_t rowBytes = OutlineRowBytes(p.m.blackBoxX);
    const int gx = pen + p.m.originX, gy = y + ascent - p.m.originY;
    for (int r = 0; r < p.m.blackBoxY && !p.levels.empty(); ++r) {
      for (int c = 0; c < p.m.blackBoxX; ++c) {
        const int px = gx + c, py = gy + r;
        if (px < 0 || py < 0 || px >= ScreenImage.width() || py >= ScreenImage.height()) continue;
        const int level = std::min<int>(p.levels[static_cast<size_t>(r) * rowBytes + c], 64);
        if (level == 0) continue;
        const Bgr under = ScreenImage.pixel(px, py);
        auto mix = [level](uint8_t a, uint8_t b) {
          return static_cast<uint8_t>((a * (64 - level) + b * level) / 64);
        };
        ScreenImage.setPixel(px, py,
                             {mix(under.b, ink.b), mix(under.g, ink.g), mix(under.r, ink.r)});
      }
    }
    left = std::min(left, gx);
    top = std::min(top, gy);
    right = std::max(right, gx + p.m.blackBoxX);
    bottom = std::max(bottom, gy + p.m.blackBoxY);
    pen += p.m.cellIncX > 0 ? p.m.cellIncX : std::max(0, p.m.blackBoxX);
  }
  if (right > left && bottom > top) {
    engine_.PB.picture().copyFrom(ScreenImage, left, top, left, top, right - left, bottom - top);
    engine_.PB.present();
  }
}

}  // namespace qrl
