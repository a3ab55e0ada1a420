#pragma once
// The glyph renderer: one CP932 character at a time as an anti-aliased grey glyph with a
// one-pixel drop shadow, composited into a picture through fixed cells. Glyphs are kept in an
// append-only cache filled at start-up with the game's symbols and the common kana.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/GlyphSource.h"

namespace qrl {

class Engine;

// A colour with red in the low byte.
constexpr TColor kWhiteColor = 0xFFFFFF;

// Colour codes 1..7 of in-text tags; entry 0 is what codes 8, 16, ... give.
constexpr std::array<TColor, 8> kTextPalette = {0xFFFFFF, 0x008000, 0x0000FF, 0x800080,
                                                0x00FFFF, 0xFF0000, 0xFFFF00, 0xC0C0C0};

// Code 0, and a negative code (a bad tag or save), give the default colour.
constexpr TColor TextColorOf(int code, TColor defaultColor) {
  return code <= 0 ? defaultColor : kTextPalette[static_cast<size_t>(code % 8)];
}
constexpr Bgr ToBgr(TColor c) {
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// Blends `widthPx` pixels of `rows` rows from src through mask into dst at (x, y): per byte
// (d * (255 - m) + s * m) >> 8, in groups of 8 bytes counted from the run's first byte. A group
// whose 8 mask bytes are all 0 leaves dst as it was; bytes after the last whole group are not
// drawn. Clipped to dst on every side.
void MaskBlendClipped(Bitmap& dst, int x, int y, const uint8_t* src, size_t srcStride,
                      const uint8_t* mask, size_t maskStride, int widthPx, int rows);

class GlyphRenderer {
 public:
  static constexpr int kCellWidth = 32, kCellHeight = 36;
  static constexpr int kLargeWidth = 56, kLargeHeight = 64;
  static constexpr int kCacheCapacity = 1000;
  static constexpr int32_t kOutlineLimit = 2304;       // an outline this big or bigger is refused
  static constexpr int32_t kLargeOutlineLimit = 3584;  // the same for large glyphs
  static constexpr int kLowestDrawY = 570;             // DrawGlyph draws nothing below this
  static constexpr int kGaijiSize = 24;
  // Font sizes the cells hold: the message font up to 35 px fits 36 rows, the large one 64.
  static constexpr int kMinFontSize = 8, kMaxFontSize = 26, kMaxLargeFontSize = 45;

  // Creates the cells and the cache and sets the message font. Until then nothing renders.
  void Init(GlyphSource& source, const FontSpec& font);
  [[nodiscard]] bool ready() const { return source_ != nullptr; }

  // The message font; its size is clamped to what a cell holds.
  void SetMessageFont(FontSpec font);
  const FontSpec& MessageFont() const { return MessageFont_; }

  // Empties the cache and fills it: the gaiji symbols of `gaijiCodes` (two bytes each) from
  // `gaijiImage`, then the common kana, digits and punctuation. Those come from the font when
  // the cache is next used, so a start does not wait for the font before its first frame.
  void ResetGlyphCache(std::string_view gaijiCodes, const Bitmap& gaijiImage);
  // Fills the coverage and shadow cells for one character code.
  void RenderGlyph(uint32_t code);
  // RenderGlyph of the character at the start of text (two bytes after a lead byte).
  void PrepareCharGlyph(std::string_view text);
  // Composites the prepared glyph with its shadow at (x, y).
  void DrawGlyph(Bitmap& target, int x, int y) const;
  // One character at its own size into the large cells; never cached, always white.
  void PrepareLargeGlyph(std::string_view text, int fontSize);
  void DrawLargeGlyph(Bitmap& target, int x, int y) const;
  // The colour of the following draws.
  void SelectTextColor(int code, TColor defaultColor);

  static uint32_t CharCode(std::string_view text);

  int cacheCount() {
    Prerender();
    return static_cast<int>(cacheCodes_.size());
  }
  uint32_t cacheCode(int i) {
    Prerender();
    return cacheCodes_[static_cast<size_t>(i)];
  }

  Bitmap GlyphCoverageCell, GlyphShadowCell, ShadowColorCell, TextColorCell;
  Bitmap LargeGlyphCoverageCell, LargeGlyphShadowCell, LargeShadowColorCell, LargeTextColorCell;
  int32_t GlyphAscent = 0;
  int32_t LargeGlyphAscent = 0;
  std::optional<TColor> SelectedTextColor;

 private:
  using Cell = std::array<uint8_t, kCellWidth * kCellHeight>;

  // Renders the outline of code into work (rows of `width`), clipped to width x height.
  [[nodiscard]] bool RenderOutline(const FontSpec& font, uint32_t code, int ascent, int32_t limit,
                                   uint8_t* work, int width, int height);
  void Append(uint32_t code, const Cell& cell);
  // The common characters of the last reset, when they are not in the cache yet.
  void Prerender();

  GlyphSource* source_ = nullptr;
  FontSpec MessageFont_;
  std::vector<uint8_t> GlyphOutlineBuffer;
  std::vector<uint32_t> cacheCodes_;
  std::vector<Cell> cacheCells_;
  bool prerenderPending_ = false;
};

// Start-up: creates the renderer with the font of the settings, fills the cache and selects
// colour code 1, then 0.
void InitGlyphRenderer(Engine& engine);
// Takes the font of the settings again and refills the cache.
void ResetGlyphCache(Engine& engine);
// Colour code with the default colour S037.
void SelectTextColor(Engine& engine, int code);
// The message font is taken per glyph; nothing to apply.
inline void ApplyMessageFont(Engine&) {}
FontSpec MessageFontFromSettings(const Engine& engine);

}  // namespace qrl
