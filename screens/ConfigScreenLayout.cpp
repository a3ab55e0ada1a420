// The configuration screen's regions, its slide frames and the values it stores: the parts
// that need no engine.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/resources/UserSettings.h"
#include "screens/ConfigScreen.h"

namespace qrl {

namespace {

// The screen is 800x600: a coordinate kept within this loses nothing drawable, and no sum or
// product of two coordinates can overflow.
constexpr int32_t kCoordLimit = 8192;
constexpr int kRows = 600;
constexpr int kScreenWidth = 800;
constexpr int kFixedRows = kRows * 256;  // row positions in 8.8 fixed point

bool InRect(const TConfigScreenLayout::Int4& r, int x, int y) {
  return r[0] <= x && x < r[2] && r[1] <= y && y < r[3];
}

bool InCell(int left, int top, int w, int h, int x, int y) {
  return left <= x && x < left + w && top <= y && y < top + h;
}

// Cell i of a group stored as width, height, then (left, top) pairs.
template <size_t N>
bool InGroupCell(const std::array<int32_t, N>& g, int i, int x, int y) {
  return InCell(g[2 + 2 * i], g[3 + 2 * i], g[0], g[1], x, y);
}

template <size_t N>
void Clamp(std::array<int32_t, N>& values) {
  for (int32_t& v : values) v = std::clamp(v, -kCoordLimit, kCoordLimit);
}

}  // namespace

bool CloseButtonOnScreen(const TConfigScreenLayout& l) {
  const auto& r = l.Close;
  return std::max(r[0], 0) < std::min(r[2], kScreenWidth) &&
         std::max(r[1], 0) < std::min(r[3], kRows);
}

int ConfigHitTest(const TConfigScreenLayout& l, int x, int y) {
  using namespace cfg;
  const struct {
    int code;
    const TConfigScreenLayout::Int4& rect;
  } rects[] = {// The close button first: no region laid over it may keep the screen from closing.
               {kClose, l.Close},         {kWindowed, l.WmWin},
               {kFullScreen, l.WmFull},   {kGraphicsNormal, l.GmNormal},
               {kGraphicsFast, l.GmFast}, {kTextNormal, l.TmNormal},
               {kTextFast, l.TmFast},     {kStopAtUnread, l.MsStop},
               {kNoStop, l.MsNone},       {kDetail, l.Detail},
               {kVoiceTest, l.VolCvTest}, {kDefaultVolumes, l.VolDefault},
               {kAllDefaults, l.Default}, {kWheelScene, l.MwScene},
               {kWheelLog, l.MwLog}};
  for (const auto& r : rects)
    if (InRect(r.rect, x, y)) return r.code;
  for (int k = 0; k < 4; ++k)
    if (InCell(l.VolFirst[k], l.VolSecond[k], l.VolBar[0], l.VolBar[1], x, y))
      return kVolumeBar1 + k;
  if (InRect(l.Auto, x, y)) return kAutoBar;
  for (int i = 0; i < 5; ++i)
    if (InGroupCell(l.RightClick, i, x, y)) return kRightClick0 + i;
  for (int i = 0; i < 5; ++i)
    if (InGroupCell(l.Hse, i, x, y)) return kEffectClass0 + i;
  for (int i = 0; i < 4; ++i)
    if (InGroupCell(l.Sound, i, x, y)) return kMusicSwitch + i;
  // Value by value: the three selectors' cells for 0, then for 1, then for 2.
  for (int value = 0; value < 3; ++value)
    for (int j = 0; j < 3; ++j) {
      const auto& cells = l.Shasel[j];
      if (InCell(cells[2 * value], cells[2 * value + 1], l.ShaselSize[0], l.ShaselSize[1], x, y))
        return kSelector0 + 3 * j + value;
    }
  for (int i = 0; i < 2; ++i)
    if (InGroupCell(l.Voice, i, x, y)) return kVoice1 + i;
  return kNone;
}

TConfigScreenLayout UsableConfigLayout(const TConfigScreenLayout& in, int32_t spdMax) {
  TConfigScreenLayout l = in;
  for (auto* r : {&l.WmWin, &l.WmFull, &l.GmNormal, &l.GmFast, &l.TmNormal, &l.TmFast, &l.MsStop,
                  &l.MsNone, &l.MwScene, &l.MwLog, &l.Close, &l.Detail, &l.VolCvTest, &l.VolDefault,
                  &l.Default, &l.VolFirst, &l.VolSecond, &l.Auto})
    Clamp(*r);
  Clamp(l.VolBar);
  Clamp(l.RightClick);
  Clamp(l.Hse);
  Clamp(l.Sound);
  Clamp(l.ShaselSize);
  for (auto& s : l.Shasel) Clamp(s);
  Clamp(l.Voice);
  // The knob's position divides the bar by the levels and by one less. A bar at left 0 is not
  // drawn but still takes the pointer, like every other region.
  const int32_t span = l.Auto[2] - l.Auto[0];
  if (spdMax < 2 || span < spdMax) l.Auto = {};
  return l;
}

void BuildConfigSlideFrame(Bitmap& frame, const Bitmap& settingsScreen, const Bitmap& gameScreen,
                           int h) {
  h = std::clamp(h, 0, kRows);
  int row = 0;
  auto squeeze = [&](const Bitmap& source, int rows) {
    if (rows <= 0) return;
    const int step = kFixedRows / rows;
    for (int p = 0; p < kFixedRows && row < kRows; p += step, ++row)
      frame.copyFrom(source, 0, row, 0, p / 256, source.width(), 1);
  };
  squeeze(settingsScreen, h);
  squeeze(gameScreen, kRows - h);
}

std::vector<std::pair<std::string_view, int>> ConfigScreenWrites(const TUserSettings& s) {
  // Memory volumes are 2.5 times the stored ones; what is stored stays within -3000..0.
  auto stored = [](int32_t volume) {
    return static_cast<int>(std::clamp<long>(std::lround(volume / 2.5), -3000, 0));
  };
  const auto& sound = s.SoundSettings;
  return {{"GMode", s.GraphicsMode},
          {"SMode", s.FullScreenSetting},
          {"Seen", s.StopSkipAtUnread},
          {"Delay", 1 - s.TextDelayOn},
          {"BreakonSelect", s.BreakOnSelect},
          {"Vol1", stored(sound[1])},
          {"Vol2", stored(sound[2])},
          {"Vol3", stored(sound[3])},
          {"CV1", sound[9]},
          {"CV2", sound[10]},
          {"BGM_ENA", sound[11]},
          {"SE_ENA", sound[12]},
          {"SE0", sound[13]},
          {"SE1", sound[14]},
          {"SE2", sound[15]},
          {"SE3", sound[16]},
          {"SE4", sound[17]},
          {"RC_MODE", s.RightClickMode},
          {"WHEEL_MODE", s.WheelMode},
          {"CS_SWAP", s.CtrlShiftSwap}};
}

}  // namespace qrl
