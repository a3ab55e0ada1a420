// The title's status page (quick button 13), its day picture over the screen, its empty hooks
// and "chgprm": the parts of MapControl that are not the map.
#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/MapControl.h"
#include "screens/Screens.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Entry d - 1 belongs to day d; k != 0 names V(299 + k), the day's result.
constexpr std::array<int, 16> kStatusDayTable = {1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 0, 8, 9, 0, 0, 0};
constexpr int kRankX = 410, kRankY = 184;
constexpr int kColumnWidth = 368, kDaysPerColumn = 8, kDayPitch = 24, kDayTop = 374;
constexpr int kTodayX = 34, kResultX = 246;
constexpr int kGaugeX = 318, kGaugeY = 268, kGaugePitch = 14, kGaugeMax = 30;
constexpr int kRollFirst = 32, kRollStep = 32, kRollPeriod = 10;
// Rows are stepped in 1/256 of a row: 600 rows.
constexpr int kRollScale = 600 * 256;
constexpr int kDayX = 15, kDayY = 15;

std::string Numbered(const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

}  // namespace

void MapControl::TitleInitHook() {}  // this title has nothing to prepare

void MapControl::TitleQuickButtonHook(int) {}  // this title has no buttons of its own

void MapControl::StatusMouseMove(int, int) {}  // the page has nothing to light

void MapControl::LoadStatusImages() {
  TitleInitHook();
  const Archives& archives = engine_.archives;
  StatusImages.Base = archives.ReadCodedPicture("st_base");
  StatusImages.Gauge = archives.ReadCodedPicture("st_gage");
  StatusImages.Today = archives.ReadCodedPicture("st_today");
  for (size_t i = 0; i < StatusImages.Results.size(); ++i)
    StatusImages.Results[i] =
        archives.ReadCodedPicture(Numbered("st_wnr%02d", static_cast<int>(i) + 1));
  for (size_t i = 0; i < StatusImages.Ranks.size(); ++i)
    StatusImages.Ranks[i] =
        archives.ReadCodedPicture(Numbered("st_rank%d", static_cast<int>(i) + 1));
  DayPicture = Bitmap();
  dayPictureDay_.reset();
}

void MapControl::DrawDayOverlay() {
  auto& vars = engine_.script.vars;
  if (vars.S(4) == 0 || engine_.screens.ReplayKind != 0) return;
  // Read once a day: the overlay goes over every frame of a background animation.
  if (dayPictureDay_ != vars.S(110)) {
    // A day without a picture shows nothing, not the last day's.
    DayPicture = Bitmap();
    engine_.archives.LoadPicture(Numbered("day%02d", vars.S(110)), DayPicture);
    dayPictureDay_ = vars.S(110);
  }
  DrawSpriteLowerMask(engine_.stage.ScreenImage, kDayX, kDayY, DayPicture);
}

void MapControl::RefreshAfterParameterChange() {
  ShowScreen();
}

MapControl::RollSource MapControl::StatusRollSource(int row, int f) {
  if (row < f || f >= 600) return {true, row * (kRollScale / std::max(f, 1)) / 256};
  const int rest = 600 - f;
  return {false, (row - f) * (kRollScale / rest) / 256};
}

// The page in ScreenImage. The script's numbers pick pictures and places only inside their
// tables and the page: a day past the table's end, a result or rank without a picture and a
// day before the first are left out.
void MapControl::BuildStatusPage() {
  Bitmap& page = engine_.stage.ScreenImage;
  auto& vars = engine_.script.vars;
  // A picture that is missing or malformed stays empty and draws nothing, as at a load.
  StatusPictures<Bitmap> pictures;
  DecodeCodedPicture(StatusImages.Base, pictures.Base);
  DecodeCodedPicture(StatusImages.Gauge, pictures.Gauge);
  DecodeCodedPicture(StatusImages.Today, pictures.Today);
  for (size_t i = 0; i < pictures.Results.size(); ++i)
    DecodeCodedPicture(StatusImages.Results[i], pictures.Results[i]);
  for (size_t i = 0; i < pictures.Ranks.size(); ++i)
    DecodeCodedPicture(StatusImages.Ranks[i], pictures.Ranks[i]);
  page.copyFrom(pictures.Base);
  const int32_t rank = vars.V(100);
  if (rank >= 1 && rank <= static_cast<int>(pictures.Ranks.size()))
    DrawSpriteLowerMask(page, kRankX, kRankY, pictures.Ranks[static_cast<size_t>(rank) - 1]);

  int32_t& today = vars.V(1);
  if (today == 0) today = 1;
  const int64_t t = int64_t{today} - 1;
  // Past the third column the marker would be off the page.
  if (t >= 0 && t / kDaysPerColumn < 3)
    DrawSpriteLowerMask(page, static_cast<int>(t / kDaysPerColumn) * kColumnWidth + kTodayX,
                        static_cast<int>(t % kDaysPerColumn) * kDayPitch + kDayTop, pictures.Today);
  const int days = static_cast<int>(std::clamp<int64_t>(t, 0, kStatusDayTable.size()));
  for (int d = 1; d <= days; ++d) {
    const int k = kStatusDayTable[static_cast<size_t>(d) - 1];
    if (k == 0) continue;
    const int32_t w = vars.V(299 + k);
    if (w < 1 || w > static_cast<int>(pictures.Results.size())) continue;
    DrawSpriteLowerMask(page, (d - 1) / kDaysPerColumn * kColumnWidth + kResultX,
                        (d - 1) % kDaysPerColumn * kDayPitch + kDayTop,
                        pictures.Results[static_cast<size_t>(w) - 1]);
  }
  const int segments = std::clamp(vars.V(111), 0, kGaugeMax);
  for (int i = 0; i < segments; ++i)
    DrawSpriteLowerMask(page, kGaugeX + kGaugePitch * i, kGaugeY, pictures.Gauge);
}

// The page rolls down from the top over the kept screen, both squeezed into their rows.
void MapControl::RollInStatusPage() {
  Stage& stage = engine_.stage;
  const Bitmap& page = stage.ScreenImage;
  const Bitmap& kept = *StatusSavedScreen;
  Bitmap& work = stage.WorkImage;
  const int rows = std::min({page.height(), kept.height(), work.height(), 600});
  const size_t bytes = std::min({page.stride(), kept.stride(), work.stride()});
  stage.framePacer.StartFramePacer();
  for (int f = kRollFirst; f < 600; f += kRollStep * stage.framePacer.WaitFrame(kRollPeriod)) {
    for (int row = 0; row < rows; ++row) {
      const RollSource s = StatusRollSource(row, f);
      const Bitmap& from = s.page ? page : kept;
      if (s.row < rows) std::copy_n(from.row(s.row), bytes, work.row(row));
    }
    engine_.PB.picture().copyFrom(work);
    engine_.PB.present();
  }
}

void MapControl::OpenStatusScreen() {
  RunState& run = engine_.run;
  auto& vars = engine_.script.vars;
  run.EnterSystemScreen();
  run.UpdateMenuState();
  run.inputLock.Lock();
  if (vars.V(100) == 0) vars.V(100) = 1;
  StatusSavedScreen = std::make_unique<Bitmap>(Stage::kLayerWidth, Stage::kLayerHeight);
  StatusSavedScreen->copyFrom(engine_.stage.ScreenImage);
  BuildStatusPage();
  RollInStatusPage();
  ShowScreen();
  run.inputLock.Unlock();
  run.EnterScreen(ScreenMode::StatusScreen);
}

void MapControl::StatusMouseDown(MouseButton, int, int) {
  if (!StatusSavedScreen) return;
  RunState& run = engine_.run;
  engine_.stage.ScreenImage.copyFrom(*StatusSavedScreen);
  run.LeaveSystemScreen();
  run.UpdateMenuState();
  ShowScreen();
  run.inputLock.Unlock();
  run.LeaveScreen();
  StatusSavedScreen.reset();
  engine_.stage.FollowPointer();
}

}  // namespace qrl
