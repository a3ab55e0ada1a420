// The map: "mapctrl" read for the current map number, the map's pictures, the hover over the
// hit map and the lists, the clicks of the first pick, the second pick and the confirmation.
#include "screens/MapControl.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/GlyphText.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

// Hit-map colour index (1 blue, 2 red, 4 green) -> region; 7 is none.
constexpr std::array<int, 8> kMapRegionByColour = {0, 1, 2, 3, 4, 0, 5, 7};

// Screen positions for one region: the corner of its marker picture and the corner of its first
// list row. Further rows follow downwards at kRowHeight.
struct RegionLayout {
  int markerX, markerY, listX, listY;
};
// Indexed by region number. Row 0 stands for "no region" and is not drawn from, as DrawMapList
// returns for regions below 1.
constexpr std::array<RegionLayout, MapControl::kRegions> kMapRegionLayout = {{
    {0, 0, 0, 0},
    {370, 225, 471, 294},
    {52, 117, 119, 314},
    {335, 233, 343, 99},
    {445, 241, 515, 309},
    {59, 293, 67, 342},
}};

constexpr int kRankY = 460;
// The strip's text position counts from the strip's own corner, because the text is drawn into the
// strip bitmap before that is copied to the screen: 24 + 186 puts it at x 210, 541 + 8 at y 549.
constexpr int kStripX = 24, kStripY = 541, kStripTextX = 186, kStripTextY = 8;
constexpr int kListWidth = 236, kListTextDx = 110, kListTextDy = 6;
constexpr int kConfirmTextX = 395, kConfirmTextY[2] = {218, 280};
constexpr int kButtonY = 382, kButtonWidth = 128, kButtonHeight = 32;
constexpr int kOkX = 266, kRetX = 407;
constexpr int kTextPitch = 12;
constexpr int kNormalColour = 0, kLitColour = 2, kChosenColour = 4;
constexpr int kFadeStep = 4, kFadeInterval = 10;
constexpr int kBlinks = 5, kBlinkPeriod = 50;
constexpr int kPickFlagBase = 482;

// A whole field that is a decimal number (blanks around it allowed); nullopt otherwise.
std::optional<int32_t> StrictNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters, so "12A" gives nullopt rather than 12; a number too
  // large for int32_t fails through ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Builds picture and block names: stem "tr_base", number 2 and tail "a" give "tr_base2a".
std::string NumberedName(std::string_view stem, int64_t n, std::string_view tail = "") {
  return std::string(stem) + std::to_string(n) + std::string(tail);
}

}  // namespace

// Each channel counts as on from 128 upwards, which makes a three-bit index. Red with green gives
// 2 + 4 = 6 and so region 5; blue with green gives 5, which maps to 0. Callers get 0 for no
// region, as the table's 7 is turned into 0 here.
int MapControl::MapRegionOfColour(Bgr c) {
  const int index = (c.b >= 128 ? 1 : 0) + (c.r >= 128 ? 2 : 0) + (c.g >= 128 ? 4 : 0);
  const int region = kMapRegionByColour[static_cast<size_t>(index)];
  return region == 7 ? 0 : region;
}

// The flag that remembers a row as picked. Each map takes 15 flags, three for each of regions 1 to
// 5: map 1, region 2, row 1 gives 482 + 15 + 6 + 1 = 504. The sum is made in 64 bits so that the
// range test sees the true value.
int32_t MapControl::MapPickFlag(int32_t map, int region, int row) {
  // A map number far out of range gives no flag at all rather than an overflow.
  const int64_t n = kPickFlagBase + int64_t{15} * map + 3 * region + row;
  return n < 0 || n > INT32_MAX ? -1 : static_cast<int32_t>(n);
}

// ---- Opening ----

// The entries of block ":map" of "mapctrl". False when there is nothing to show.
bool MapControl::ReadMapEntries(int32_t map) {
  if (!engine_.script.commands.LoadScriptBuffer("mapctrl", 2)) return false;
  // Only the counts are cleared. Texts and values of an earlier map may remain in the tables, so
  // nothing may read a row at or beyond its region's count.
  MapEntryCounts = {};
  const Archives& archives = engine_.archives;
  const uint32_t length = archives.AuxScriptText.length;
  const std::string blockLine = NumberedName(":", map);
  uint32_t position = 0;
  // Neither the block nor ":END" before the end of the data shows nothing either.
  for (;;) {
    if (position >= length) return false;
    const std::string line = UpperCp932(archives.ReadAuxLine(position));
    if (line == blockLine) break;
    if (line == ":END") return false;
  }
  while (position < length) {
    const std::string line = UpperCp932(archives.ReadAuxLine(position));
    if (line.empty()) continue;
    // The next label of any kind ends the block.
    if (line[0] == ':') break;
    // A line's fields are region, text, value and an optional condition. The line was upper-cased
    // as a whole, so the shown text is upper-case too.
    const auto region = StrictNumber(GetField(line, 0));
    const auto value = StrictNumber(GetField(line, 2));
    // A line whose region lies outside the tables, or whose numbers do not read, is left out.
    if (!region || *region < 0 || *region >= kRegions || !value) continue;
    const std::string condition = GetField(line, 3);
    // Without a condition the entry is listed; with one, its flag must be set. A condition that
    // does not read as a number leaves the entry out.
    if (!condition.empty()) {
      const auto flag = StrictNumber(condition);
      if (!flag || !engine_.script.FlagBitsF.Test(*flag)) continue;
    }
    int32_t& count = MapEntryCounts[static_cast<size_t>(*region)];
    // A full region drops its further entries, which keeps the writes below inside the tables.
    if (count >= kEntriesPerRegion) continue;
    MapEntryTexts[static_cast<size_t>(*region)][static_cast<size_t>(count)] = GetField(line, 1);
    MapEntryValues[static_cast<size_t>(*region)][static_cast<size_t>(count)] = *value;
    ++count;
  }
  return true;
}

void MapControl::LoadMapPictures(int32_t map) {
  Archives& archives = engine_.archives;
  // The set is filled apart from MapPictures and moved in at the end, replacing any earlier set in
  // one step.
  auto p = std::make_unique<TMapPictures>();
  Bitmap rank;
  archives.LoadPicture(NumberedName("tr_rank", map), rank);
  archives.LoadPicture(NumberedName("tr_base", map, "a"), p->BaseA);
  // The rank picture goes on both bases at the same place, so blending BaseB over BaseA for a
  // hovered region does not make it vanish there.
  DrawSpriteLowerMask(p->BaseA, 0, kRankY, rank);
  archives.LoadPicture("tr_hitmap", p->HitMap);
  // The confirmation panel and the region masks are kept in coded form and decoded each time they
  // are drawn.
  p->Confirm = archives.ReadCodedPicture("tr_confirm");
  archives.LoadPicture("tr_choice", p->Choice);
  archives.LoadPicture("tr_sel", p->Sel);
  for (size_t r = 0; r < p->Markers.size(); ++r)
    archives.LoadPicture(NumberedName("tr_sel", static_cast<int64_t>(r) + 1), p->Markers[r]);
  archives.LoadPicture("tr_sel_om", p->SelLit);
  archives.LoadPicture("tr_ok", p->Ok);
  archives.LoadPicture("tr_ok_om", p->OkLit);
  archives.LoadPicture("tr_ret", p->Ret);
  archives.LoadPicture("tr_ret_om", p->RetLit);
  archives.LoadPicture(NumberedName("tr_base", map, "b"), p->BaseB);
  DrawSpriteLowerMask(p->BaseB, 0, kRankY, rank);
  // Masks are stored from index 0 but named from 1, so region 3 of map 2 is "tr_mask23" at index
  // 2. HoverRegion subtracts 1 to match.
  for (size_t r = 0; r < p->Masks.size(); ++r)
    p->Masks[r] = archives.ReadCodedPicture(NumberedName("tr_mask", map, std::to_string(r + 1)));
  // This has to come before RebuildStrip, which works on MapPictures.
  MapPictures = std::move(p);
  RebuildStrip();
}

void MapControl::OpenMapControl(std::string_view) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  // A reference into the script's variables: a map number of 0 is stored back as 1, and
  // HoverRegion later reads the same variable for its flags.
  int32_t& map = e.script.vars.V(100);
  if (map == 0) map = 1;
  if (!ReadMapEntries(map)) return;
  LoadMapPictures(map);
  // Without its picture or its hit map, or with nothing listed, no pick could be made and
  // the player could not leave: the script goes on as without a map.
  const bool listed = std::any_of(MapEntryCounts.begin(), MapEntryCounts.end(),
                                  [](int32_t count) { return count > 0; });
  if (MapPictures->BaseA.empty() || MapPictures->HitMap.empty() || !listed) {
    MapPictures.reset();
    return;
  }

  // Until the fade is over, MapBusy turns MapMouseMove away and pick state 0 makes DrawMapControl
  // do nothing.
  MapBusy = true;
  MapPickState = 0;
  // The old screen is saved before ScreenImage is overwritten, since the cross-fade needs both
  // pictures.
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  stage.ScreenImage.copyFrom(MapPictures->BaseA);
  // The background layer keeps the bare map; ComposeMapBase and DrawConfirmation start from it to
  // wipe earlier highlights, lists and panels.
  stage.scene.BackgroundLayer.copyFrom(stage.ScreenImage);
  e.run.inputLock.Lock();
  stage.transitions.CrossFade(kFadeStep, kFadeInterval);
  stage.framePacer.StartFramePacer();

  MapListRect = {};
  MapHoveredItem = 0;
  MapHoveredRegion = 0;
  MapListOpen = false;
  e.run.EnterScreen(ScreenMode::Map);
  MapPickState = 1;
  e.run.inputLock.Unlock();
  MapBusy = false;
}

// ---- Drawing ----

void MapControl::ShowScreen() {
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  engine_.PB.present();
}

// Copies a rectangle to the same place in the window's picture without showing it; the caller
// calls present() once all its copies are made.
void MapControl::ShowRect(const Bitmap& from, int x, int y, int w, int h) {
  engine_.PB.picture().copyFrom(from, x, y, x, y, w, h);
}

// Cuts the strip's area afresh out of BaseA, which removes any pick text drawn on it. The height
// is half of Choice's because that picture carries its mask in its lower half.
void MapControl::RebuildStrip() {
  TMapPictures& p = *MapPictures;
  p.Strip = Bitmap(p.Choice.width(), p.Choice.height() / 2);
  p.Strip.copyFrom(p.BaseA, 0, 0, kStripX, kStripY, p.Strip.width(), p.Strip.height());
}

// Uses the strip as it stands, so a change of pick state must go through DrawMapControl, which
// rebuilds it first.
void MapControl::ComposeMapBase(Bitmap& target) {
  target.copyFrom(engine_.stage.scene.BackgroundLayer);
  target.copyFrom(MapPictures->Strip, kStripX, kStripY);
}

// Draws the open list twice: ScreenImage with all rows unlit, SceneImage with all rows lit.
// Hovering then only copies one row's rectangle from the lit picture.
void MapControl::DrawMapList() {
  Stage& stage = engine_.stage;
  const TMapPictures& p = *MapPictures;
  const int r = MapHoveredRegion;
  MapHoveredItem = 0;
  if (r < 1 || r >= kRegions) return;
  const RegionLayout& at = kMapRegionLayout[static_cast<size_t>(r)];
  ComposeMapBase(stage.SceneImage);
  stage.ScreenImage.copyFrom(stage.SceneImage);
  for (Bitmap* look : {&stage.ScreenImage, &stage.SceneImage})
    DrawSpriteLowerMask(*look, at.markerX, at.markerY, p.Markers[static_cast<size_t>(r) - 1]);
  const int count = MapEntryCounts[static_cast<size_t>(r)];
  for (int i = 0; i < count; ++i) {
    const int y = at.listY + kRowHeight * i;
    const std::string& text = MapEntryTexts[static_cast<size_t>(r)][static_cast<size_t>(i)];
    // Rows picked on an earlier confirmed visit get their own colour. MapRegionFlagBase is the one
    // HoverRegion stored for this region, and PickRow numbers its flags from it in the same way.
    const bool chosen = engine_.script.FlagBitsF.Test(int64_t{MapRegionFlagBase} + i);
    DrawSpriteLowerMask(stage.ScreenImage, at.listX, y, p.Sel);
    DrawSpriteLowerMask(stage.SceneImage, at.listX, y, p.SelLit);
    DrawTextCenteredPitch(engine_, text, at.listX + kListTextDx, y + kListTextDy,
                          chosen ? kChosenColour : kNormalColour, stage.ScreenImage, kTextPitch);
    DrawTextCenteredPitch(engine_, text, at.listX + kListTextDx, y + kListTextDy, kLitColour,
                          stage.SceneImage, kTextPitch);
  }
  // The right and bottom edges are exclusive: region 1's rows span x 471 to 706. The height
  // follows the count, so a point inside always falls on a filled row.
  MapListRect = {at.listX, at.listX + kListWidth, at.listY, at.listY + kRowHeight * count};
  ShowScreen();
}

void MapControl::DrawConfirmation() {
  Stage& stage = engine_.stage;
  const TMapPictures& p = *MapPictures;
  MapHoveredItem = 0;
  stage.SceneImage.copyFrom(stage.scene.BackgroundLayer);
  Bitmap confirm;  // stays empty when missing or malformed, as at a load
  DecodeCodedPicture(p.Confirm, confirm);
  DrawSpriteLowerMask(stage.SceneImage, 0, 0, confirm);
  for (size_t k = 0; k < MapPickTexts.size(); ++k)
    DrawTextCenteredPitch(engine_, MapPickTexts[k], kConfirmTextX, kConfirmTextY[k], kNormalColour,
                          stage.SceneImage, kTextPitch);
  // The copy is made before any button is drawn, so the two pictures differ only in the unlit and
  // lit buttons.
  stage.ScreenImage.copyFrom(stage.SceneImage);
  DrawSpriteLowerMask(stage.ScreenImage, kOkX, kButtonY, p.Ok);
  DrawSpriteLowerMask(stage.ScreenImage, kRetX, kButtonY, p.Ret);
  DrawSpriteLowerMask(stage.SceneImage, kOkX, kButtonY, p.OkLit);
  DrawSpriteLowerMask(stage.SceneImage, kRetX, kButtonY, p.RetLit);
  ShowScreen();
}

// Redraws whatever MapPickState calls for: 1 is the first pick, 2 the second, 3 the confirmation.
// In state 2 the strip also shows the first pick's text.
void MapControl::DrawMapControl() {
  if (!MapPictures) return;
  if (MapPickState == 3) return DrawConfirmation();
  if (MapPickState != 1 && MapPickState != 2) return;
  RebuildStrip();
  if (MapPickState == 2) {
    Bitmap& strip = MapPictures->Strip;
    DrawSpriteLowerMask(strip, 0, 0, MapPictures->Choice);
    DrawTextCenteredPitch(engine_, MapPickTexts[0], kStripTextX, kStripTextY, kNormalColour, strip,
                          kTextPitch);
  }
  if (MapListOpen) return DrawMapList();
  MapListRect = {};
  MapHoveredItem = 0;
  // With the region forgotten, the next mouse move over it counts as a change and HoverRegion
  // lights it again.
  MapHoveredRegion = 0;
  ComposeMapBase(engine_.stage.ScreenImage);
  ShowScreen();
}

void MapControl::RepaintMap() {
  // The screen image keeps the list's rows and the buttons unlit: the hovered one is lit again.
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  const Bitmap& lit = engine_.stage.SceneImage;
  if (MapPickState == 3 && MapHoveredItem != 0) {
    ShowRect(lit, MapHoveredItem == 1 ? kOkX : kRetX, kButtonY, kButtonWidth, kButtonHeight);
  } else if (MapListOpen && MapHoveredItem != 0) {
    const ListRect& r = MapListRect;
    ShowRect(lit, r.x1, r.y1 + kRowHeight * (MapHoveredItem - 1), r.x2 - r.x1, kRowHeight);
  }
  engine_.PB.present();
}

// ---- Hover ----

void MapControl::HoverRegion(int x, int y) {
  Stage& stage = engine_.stage;
  const TMapPictures& p = *MapPictures;
  // A point outside the hit map is no region.
  int region = MapRegionOfColour(p.HitMap.pixel(x, y));
  // A region with nothing listed counts as none, so it neither lights up nor opens a list.
  if (MapEntryCounts[static_cast<size_t>(region)] == 0) region = 0;
  if (region == MapHoveredRegion) return;
  // Starting again from the bare map takes away the highlight of the region just left.
  ComposeMapBase(stage.ScreenImage);
  if (region != 0) {
    // A missing or malformed mask stays empty, as at a load.
    Bitmap mask;
    DecodeCodedPicture(p.Masks[static_cast<size_t>(region) - 1], mask);
    MaskBlendImages(stage.ScreenImage, p.BaseB, mask, stage.ScreenImage);
  }
  ShowScreen();
  MapHoveredRegion = region;
  MapRegionFlagBase = MapPickFlag(engine_.script.vars.V(100), region, 0);
}

// Runs when a row is hovered, not when it is clicked, so each newly hovered row overwrites the
// last. The first pick's value goes to S(115), the second's to S(116); the click itself only moves
// the state on.
void MapControl::PickRow(int row) {
  const size_t k = MapPickState == 1 ? 0 : 1;
  const auto r = static_cast<size_t>(MapHoveredRegion);
  MapPickTexts[k] = MapEntryTexts[r][static_cast<size_t>(row)];
  engine_.script.vars.S(115 + static_cast<int>(k)) = MapEntryValues[r][static_cast<size_t>(row)];
  MapPickFlags[k] = MapRegionFlagBase < 0 ? -1 : MapRegionFlagBase + row;
}

void MapControl::HoverList(int x, int y) {
  Stage& stage = engine_.stage;
  const ListRect& r = MapListRect;
  const int w = r.x2 - r.x1, h = r.y2 - r.y1;
  if (r.x1 <= x && x < r.x2 && r.y1 <= y && y < r.y2) {
    const int row = (y - r.y1) / kRowHeight;
    if (row + 1 == MapHoveredItem) return;
    // All rows are put back unlit before the new one is lit, which clears the previous highlight.
    ShowRect(stage.ScreenImage, r.x1, r.y1, w, h);
    ShowRect(stage.SceneImage, r.x1, r.y1 + kRowHeight * row, w, kRowHeight);
    engine_.PB.present();
    PickRow(row);
    // Items count from 1, as 0 means that nothing is hovered.
    MapHoveredItem = row + 1;
  } else if (MapHoveredItem != 0) {
    ShowRect(stage.ScreenImage, r.x1, r.y1, w, h);
    engine_.PB.present();
    MapHoveredItem = 0;
  }
}

void MapControl::HoverButtons(int x, int y) {
  // OK covers x 266 to 393 and return 407 to 534; the gap between them hits neither.
  const bool row = kButtonY <= y && y < kButtonY + kButtonHeight;
  const int button = row && kOkX <= x && x < kOkX + kButtonWidth     ? 1
                     : row && kRetX <= x && x < kRetX + kButtonWidth ? 2
                                                                     : 0;
  if (button == MapHoveredItem) return;
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  if (button != 0)
    ShowRect(engine_.stage.SceneImage, button == 1 ? kOkX : kRetX, kButtonY, kButtonWidth,
             kButtonHeight);
  engine_.PB.present();
  MapHoveredItem = button;
}

void MapControl::MapMouseMove(int x, int y) {
  if (MapBusy || !MapPictures) return;
  if (MapPickState == 3) return HoverButtons(x, y);
  if (MapPickState != 1 && MapPickState != 2) return;
  if (MapListOpen) return HoverList(x, y);
  HoverRegion(x, y);
}

void MapControl::MapIdleStep() {
  // Every 16th pass the hover is made again, so highlights follow redraws without a move.
  const int32_t before = MapIdleCounter;
  // The addition is unsigned so that the counter wraps round instead of overflowing.
  MapIdleCounter = static_cast<int32_t>(static_cast<uint32_t>(before) + 1);
  if ((before & 15) == 14) MapMouseMove(engine_.run.LastMouseX, engine_.run.LastMouseY);
}

// ---- Clicks ----

bool MapControl::BlinkRow() {
  Stage& stage = engine_.stage;
  const ListRect& r = MapListRect;
  const int y = r.y1 + kRowHeight * (MapHoveredItem - 1), w = r.x2 - r.x1;
  // Waiting for frames may let another game be loaded. The watch is asked before each step and
  // once more at the end, and false tells the caller to leave the map's state alone.
  const RunState::GameWatch game(engine_.run);
  const InputLock::Scope locked(engine_.run.inputLock);
  stage.framePacer.StartFramePacer();
  for (int i = 0; i < kBlinks; ++i) {
    for (const Bitmap* look : {&stage.ScreenImage, &stage.SceneImage}) {
      if (game.Replaced()) return false;
      ShowRect(*look, r.x1, y, w, kRowHeight);
      engine_.PB.present();
      stage.framePacer.WaitFrame(kBlinkPeriod);
    }
  }
  return !game.Replaced();
}

void MapControl::MapMouseDown(MouseButton button, int, int) {
  if (!MapPictures) return;
  const bool picking = MapPickState == 1 || MapPickState == 2;
  if (button == MouseButton::Right) {
    if (picking && MapListOpen) {
      // The right button goes back one step at a time: an open list closes first, then the second
      // pick returns to the first, and the confirmation to the second.
      MapListOpen = false;
    } else if (MapPickState == 2) {
      MapPickState = 1;
    } else if (MapPickState == 3) {
      MapPickState = 2;
      MapListOpen = false;
    } else {
      return;
    }
    return DrawMapControl();
  }
  if (!MapListOpen) {
    if (picking) {
      if (MapHoveredRegion != 0) MapListOpen = true;
      return DrawMapControl();
    }
    if (MapPickState != 3) return;
    // Item 2 is the return button: both picks are made again from the first.
    if (MapHoveredItem == 2) {
      MapPickState = 1;
      MapListOpen = false;
      MapHoveredRegion = 0;
      return DrawMapControl();
    }
    if (MapHoveredItem == 1) {
      // The script goes on at its next line; the screen keeps the panel until it draws.
      MapPictures.reset();
      // The flags are set only on confirmation, so picks that were taken back do not show as
      // chosen later.
      for (const int32_t flag : MapPickFlags) engine_.script.FlagBitsF.Set(flag);
      MapPickState = 0;
      engine_.run.LeaveScreen();
    }
    return;
  }
  // Any other button picks the hovered row.
  if (MapHoveredItem != 0) {
    // A game loaded during the blink is left as it was loaded.
    if (!BlinkRow()) return;
    // From the first pick to the second, or from the second to the confirmation. A click beside
    // the rows skips this and just closes the list.
    ++MapPickState;
  }
  MapListOpen = false;
  if (MapPickState == 1) {
    MapHoveredRegion = 0;
    MapHoveredItem = 0;
  }
  DrawMapControl();
}

void MapControl::LeaveMapControl() {
  // The next "map" loads everything afresh; the pictures are not kept meanwhile.
  MapPictures.reset();
}

}  // namespace qrl
