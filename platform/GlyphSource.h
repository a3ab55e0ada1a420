#pragma once
// Glyph outlines as 8-bit grey (levels 0..64) and text metrics of a font: the stand-in of
// GetGlyphOutline with the grey-8 format and the identity matrix, and of GetTextMetrics.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qrl {

// A font as the engine names it: face name in CP932, size in points (96 dpi), bold.
struct FontSpec {
  std::string face;
  int size = 22;
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

// Black box, origin (x from the pen position, y up from the baseline to the box's top) and
// the pen advance.
struct GlyphMetrics {
  int blackBoxX = 0, blackBoxY = 0;
  int originX = 0, originY = 0;
  int cellIncX = 0, cellIncY = 0;
};

struct TextMetrics {
  int height = 0, ascent = 0, descent = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
};

// Rows of an outline bitmap are padded to four bytes.
constexpr size_t OutlineRowBytes(int width) {
  return static_cast<size_t>(width + 3) & ~static_cast<size_t>(3);
}

class GlyphSource {
 public:
  static constexpr int32_t kError = -1;

  virtual ~GlyphSource() = default;

  // code is the CP932 character: lead * 256 + trail for a double-byte one, else the byte.
  // Returns the bytes the outline needs (0 for a glyph without ink, kError on failure) and
  // fills metrics. With a buffer of at least that size the levels are written into it.
  virtual int32_t GetGlyphOutline(const FontSpec& font, uint32_t code, GlyphMetrics& metrics,
                                  uint8_t* buffer, size_t bufferSize) = 0;
  virtual TextMetrics GetTextMetrics(const FontSpec& font) = 0;
};

// Pixels per em of a point size at 96 dpi, rounded as MulDiv does.
constexpr int PointsToPixels(int points) {
  return (points * 96 + (points >= 0 ? 36 : -36)) / 72;
}

// Loads the system's font configuration, which the window's own text uses. It takes some
// milliseconds of parsing; a program runs it on another thread while the window system starts,
// so the first text drawn does not wait for it.
void LoadFontConfiguration();

// FreeType faces found through fontconfig, always asked for Japanese. A face that is not
// installed, or one without Japanese glyphs, is replaced by a Japanese face.
class FreeTypeGlyphSource final : public GlyphSource {
 public:
  FreeTypeGlyphSource();
  ~FreeTypeGlyphSource() override;
  FreeTypeGlyphSource(const FreeTypeGlyphSource&) = delete;
  FreeTypeGlyphSource& operator=(const FreeTypeGlyphSource&) = delete;

  int32_t GetGlyphOutline(const FontSpec& font, uint32_t code, GlyphMetrics& metrics,
                          uint8_t* buffer, size_t bufferSize) override;
  TextMetrics GetTextMetrics(const FontSpec& font) override;

  // The file of the face that draws the font (empty when none could be opened).
  std::string FaceFile(const FontSpec& font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qrl
