/*
 * Turns character codes into grey coverage and shadow cells and blends them into pictures. A code
 * is looked up in the cache or rendered from the font's outline, the result is copied into the
 * shared cells, and drawing uses those cells as masks over two solid colour cells. Preparing
 * therefore comes before drawing, and each preparation replaces the one before it. Large glyphs
 * take the same path through cells of their own, without the cache. Nothing renders until Init has
 * set the glyph source, and a cache reset leaves the common characters to be rendered at the next
 * use.
 */
#include "stage/Glyphs.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// RenderOutline accepts only outlines smaller than its limit, at most kLargeOutlineLimit (3584
// bytes), so each accepted outline fits.
constexpr size_t kOutlineBufferSize = 57344;

// The codes rendered ahead at every reset, after the gaiji symbols.
struct CodeRange {
  // The end is exclusive: the digits run from 0x824F to 0x8258.
  uint32_t first, end;
};
constexpr CodeRange kPrerenderedRanges[] = {
    {0x829F, 0x82F2},  // hiragana
    {0x8340, 0x8397},  // katakana
    {0x824F, 0x8259},  // full-width digits
};
constexpr uint32_t kPrerenderedCodes[] = {
    0x8140,  // ideographic space (never cached: it has no ink)
    0x8175, 0x8176, 0x8169, 0x816A, 0x8163, 0x8142, 0x8141,
    0x8145, 0x8149, 0x8148, 0x93FA, 0x8177, 0x8178,
};

// Outline levels 0..64 to coverage: 0 stays 0, 1 becomes 93, 55 and above 255.
constexpr uint8_t LevelToCoverage(uint8_t level) {
  return level == 0 ? 0 : static_cast<uint8_t>(std::min(255, 3 * level + 90));
}

// The shadow of a cell: the average of the four neighbours, one row lower.
void ComputeShadow(const uint8_t* work, int width, int height, Bitmap& shadow) {
  // The border is left out so that all four neighbours exist and row r + 1 stays inside the cell.
  // Pixels not written here keep their old value, so the caller clears the shadow first. A lone
  // pixel of 255 at row 10, column 10 gives 63 at column 10 of rows 10 and 12 and at columns 9 and
  // 11 of row 11.
  for (int r = 1; r <= height - 2; ++r) {
    uint8_t* out = shadow.row(r + 1);
    for (int c = 1; c <= width - 2; ++c) {
      const int sum = work[(r - 1) * width + c] + work[r * width + c - 1] +
                      work[r * width + c + 1] + work[(r + 1) * width + c];
      const auto v = static_cast<uint8_t>(sum / 4);
      out[3 * c] = out[3 * c + 1] = out[3 * c + 2] = v;
    }
  }
}

// The grey value is repeated in all three bytes of a pixel because the blend reads one mask value
// per colour byte.
void CopyGrey(const uint8_t* work, int width, int height, Bitmap& cell) {
  for (int r = 0; r < height; ++r) {
    uint8_t* out = cell.row(r);
    for (int c = 0; c < width; ++c)
      out[3 * c] = out[3 * c + 1] = out[3 * c + 2] = work[r * width + c];
  }
}

// For the message font, whose maximum is 26, a size of 0 gives 22, 4 gives 8 and 40 gives 26.
int ClampFontSize(int size, int maxSize) {
  // An unset size takes the start-up size of the message font.
  if (size <= 0) return 22;
  return std::clamp(size, GlyphRenderer::kMinFontSize, maxSize);
}

// The mask blend of one byte.
inline uint8_t Blend(unsigned dst, unsigned src, unsigned m) {
  // Shifting by 8 divides by 256, not 255, so the ends are not exact: a mask of 0 turns 200 into
  // 199, and a mask of 255 turns a source of 255 into 254.
  return static_cast<uint8_t>((dst * (255 - m) + src * m) >> 8);
}

}  // namespace

void MaskBlendClipped(Bitmap& dst, int x, int y, const uint8_t* src, size_t srcStride,
                      const uint8_t* mask, size_t maskStride, int widthPx, int rows) {
  // A 32-pixel cell has 96 bytes, or 12 groups; a 56-pixel cell has 168 bytes, or 21 groups.
  const int groups = widthPx * 3 / 8;
  const long rowBytes = static_cast<long>(dst.width()) * 3;
  const long start = static_cast<long>(x) * 3;
  // The part of the run that lies inside the row.
  const long first = std::max(0L, -start);
  // Both bounds count bytes from the run's start, not the row's. At x = -5, start is -15 and first
  // is 15, so drawing begins at byte 0 of the row; two pixels before the right edge, end is 6.
  const long end = std::min(static_cast<long>(groups) * 8, rowBytes - start);
  if (first >= end) return;
  for (int k = 0; k < rows; ++k) {
    const int ty = y + k;
    if (ty < 0) continue;
    if (ty >= dst.height()) break;
    uint8_t* d = dst.row(ty);
    const uint8_t* s = src + srcStride * static_cast<size_t>(k);
    const uint8_t* m = mask + maskStride * static_cast<size_t>(k);
    // Starts at the group that contains first, so clipping does not shift the group borders: with
    // first = 15, group 1 is tested whole but only its byte 15 is drawn.
    for (long g = first / 8; g * 8 < end; ++g) {
      uint64_t groupMask;
      std::memcpy(&groupMask, m + g * 8, 8);
      // Skipping is more than a shortcut: blending with a mask of 0 would still darken the picture
      // slightly around every glyph.
      if (groupMask == 0) continue;
      const long from = std::max(g * 8, first);
      const long to = std::min(g * 8 + 8, end);
      for (long j = from; j < to; ++j) d[start + j] = Blend(d[start + j], s[j], m[j]);
    }
  }
}

void GlyphRenderer::Init(GlyphSource& source, const FontSpec& font) {
  // Only the address is kept, so the source must outlive the renderer's use of it.
  source_ = &source;
  SetMessageFont(font);
  GlyphCoverageCell = Bitmap(kCellWidth, kCellHeight);
  GlyphShadowCell = Bitmap(kCellWidth, kCellHeight);
  ShadowColorCell = Bitmap(kCellWidth, kCellHeight);
  TextColorCell = Bitmap(kCellWidth, kCellHeight);
  LargeGlyphCoverageCell = Bitmap(kLargeWidth, kLargeHeight);
  LargeGlyphShadowCell = Bitmap(kLargeWidth, kLargeHeight);
  LargeShadowColorCell = Bitmap(kLargeWidth, kLargeHeight);
  LargeTextColorCell = Bitmap(kLargeWidth, kLargeHeight);
  // Large glyphs are always white: their colour cell is never filled again.
  LargeTextColorCell.fill(ToBgr(kWhiteColor));
  // The ascents are read from the font at each render: not here, where the font would be
  // opened before the first frame.
  GlyphOutlineBuffer.assign(kOutlineBufferSize, 0);
  cacheCodes_.clear();
  cacheCells_.clear();
  cacheCodes_.reserve(kCacheCapacity);
  cacheCells_.reserve(kCacheCapacity);
  prerenderPending_ = false;
  // The text colour cell is new, so the remembered colour must go, or selecting that same colour
  // again would skip the fill.
  SelectedTextColor.reset();
}

// Glyphs already in the cache keep the shape of the earlier font until the cache is reset.
void GlyphRenderer::SetMessageFont(FontSpec font) {
  font.size = ClampFontSize(font.size, kMaxFontSize);
  MessageFont_ = std::move(font);
}

void GlyphRenderer::Append(uint32_t code, const Cell& cell) {
  // The two vectors share their indices and grow together. Once full, the cache takes no more, and
  // later new characters are rendered again at each use.
  if (cacheCodes_.size() >= kCacheCapacity) return;
  cacheCodes_.push_back(code);
  cacheCells_.push_back(cell);
}

void GlyphRenderer::ResetGlyphCache(std::string_view gaijiCodes, const Bitmap& gaijiImage) {
  if (!ready()) return;
  cacheCodes_.clear();
  cacheCells_.clear();
  // The symbols' coverage is the blue byte of the picture; a symbol outside the picture is blank.
  for (size_t i = 0; i + 1 < gaijiCodes.size() && cacheCodes_.size() < kCacheCapacity; i += 2) {
    Cell cell{};
    const int sx = kGaijiSize * static_cast<int>(i / 2);
    for (int r = 0; r < kGaijiSize && r < gaijiImage.height(); ++r) {
      const uint8_t* in = gaijiImage.row(r);
      for (int c = 0; c < kGaijiSize && sx + c < gaijiImage.width(); ++c) {
        // Symbols are set in by two rows and two columns: picture pixel (0, 0) of a symbol goes to
        // index 2 * 32 + 2 = 66.
        cell[static_cast<size_t>((r + 2) * kCellWidth + c + 2)] =
            in[3 * static_cast<size_t>(sx + c)];
      }
    }
    // Symbols enter the emptied cache first, so the lookup finds them before the font is asked for
    // the same code.
    Append(static_cast<uint32_t>(static_cast<unsigned char>(gaijiCodes[i]) << 8 |
                                 static_cast<unsigned char>(gaijiCodes[i + 1])),
           cell);
  }
  prerenderPending_ = true;
}

void GlyphRenderer::Prerender() {
  if (!prerenderPending_) return;
  // Cleared before the loops because RenderGlyph calls back into Prerender; with the flag still
  // set the two would recurse without end.
  prerenderPending_ = false;
  for (const CodeRange& range : kPrerenderedRanges) {
    for (uint32_t code = range.first; code < range.end; ++code) RenderGlyph(code);
  }
  for (uint32_t code : kPrerenderedCodes) RenderGlyph(code);
}

bool GlyphRenderer::RenderOutline(const FontSpec& font, uint32_t code, int ascent, int32_t limit,
                                  uint8_t* work, int width, int height) {
  GlyphMetrics gm;
  // The first call, without a buffer, asks only for the size; the second fetches the data and must
  // report the same size.
  const int32_t size = source_->GetGlyphOutline(font, code, gm, nullptr, 0);
  if (size <= 0 || size >= limit) return false;
  if (source_->GetGlyphOutline(font, code, gm, GlyphOutlineBuffer.data(),
                               GlyphOutlineBuffer.size()) != size) {
    return false;
  }
  const size_t rowBytes = OutlineRowBytes(gm.blackBoxX);
  // The rows read below must lie within the bytes actually delivered, whatever box the metrics
  // claim.
  if (gm.blackBoxX <= 0 || gm.blackBoxY <= 0 ||
      rowBytes * static_cast<size_t>(gm.blackBoxY) > size_t(size)) {
    return false;
  }
  std::memset(work, 0, static_cast<size_t>(width * height));
  // Pixels of an outline taller or wider than the cell, or left of it, are cut off.
  const int top = ascent - gm.originY + 2;
  for (int r = 0; r < gm.blackBoxY; ++r) {
    const int row = r + top;
    if (row < 0 || row >= height) continue;
    const uint8_t* in = GlyphOutlineBuffer.data() + rowBytes * static_cast<size_t>(r);
    for (int c = 0; c < gm.blackBoxX; ++c) {
      const int col = c + gm.originX;
      if (in[c] == 0 || col < 0 || col >= width) continue;
      work[row * width + col] = LevelToCoverage(in[c]);
    }
  }
  return true;
}

void GlyphRenderer::RenderGlyph(uint32_t code) {
  if (!ready()) return;
  // Must come before the cells are cleared, since it renders into the same cells, and before the
  // search, so that its glyphs are found.
  Prerender();
  std::memset(GlyphShadowCell.data(), 0, GlyphShadowCell.byteSize());
  std::memset(GlyphCoverageCell.data(), 0, GlyphCoverageCell.byteSize());
  const Cell* cell = nullptr;
  for (size_t i = 0; i < cacheCodes_.size(); ++i) {
    if (cacheCodes_[i] == code) {
      cell = &cacheCells_[i];
      break;
    }
  }
  // Declared outside the branch because cell may point to it until the copies below are done.
  Cell work;
  if (!cell) {
    GlyphAscent = source_->GetTextMetrics(MessageFont_).ascent;
    // On failure both cells stay blank and nothing is cached, so the font is asked again next
    // time.
    if (!RenderOutline(MessageFont_, code, GlyphAscent, kOutlineLimit, work.data(), kCellWidth,
                       kCellHeight))
      return;
    Append(code, work);
    // Points to the local copy because Append stores nothing when the cache is full.
    cell = &work;
  }
  CopyGrey(cell->data(), kCellWidth, kCellHeight, GlyphCoverageCell);
  ComputeShadow(cell->data(), kCellWidth, kCellHeight, GlyphShadowCell);
}

uint32_t GlyphRenderer::CharCode(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (!IsLeadByte(lead)) return lead;
  // A lead byte with nothing after it gets a trail of 0: 0x82 alone gives 0x8200, while 0x82 0xA0
  // gives 0x82A0.
  const auto trail = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
  return static_cast<uint32_t>(lead << 8 | trail);
}

void GlyphRenderer::PrepareCharGlyph(std::string_view text) {
  RenderGlyph(CharCode(text));
}

void GlyphRenderer::DrawGlyph(Bitmap& target, int x, int y) const {
  if (!ready() || y > kLowestDrawY) return;
  // The shadow goes first so that the glyph covers it. The shift of one pixel right is made here;
  // the shift down is already in the shadow cell.
  MaskBlendClipped(target, x + 1, y, ShadowColorCell.data(), ShadowColorCell.stride(),
                   GlyphShadowCell.data(), GlyphShadowCell.stride(), kCellWidth, kCellHeight);
  MaskBlendClipped(target, x, y, TextColorCell.data(), TextColorCell.stride(),
                   GlyphCoverageCell.data(), GlyphCoverageCell.stride(), kCellWidth, kCellHeight);
}

void GlyphRenderer::PrepareLargeGlyph(std::string_view text, int fontSize) {
  if (!ready()) return;
  FontSpec font = MessageFont_;
  font.size = ClampFontSize(fontSize, kMaxLargeFontSize);
  // Cleared before rendering, so a character that fails leaves a blank glyph rather than the
  // previous one.
  LargeGlyphCoverageCell.fill({});
  LargeGlyphShadowCell.fill({});
  LargeGlyphAscent = source_->GetTextMetrics(font).ascent;
  std::array<uint8_t, kLargeWidth * kLargeHeight> work{};
  if (!RenderOutline(font, CharCode(text), LargeGlyphAscent, kLargeOutlineLimit, work.data(),
                     kLargeWidth, kLargeHeight)) {
    return;
  }
  CopyGrey(work.data(), kLargeWidth, kLargeHeight, LargeGlyphCoverageCell);
  ComputeShadow(work.data(), kLargeWidth, kLargeHeight, LargeGlyphShadowCell);
}

void GlyphRenderer::DrawLargeGlyph(Bitmap& target, int x, int y) const {
  if (!ready()) return;
  MaskBlendClipped(target, x + 1, y, LargeShadowColorCell.data(), LargeShadowColorCell.stride(),
                   LargeGlyphShadowCell.data(), LargeGlyphShadowCell.stride(), kLargeWidth,
                   kLargeHeight);
  MaskBlendClipped(target, x, y, LargeTextColorCell.data(), LargeTextColorCell.stride(),
                   LargeGlyphCoverageCell.data(), LargeGlyphCoverageCell.stride(), kLargeWidth,
                   kLargeHeight);
}

void GlyphRenderer::SelectTextColor(int code, TColor defaultColor) {
  const TColor color = TextColorOf(code, defaultColor) & 0xFFFFFF;
  // Filling the cell is skipped when the colour is unchanged. Before Init the cell is empty and
  // the colour is not recorded, so a later call still fills it. Code 9 selects the same colour as
  // code 1.
  if (SelectedTextColor == color || TextColorCell.empty()) return;
  TextColorCell.fill(ToBgr(color));
  SelectedTextColor = color;
}

// ---- The engine's renderer ----

FontSpec MessageFontFromSettings(const Engine& engine) {
  return {engine.settings.MessageFontName, engine.settings.FontSizeSetting,
          engine.settings.FontBold != 0};
}

void InitGlyphRenderer(Engine& engine) {
  engine.stage.glyphs.Init(engine.platform.glyphs, MessageFontFromSettings(engine));
  // Has to follow Init, because a renderer without a source ignores the reset.
  ResetGlyphCache(engine);
  SelectTextColor(engine, 1);
  SelectTextColor(engine, 0);
}

void ResetGlyphCache(Engine& engine) {
  GlyphRenderer& glyphs = engine.stage.glyphs;
  // The font is set before the reset, since the common characters are later rendered with whatever
  // message font is current.
  glyphs.SetMessageFont(MessageFontFromSettings(engine));
  // Without the symbol picture the codes are left to the font rather than drawn blank.
  const Bitmap& symbols = engine.stage.GaijiImage;
  glyphs.ResetGlyphCache(symbols.empty() ? std::string_view() : engine.config.Gaiji, symbols);
}

void SelectTextColor(Engine& engine, int code) {
  // The default colour is read at the call, so a change of the variable shows only after the next
  // selection.
  engine.stage.glyphs.SelectTextColor(
      code, static_cast<TColor>(engine.script.vars.S(SysVar::DefaultTextColor)));
}

}  // namespace qrl
