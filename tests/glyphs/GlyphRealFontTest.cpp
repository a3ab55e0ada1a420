// The FreeType glyph source with the installed Japanese font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/FontList.h"
#include "platform/GlyphSource.h"
#include "platform/TextCodec.h"
#include "stage/Glyphs.h"

namespace qrl {
namespace {

constexpr uint32_t kA = 0x82A0;                                                     // あ
const std::string kMsGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

FreeTypeGlyphSource& Source() {
  static FreeTypeGlyphSource source;  // fontconfig's set-up is slow; share it between tests
  return source;
}

int InkBytes(const Bitmap& b) {
  int n = 0;
  for (size_t i = 0; i < b.byteSize(); ++i) n += b.data()[i] != 0;
  return n;
}

TEST(RealFont, ReportsTheOutlineOfAKnownCharacterInGreyLevels) {
  FreeTypeGlyphSource& src = Source();
  const FontSpec font{"IPAGothic", 22, false};
  GlyphMetrics gm;
  const int32_t size = src.GetGlyphOutline(font, kA, gm, nullptr, 0);
  ASSERT_GT(size, 0);
  EXPECT_EQ(static_cast<size_t>(size),
            OutlineRowBytes(gm.blackBoxX) * static_cast<size_t>(gm.blackBoxY));
  std::vector<uint8_t> levels(static_cast<size_t>(size));
  ASSERT_EQ(src.GetGlyphOutline(font, kA, gm, levels.data(), levels.size()), size);
  EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 64);
  EXPECT_GT(gm.cellIncX, gm.blackBoxX);
  EXPECT_EQ(src.GetGlyphOutline(font, kA, gm, levels.data(), 1),
            GlyphSource::kError);  // buffer too small

  EXPECT_EQ(src.GetGlyphOutline(font, 0x8140, gm, nullptr, 0), 0);  // space: no ink
  EXPECT_EQ(src.GetGlyphOutline(font, 0x837F, gm, nullptr, 0),
            GlyphSource::kError);  // no character
  EXPECT_EQ(src.GetGlyphOutline(font, 0x81, gm, nullptr, 0),
            GlyphSource::kError);  // a lone lead byte
  EXPECT_GT(src.GetGlyphOutline(font, 'A', gm, nullptr, 0), 0);
  EXPECT_GT(src.GetGlyphOutline(font, 0xB1, gm, nullptr, 0), 0);  // half-width katakana
  // The ascent is the face's Windows ascent: 0.88 em of 29 pixels.
  EXPECT_EQ(src.GetTextMetrics(font).ascent, 26);
}

TEST(RealFont, KnownCharacterHasInkInsideItsCellAndNoneOutside) {
  for (int size = 18; size <= 23; ++size) {
    SCOPED_TRACE(size);
    const FontSpec font{"IPAGothic", size, false};
    // The outline fits the cell as placed, so nothing of it is cut.
    GlyphMetrics gm;
    ASSERT_GT(Source().GetGlyphOutline(font, kA, gm, nullptr, 0), 0);
    const int top = Source().GetTextMetrics(font).ascent - gm.originY + 2;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + gm.blackBoxY, GlyphRenderer::kCellHeight);
    EXPECT_GE(gm.originX, 0);
    EXPECT_LE(gm.originX + gm.blackBoxX, GlyphRenderer::kCellWidth);

    GlyphRenderer glyphs;
    glyphs.Init(Source(), font);
    glyphs.SelectTextColor(0, kWhiteColor);
    glyphs.RenderGlyph(kA);
    EXPECT_GT(InkBytes(glyphs.GlyphCoverageCell), 100);

    Bitmap target(200, 200);
    glyphs.DrawGlyph(target, 50, 60);
    int inside = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool ink = !(target.pixel(x, y) == Bgr{});
        const bool inCell = x >= 50 && x < 50 + 33 && y >= 60 && y < 60 + 36;
        if (ink && !inCell) ADD_FAILURE() << "ink outside the cell at " << x << "," << y;
        inside += ink;
      }
    }
    EXPECT_GT(inside, 100);
  }
}

// Thin strokes on the baseline (the low lines, the hyphen) keep their ink at every size the
// settings offer, regular and bold, and draw inside the cell.
TEST(RealFont, ThinStrokesAreDrawnAtEverySize) {
  for (const bool bold : {false, true}) {
    for (int size = 18; size <= 23; ++size) {
      for (const uint32_t code : {0x5Fu, 0x8151u, 0x2Du, 0x815Bu}) {  // _ ＿ - ー
        SCOPED_TRACE(testing::Message()
                     << "size " << size << " code " << std::hex << code << (bold ? " bold" : ""));
        const FontSpec font{"IPAGothic", size, bold};
        GlyphRenderer glyphs;
        glyphs.Init(Source(), font);
        glyphs.RenderGlyph(code);
        EXPECT_GT(InkBytes(glyphs.GlyphCoverageCell), 0);
      }
    }
  }
}

TEST(RealFont, FacesWithoutJapaneseGlyphsFallBackToAJapaneseFace) {
  FreeTypeGlyphSource& src = Source();
  // fontconfig may name the file through an alternatives link.
  const std::string ipa =
      std::filesystem::canonical(src.FaceFile({"IPAGothic", 22, false})).string();
  ASSERT_NE(ipa.find("ipag"), std::string::npos) << ipa;
  for (const std::string& face :
       {kMsGothic, std::string("NoSuchFont"), std::string("DejaVu Sans"), std::string()}) {
    SCOPED_TRACE(face);
    const std::string file = std::filesystem::canonical(src.FaceFile({face, 22, false})).string();
    EXPECT_EQ(file.find("DejaVu"), std::string::npos) << file;
    GlyphMetrics gm;
    EXPECT_GT(src.GetGlyphOutline({face, 22, false}, kA, gm, nullptr, 0), 0);
  }
}

// The font list offers the installed Japanese face by its Japanese name, and that name, chosen
// as the message font, draws with the same face.
TEST(RealFont, FontListNamesJapaneseFacesByTheirJapaneseNames) {
  const std::vector<FontFamily> families = JapaneseFontFamilies();
  const auto ipa = std::find_if(families.begin(), families.end(), [](const FontFamily& f) {
    return std::find(f.names.begin(), f.names.end(), "IPAGothic") != f.names.end();
  });
  ASSERT_NE(ipa, families.end());
  EXPECT_EQ(ipa->name, "IPAゴシック");
  for (const FontFamily& f : families) EXPECT_EQ(f.name.find("DejaVu"), std::string::npos);
  const std::string file =
      std::filesystem::canonical(Source().FaceFile({Utf8ToCp932(ipa->name), 22, false})).string();
  EXPECT_NE(file.find("ipag"), std::string::npos) << file;
}

TEST(RealFont, BoldThickensTheOutline) {
  GlyphMetrics regular, bold;
  const int32_t r = Source().GetGlyphOutline({"IPAGothic", 22, false}, 0x93FA, regular, nullptr, 0);
  const int32_t b = Source().GetGlyphOutline({"IPAGothic", 22, true}, 0x93FA, bold, nullptr, 0);
  ASSERT_GT(r, 0);
  EXPECT_GT(b, r);
  EXPECT_GT(bold.blackBoxX, regular.blackBoxX);
}

}  // namespace
}  // namespace qrl
