// The engine's picture format (decoder vectors, hostile entries, encoder round trips) and JPEG.
#include <gtest/gtest.h>

#include <random>

#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "tests/resources/Fixtures.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

constexpr uint8_t kRle = 0x40, kDelta = 0x80;

Bytes Repeat(uint8_t b, size_t n) {
  return Bytes(n, b);
}
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Vector {
  const char* what;
  Bytes entry;
  Bytes pixels;  // expected, rows top to bottom
};

TEST(DecodePicture, Vectors) {
  const Vector vectors[] = {
      {"eight literals after a zero flag byte, then a ninth",
       PictureEntry(0, 3, 1, {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 9}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"short token 0x01 repeats the last byte (distance 1, length 3, overlapping)",
       PictureEntry(0, 2, 1, {0x20, 0x61, 0x62, 0x01, 0x63}),
       {0x61, 0x62, 0x62, 0x62, 0x62, 0x63}},
      {"literal run token of 9 bytes",
       PictureEntry(0, 3, 1, {0x80, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"medium token: distance 3, length 3",
       PictureEntry(0, 2, 1, {0x10, 'a', 'b', 'c', 0x80, 0x20}),
       {'a', 'b', 'c', 'a', 'b', 'c'}},
      {"long token of length code 253 (256 bytes)",
       PictureEntry(0, 86, 1, {0x20, 'x', 'y', 0xC0, 0x00, 253}), Cat({'x'}, Repeat('y', 257))},
      {"long token of length code 255 (4096 bytes) from distance 2",
       PictureEntry(0, 1366, 1, {0x20, 'x', 'y', 0xC0, 0x01, 255}),
       [] {
         Bytes b;
         for (int i = 0; i < 4098; ++i) b.push_back(i % 2 ? 'y' : 'x');
         return b;
       }()},
      {"RLE: unit 1 count 4, then two literal bytes",
       PictureEntry(kRle, 2, 1, LiteralLz({0x80, 0x03, 0x7F, 0x01, 0xAA, 0xBB}), 6),
       {0x7F, 0x7F, 0x7F, 0x7F, 0xAA, 0xBB}},
      {"RLE: unit 3 count 2",
       PictureEntry(kRle, 2, 1, LiteralLz({0xC0, 0x01, 0x11, 0x22, 0x33}), 5),
       {0x11, 0x22, 0x33, 0x11, 0x22, 0x33}},
      {"RLE: a run past the end is cut to whole units",
       PictureEntry(kRle, 2, 1,
                    LiteralLz({0x00, 0xAA, 0xC0, 0x02, 0x11, 0x22, 0x33, 0x01, 0x44, 0x55}), 10),
       {0xAA, 0x11, 0x22, 0x33, 0x44, 0x55}},
      {"delta: each channel adds its previous byte",
       PictureEntry(kDelta, 2, 1, LiteralLz({10, 20, 30, 1, 1, 1})),
       {10, 20, 30, 11, 21, 31}},
      {"delta runs on across row ends, modulo 256",
       PictureEntry(kDelta, 1, 2, LiteralLz({200, 0, 1, 100, 255, 1})),
       {200, 0, 1, 44, 255, 2}},
      {"all three stages",
       {0x00, 0x00, 0xC0, 0x03, 0x08, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x0A, 0x14, 0x1E, 0x80, 0x02, 0x01},
       {0x0A, 0x14, 0x1E, 0x0B, 0x15, 0x1F}},
  };
  for (const Vector& v : vectors) {
    Bitmap b;
    ASSERT_TRUE(DecodePicture(v.entry, b)) << v.what;
    EXPECT_EQ(Bytes(b.data(), b.data() + b.byteSize()), v.pixels) << v.what;
  }
}

// Pictures long enough for the delta stage's wide steps, and lengths around their edges:
// every byte is its channel's running sum, modulo 256, across row ends.
TEST(DecodePicture, DeltaOfLongRowsMatchesTheRunningSums) {
  std::mt19937 rng(7);
  for (const int pixels : {5, 6, 7, 10, 11, 16, 21, 333}) {
    Bytes deltas(size_t(pixels) * 3);
    for (uint8_t& d : deltas) d = static_cast<uint8_t>(rng());
    Bytes expected = deltas;
    for (size_t i = 3; i < expected.size(); ++i)
      expected[i] = static_cast<uint8_t>(expected[i] + expected[i - 3]);
    Bitmap b;
    ASSERT_TRUE(DecodePicture(PictureEntry(kDelta, pixels, 1, LiteralLz(deltas)), b)) << pixels;
    EXPECT_EQ(Bytes(b.data(), b.data() + b.byteSize()), expected) << pixels << " pixels";
  }
}

TEST(DecodePicture, RowsGoTopToBottom) {
  Bitmap b;
  ASSERT_TRUE(DecodePicture(PictureEntry(0, 1, 2, LiteralLz({1, 2, 3, 4, 5, 6})), b));
  EXPECT_EQ(b.width(), 1);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.pixel(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(b.pixel(0, 1), (Bgr{4, 5, 6}));
}

// Each bad entry leaves the bitmap as it was and returns false.
TEST(DecodePicture, HostileEntriesBehaveAsMissing) {
  const Bytes six = LiteralLz({1, 2, 3, 4, 5, 6});
  const Vector cases[] = {
      {"header cut short", Bytes(15, 0), {}},
      {"4 bytes per pixel", PictureEntry(0, 2, 1, LiteralLz(Bytes(8, 1)), 0, 4), {}},
      {"1 byte per pixel", PictureEntry(0, 6, 1, six, 0, 1), {}},
      {"wider than 8192", PictureEntry(0, 8193, 1, six), {}},
      {"huge picture from a few bytes", PictureEntry(0, 8192, 8192, six), {}},
      {"packed size past the entry",
       [&] {
         Bytes e = PictureEntry(0, 2, 1, six);
         e[5] = 1;
         return e;
       }(),
       {}},
      {"packed data ends early", PictureEntry(0, 2, 1, LiteralLz({1, 2, 3, 4, 5})), {}},
      {"flag byte missing", PictureEntry(0, 1, 1, {}), {}},
      {"first item copies from before the start", PictureEntry(0, 2, 1, {0x80, 0x01}), {}},
      {"distance reaches before the start",
       PictureEntry(0, 2, 1, {0x20, 'a', 'b', 0x09, 0, 0, 0}),
       {}},
      {"copy runs past the end", PictureEntry(0, 1, 1, {0x20, 'a', 'b', 0x02}), {}},
      {"long copy runs past the end", PictureEntry(0, 2, 1, {0x40, 'a', 0xC0, 0x00, 255}), {}},
      {"literal run past the end", PictureEntry(0, 2, 1, Cat({0x80, 0x03}, Repeat(1, 9))), {}},
      {"literal run past the data", PictureEntry(0, 3, 1, Cat({0x80, 0x03}, Repeat(1, 8))), {}},
      {"medium token without its second byte", PictureEntry(0, 1, 1, {0x40, 'a', 0x80}), {}},
      {"long token without its last byte", PictureEntry(0, 1, 1, {0x40, 'a', 0xC0, 0x00}), {}},
      {"RLE stage size past any sane bound", PictureEntry(kRle, 2, 1, six, 0xFFFFFFFF), {}},
      {"RLE input ends early", PictureEntry(kRle, 2, 1, LiteralLz({0x80, 0x03, 0x7F}), 3), {}},
      {"RLE literal past the end",
       PictureEntry(kRle, 2, 1, LiteralLz(Cat({0x07}, Repeat(1, 8))), 9),
       {}},
      {"RLE unit cut off", PictureEntry(kRle, 2, 1, LiteralLz({0xC0, 0x01, 0x11}), 3), {}},
      {"RLE count byte cut off", PictureEntry(kRle, 2, 1, LiteralLz({0x80}), 1), {}},
      {"RLE with too short an LZ output", PictureEntry(kRle, 2, 1, LiteralLz({0x05, 1, 2}), 9), {}},
  };
  for (const Vector& c : cases) {
    Bitmap b(2, 2);
    b.fill({9, 8, 7});
    EXPECT_FALSE(DecodePicture(c.entry, b)) << c.what;
    EXPECT_EQ(b.width(), 2) << c.what;
    EXPECT_EQ(b.pixel(1, 1), (Bgr{9, 8, 7})) << c.what;
  }
}

Bitmap Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bitmap b(w, h);
  for (size_t i = 0; i < b.byteSize(); ++i) b.data()[i] = static_cast<uint8_t>(rng());
  return b;
}

// A scene of flat areas, gradients and a little noise, as backgrounds are.
Bitmap Scene(int w, int h) {
  Bitmap b(w, h);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Bgr c{static_cast<uint8_t>(y * 255 / std::max(h, 1)), 90, static_cast<uint8_t>(x / 3)};
      if (x > w / 2 && y > h / 2) c = {20, 200, 20};
      if ((x + y) % 37 == 0) c.g = static_cast<uint8_t>(rng());
      b.setPixel(x, y, c);
    }
  }
  return b;
}

TEST(PictureEncoder, RoundTripsThroughTheDecoderWithEveryStage) {
  const struct {
    const char* what;
    Bitmap picture;
  } pictures[] = {
      {"one pixel", Gradient(1, 1)},
      {"empty", Bitmap(0, 0)},
      {"gradient", Gradient(97, 31)},
      {"noise", Noise(50, 40, 1)},
      {"flat",
       [] {
         Bitmap b(300, 200);
         b.fill({1, 2, 3});
         return b;
       }()},
      {"grey flat",
       [] {
         Bitmap b(129, 3);
         b.fill({5, 5, 5});
         return b;
       }()},
      {"scene", Scene(320, 240)},
  };
  for (const auto& p : pictures) {
    for (const bool rle : {false, true}) {
      for (const bool delta : {false, true}) {
        Bitmap out;
        ASSERT_TRUE(DecodePicture(gamedata::EncodePicture(p.picture, {rle, delta}), out))
            << p.what << " rle " << rle << " delta " << delta;
        EXPECT_TRUE(SamePixels(out, p.picture)) << p.what << " rle " << rle << " delta " << delta;
      }
    }
    Bitmap out;
    ASSERT_TRUE(DecodePicture(gamedata::EncodePicture(p.picture), out)) << p.what;
    EXPECT_TRUE(SamePixels(out, p.picture)) << p.what;
  }
}

TEST(PictureEncoder, PacksWhatRepeats) {
  Bitmap flat(800, 600);
  flat.fill({40, 80, 120});
  EXPECT_LT(gamedata::EncodePicture(flat).size(), 2000u);
  // A smooth gradient packs far better with the delta stage than without.
  Bitmap ramp(800, 1);
  for (int x = 0; x < 800; ++x)
    ramp.setPixel(x, 0, {static_cast<uint8_t>(x), static_cast<uint8_t>(x * 3), 0});
  EXPECT_LT(gamedata::EncodePicture(ramp, {false, true}).size() * 4,
            gamedata::EncodePicture(ramp, {}).size());
}

TEST(PictureEncoder, RefusesPicturesTheEngineCannotRead) {
  EXPECT_THROW(gamedata::EncodePicture(Bitmap(8193, 1)), gamedata::Error);
}

TEST(Jpeg, LoadsStraightToBgr) {
  Bitmap source(40, 24);
  source.fill({200, 100, 30});  // blue, green, red
  Bitmap b;
  ASSERT_TRUE(DecodeJpeg(gamedata::EncodeJpeg(source, 95), b));
  ASSERT_EQ(b.width(), 40);
  ASSERT_EQ(b.height(), 24);
  const Bgr c = b.pixel(20, 12);
  EXPECT_NEAR(c.b, 200, 3);
  EXPECT_NEAR(c.g, 100, 3);
  EXPECT_NEAR(c.r, 30, 3);
}

TEST(Jpeg, RejectedOrWarnedAboutBehavesAsMissing) {
  const Bytes good = gamedata::EncodeJpeg(Scene(64, 64));
  Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
  Bytes corrupt = good;
  for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) corrupt[i] = 0xFF;
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", Text("BM not a jpeg at all")},
      {"header only", Bytes(good.begin(), good.begin() + 20)},
      {"cut in half (libjpeg only warns)", cut},
      {"corrupt scan data", corrupt},
      {"huge dimensions",
       [&] {
         Bytes b = good;
         // The SOF0 marker's height and width fields.
         for (size_t i = 0; i + 8 < b.size(); ++i) {
           if (b[i] == 0xFF && b[i + 1] == 0xC0) {
             b[i + 5] = 0xFF, b[i + 6] = 0xFF, b[i + 7] = 0xFF, b[i + 8] = 0xFF;
             break;
           }
         }
         return b;
       }()},
  };
  for (const auto& c : cases) {
    Bitmap b(2, 2);
    b.fill({1, 1, 1});
    EXPECT_FALSE(DecodeJpeg(c.data, b)) << c.what;
    EXPECT_EQ(b.width(), 2) << c.what;
    EXPECT_EQ(b.pixel(1, 1), (Bgr{1, 1, 1})) << c.what;
  }
}

TEST(Jpeg, BadJpegEntryFailsTheLoadWithoutFallingBack) {
  TestEngine t;
  const Bytes good = gamedata::EncodeJpeg(Scene(64, 64));
  PutArchive(t.platform.gameFolder, "zv_gjp.qrl", IndexLayout::Resource,
             {{"cut", Bytes(good.begin(), good.begin() + 300)}, {"ok", good}});
  PutArchive(t.platform.gameFolder, "zv_gra.qrl", IndexLayout::Resource,
             {{"cut", gamedata::EncodePicture(Gradient(3, 3))}});
  t.e.archives.LoadArchiveIndexes();
  Bitmap b(2, 2);
  EXPECT_FALSE(t.e.archives.LoadPicture("cut", b));
  EXPECT_EQ(b.width(), 2);
  ASSERT_TRUE(t.e.archives.LoadPicture("OK", b));
  EXPECT_EQ(b.width(), 64);
}

}  // namespace
}  // namespace qrl::test
