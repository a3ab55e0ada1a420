// The paint box hands the window the area each present changed; the window's 32-bit copy
// takes exactly that area.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/PaintSurface.h"
#include "platform/WindowPicture.h"

namespace qrl {
namespace {

struct AreaRecorder final : Presenter {
  std::vector<std::array<int, 4>> areas;
  void Present(const Bitmap&, const Rect& a) override { areas.push_back({a.x, a.y, a.w, a.h}); }
};

TEST(PaintSurfacePresent, HandsOnTheChangedAreaClippedToThePicture) {
  PaintSurface pb;
  AreaRecorder window;
  pb.SetPresenter(&window);
  pb.present();
  pb.present({10, 20, 24, 24});
  pb.present({790, -5, 30, 10});  // over two edges
  pb.present({800, 0, 10, 10});   // wholly outside: nothing to show
  const std::vector<std::array<int, 4>> expected = {
      {0, 0, 800, 600}, {10, 20, 24, 24}, {790, 0, 10, 5}};
  EXPECT_EQ(window.areas, expected);
  EXPECT_EQ(pb.presentCount(), 4);
}

// Every width up to a few vector steps, so the vector part and the rest both run; the
// pixels either side of the area keep what they had.
TEST(WindowPicture, ConvertsTheAreaToXrgbAndNothingElse) {
  for (int w = 1; w <= 13; ++w) {
    Bitmap picture(16, 3);
    for (int x = 0; x < 16; ++x)
      picture.setPixel(x, 1, {uint8_t(x), uint8_t(0x40 + x), uint8_t(0x80 + x)});
    WindowPicture shown(16, 3);
    EXPECT_TRUE(shown.Update(picture, {1, 1, w, 1}));
    for (int x = 0; x < 16; ++x) {
      const uint32_t expected =
          x >= 1 && x <= w ? 0xFF000000u | uint32_t(0x80 + x) << 16 | uint32_t(0x40 + x) << 8 | x
                           : 0xFF000000u;
      EXPECT_EQ(shown.pixel(x, 1), expected) << "width " << w << " x " << x;
    }
    EXPECT_EQ(shown.pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(shown.pixel(1, 2), 0xFF000000u);
  }
}

TEST(WindowPicture, AnAreaPastEitherPictureIsClipped) {
  Bitmap picture(4, 4);
  picture.fill({1, 2, 3});
  WindowPicture shown(3, 3);
  EXPECT_TRUE(shown.Update(picture, {-2, 2, 10, 10}));
  EXPECT_EQ(shown.pixel(2, 2), 0xFF030201u);
  EXPECT_EQ(shown.pixel(2, 1), 0xFF000000u);
  // The same pixels again, or an area wholly outside, change nothing.
  EXPECT_FALSE(shown.Update(picture, {0, 2, 3, 1}));
  EXPECT_FALSE(shown.Update(picture, {3, 3, 5, 5}));
}

}  // namespace
}  // namespace qrl
