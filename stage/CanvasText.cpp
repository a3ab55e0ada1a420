// Canvas text on any picture: a line of CP932 text in the message font's face at a pixel size,
// anti-aliased over what is there (transparent background).
#include "stage/CanvasText.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

// Bytes 0xA1 to 0xDF lie between the two ranges because CP932 uses them for single-byte half-width
// katakana. So 0x83 starts a two-byte character, while 0xB1 is a whole one.
bool IsLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The font of canvas text: the message font's face and weight, `height` pixels to the em.
FontSpec CanvasFont(const Engine& engine, int height) {
  FontSpec font = MessageFontFromSettings(engine);
  // Converts pixels to points at 96 pixels per inch, rounding down: 24 gives 18, and 1 gives 0,
  // which is raised to 1.
  font.size = std::max(1, height * 72 / 96);
  return font;
}

// Calls draw(code, penX) for each character and returns the pen position after the text.
template <class Draw>
int WalkText(GlyphSource& source, const FontSpec& font, std::string_view text, Draw draw) {
  int pen = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto b = static_cast<uint8_t>(text[i]);
    uint32_t code = b;
    // A lead byte that is last in the text or stands before a NUL is taken as a one-byte code, so
    // the walk never steps over the terminator.
    if (IsLeadByte(b) && i + 1 < text.size() && text[i + 1] != '\0') {
      code = b * 256u + static_cast<uint8_t>(text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
    GlyphMetrics m;
    // With no buffer the call only reports the outline's size and fills the metrics. A character
    // that fails here is skipped and takes up no width.
    const int32_t size = source.GetGlyphOutline(font, code, m, nullptr, 0);
    if (size == GlyphSource::kError) continue;
    draw(code, pen, size);
    pen += m.cellIncX;
  }
  return pen;
}

}  // namespace

// Runs the same walk as DrawCanvasTextOn with a callback that draws nothing, so the width is the
// sum of the cell advances, not the extent of the ink.
int CanvasText::CanvasTextWidth(std::string_view text, int height) {
  GlyphSource& source = engine_.platform.glyphs;
  return WalkText(source, CanvasFont(engine_, height), text, [](uint32_t, int, int32_t) {});
}

void CanvasText::DrawCanvasTextOn(Bitmap& target, std::string_view text, int x, int y, int height,
                                  TColor color) {
  GlyphSource& source = engine_.platform.glyphs;
  const FontSpec font = CanvasFont(engine_, height);
  // y is the top of the line. Adding the ascent gives the baseline, from which each glyph's
  // originY is measured upwards.
  const int ascent = source.GetTextMetrics(font).ascent;
  const Bgr ink = ToBgr(color);
  std::vector<uint8_t> levels;
  WalkText(source, font, text, [&](uint32_t code, int pen, int32_t size) {
    // Only the drawing is skipped; WalkText still moves the pen on by the blank's cell advance.
    if (size <= 0) return;  // a blank
    levels.assign(static_cast<size_t>(size), 0);
    GlyphMetrics m;
    if (source.GetGlyphOutline(font, code, m, levels.data(), levels.size()) <= 0) return;
    const size_t rowBytes = OutlineRowBytes(m.blackBoxX);
    const int left = x + pen + m.originX;
    const int top = y + ascent - m.originY;
    // The second condition stops at the first row the buffer does not hold in full, even if the
    // box claims more rows.
    for (int r = 0; r < m.blackBoxY && static_cast<size_t>(r + 1) * rowBytes <= levels.size();
         ++r) {
      const int py = top + r;
      if (py < 0 || py >= target.height()) continue;
      for (int c = 0; c < m.blackBoxX; ++c) {
        const int px = left + c;
        if (px < 0 || px >= target.width()) continue;
        // Coverage runs from 0 to 64, and 64 replaces the pixel entirely. Level 16 with ink 200
        // over 100 gives (100 * 48 + 200 * 16) / 64 = 125.
        const int level = std::min<int>(levels[static_cast<size_t>(r) * rowBytes + c], 64);
        if (level == 0) continue;
        uint8_t* p = target.row(py) + static_cast<size_t>(px) * 3;
        const uint8_t inkBytes[3] = {ink.b, ink.g, ink.r};
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<uint8_t>((p[k] * (64 - level) + inkBytes[k] * level) / 64);
      }
    }
  });
}

// Plain canvas text (ruby, counters) on ScreenImage and the paint box.
void CanvasText::DrawCanvasText(std::string_view text, int x, int y, int height, uint32_t color,
                                bool rightAligned) {
  Stage& stage = engine_.stage;
  GlyphSource& source = engine_.platform.glyphs;
  // The height is in pixels, as a canvas font's is; the source takes points.
  FontSpec font = stage.glyphs.MessageFont();
  font.size = std::clamp(height * 72 / 96, GlyphRenderer::kMinFontSize / 2,
                         GlyphRenderer::kMaxLargeFontSize);
  const int ascent = source.GetTextMetrics(font).ascent;
  struct Piece {
    GlyphMetrics m;
    std::vector<uint8_t> levels;
  };
  // The glyphs are collected before any is drawn, because right alignment needs the total advance
  // first.
  std::vector<Piece> pieces;
  int advance = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t len = IsLeadByte(lead) && i + 1 < text.size() ? 2 : 1;
    const uint32_t code = GlyphRenderer::CharCode(text.substr(i, len));
    i += len;
    Piece p;
    const int32_t size = source.GetGlyphOutline(font, code, p.m, nullptr, 0);
    // An outline above this limit leaves levels empty: the glyph is not drawn, but its advance
    // still counts.
    if (size > 0 && size <= GlyphRenderer::kLargeOutlineLimit * 4) {
      p.levels.resize(static_cast<size_t>(size));
      if (source.GetGlyphOutline(font, code, p.m, p.levels.data(), p.levels.size()) != size)
        p.levels.clear();
    }
    // Never trust the outline to be as big as its box says.
    if (p.levels.size() < OutlineRowBytes(p.m.blackBoxX) * static_cast<size_t>(p.m.blackBoxY))
      p.levels.clear();
    // A glyph without a positive cell advance moves the pen by its box width instead. The drawing
    // loop must use the same rule, or right-aligned text would miss its edge.
    advance += p.m.cellIncX > 0 ? p.m.cellIncX : std::max(0, p.m.blackBoxX);
    pieces.push_back(std::move(p));
  }
  // From here x is the left edge: with x = 100 and an advance of 30, the pen starts at 70.
  if (rightAligned) x -= advance;
  // Blue is in bits 16 to 23 and red in the low byte, so 0xFF0000 is pure blue.
  const Bgr ink{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                static_cast<uint8_t>(color)};
  int pen = x;
  // The changed area starts as an empty box at the pen's start and grows by each glyph's box,
  // including glyphs that are not drawn.
  int left = x, right = x, top = y, bottom = y;
  for (const Piece& p : pieces) {
    const size_t rowBytes = OutlineRowBytes(p.m.blackBoxX);
    const int gx = pen + p.m.originX, gy = y + ascent - p.m.originY;
    for (int r = 0; r < p.m.blackBoxY && !p.levels.empty(); ++r) {
      for (int c = 0; c < p.m.blackBoxX; ++c) {
        const int px = gx + c, py = gy + r;
        if (px < 0 || py < 0 || px >= stage.ScreenImage.width() || py >= stage.ScreenImage.height())
          continue;
        const int level = std::min<int>(p.levels[static_cast<size_t>(r) * rowBytes + c], 64);
        if (level == 0) continue;
        const Bgr under = stage.ScreenImage.pixel(px, py);
        auto mix = [level](uint8_t a, uint8_t b) {
          return static_cast<uint8_t>((a * (64 - level) + b * level) / 64);
        };
        stage.ScreenImage.setPixel(px, py,
                                   {mix(under.b, ink.b), mix(under.g, ink.g), mix(under.r, ink.r)});
      }
    }
    left = std::min(left, gx);
    top = std::min(top, gy);
    right = std::max(right, gx + p.m.blackBoxX);
    bottom = std::max(bottom, gy + p.m.blackBoxY);
    pen += p.m.cellIncX > 0 ? p.m.cellIncX : std::max(0, p.m.blackBoxX);
  }
  // ScreenImage already holds the blended text, so just the changed rectangle is copied to the
  // paint box before it is presented. Empty text leaves the box empty and presents nothing.
  if (right > left && bottom > top) {
    engine_.PB.picture().copyFrom(stage.ScreenImage, left, top, left, top, right - left,
                                  bottom - top);
    engine_.PB.present();
  }
}

}  // namespace qrl
