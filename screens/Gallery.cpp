// The open gallery: the item under the pointer and its highlight, pages and views, the music
// entries, the full-screen CG viewer, and the replay of a scene with the return from it.
#include "screens/Gallery.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "screens/Screens.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Blend.h"
#include "stage/Effects.h"
#include "stage/FramePacer.h"
#include "stage/GlyphText.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

// Runs an open gallery from mouse and idle events. A move stores the hit item in View.HoveredItem,
// and a click acts on that stored item, not on its own coordinates. SceneImage supplies the plain
// page and BackgroundLayer the lit one; rectangles of either, or a blend of both, go into
// ScreenImage and from there to the window. A click may turn the page, change the view or the
// music, step through an entry's CGs, or start a scene replay. A replay saves the script state
// before loading the scene, and ReturnFromGalleryReplay puts it back and redraws the page.
constexpr int kNext = 51, kPrev = 52, kExit = 53, kTab = 60, kViewButton = 80;
constexpr int kFadeFull = 16;
constexpr int kTallPicture = 700;

// Entry numbers start at 1 because 0 in HoveredItem and PlayingTrack stands for nothing.
bool IsEntry(int item) {
  return item >= 1 && item <= TGalleryView::kEntries;
}
bool IsTab(int item) {
  return item >= kTab && item < kTab + TGalleryView::kTabs;
}
bool OnPage(int first, int page, int last) {
  return first <= page && page <= last;
}

void EnableSaveLoadItems(RunState& run, bool on) {
  for (MenuItem item : {MenuItem::N5, MenuItem::N8, MenuItem::N9, MenuItem::N10})
    run.Menus.Enable(item, on);
}

void ShowReplayItems(RunState& run, bool on) {
  run.Menus.Show(MenuItem::N2, on);
  run.Menus.Show(MenuItem::N19, on);
}

}  // namespace

// ---- The script state a replay sets aside ----

TReplayReturn KeepScriptState(Engine& engine) {
  Interpreter& s = engine.script.interpreter;
  TReplayReturn kept;
  kept.ScriptName = s.ScriptName.view();
  // The read position belongs to the text buffer, not the interpreter, and the next LoadMainScript
  // replaces that text. This copy must therefore be taken before the scene is loaded.
  kept.ScriptPosition = engine.archives.ScriptText.position;
  kept.CallDepth = s.CallDepth;
  kept.CallStackNames = s.CallStackNames;
  kept.CallStackReturns = s.CallStackReturns;
  return kept;
}

// The replayed scene may have called scripts of its own, so the return points are put back
// with the names: a "return" after the replay goes where it went before it.
void RestoreScriptState(Engine& engine, const TReplayReturn& kept) {
  Interpreter& s = engine.script.interpreter;
  s.ScriptName = kept.ScriptName.view();
  (void)engine.script.commands.LoadMainScript(kept.ScriptName.view());
  TScriptBuffer& script = engine.archives.ScriptText;
  // The position is set after the load because its limit is the length of the text just loaded; a
  // position past the end becomes the end.
  script.position = std::min(kept.ScriptPosition, script.length);
  s.CallDepth = kept.CallDepth;
  s.CallStackNames = kept.CallStackNames;
  s.CallStackReturns = kept.CallStackReturns;
}

// ---- Hit test and highlights ----

Rect Gallery::ItemRect(int item) const {
  // Turns corner pairs into position and size: corners 10 and 50 give a width of 40. A view button
  // (80 and up) gets the empty rectangle. An unset item, with -1 in all four corners, comes out at
  // -1 with no width.
  const TGalleryView& v = View;
  auto corners = [](const TGalleryRect& r) { return Rect{r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1}; };
  if (IsEntry(item)) {
    const size_t k = static_cast<size_t>(item);
    return Rect{v.SlotX[k], v.SlotY[k], v.ThumbWidth, v.ThumbHeight};
  }
  if (item == kNext) return corners(v.NextRect);
  if (item == kPrev) return corners(v.PrevRect);
  if (item == kExit) return corners(v.ExitRect);
  if (IsTab(item)) return corners(v.PageTabs[static_cast<size_t>(item - kTab)]);
  return {};
}

int Gallery::GalleryHitTest(int x, int y) const {
  const TGalleryView& v = View;
  const int page = v.CurrentPage;
  // The clamped page only indexes the status table. The tab and button ranges below are compared
  // with the page as it stands.
  const size_t p = static_cast<size_t>(std::clamp(page, 0, TGalleryView::kPages - 1));
  // Entry 50 is never hit.
  for (int k = 1; k < TGalleryView::kEntries; ++k) {
    // Status 0 (no entry) and 1 (locked) are passed over, so a locked slot can neither light up
    // nor be clicked.
    if (v.EntryStatus[p][static_cast<size_t>(k)] <= 1) continue;
    const Rect r = ItemRect(k);
    if (r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h) return k;
  }
  for (int n = 0; n < TGalleryView::kTabs; ++n) {
    const TGalleryPageTab& t = v.PageTabs[static_cast<size_t>(n)];
    if (t.Contains(x, y) && OnPage(t.FirstPage, page, t.LastPage)) return kTab + n;
  }
  // The sixth character of the view name is its digit: "VIEW_3" gives '3', and button 3 is then
  // not hit, since that view is already open. A name of five characters or fewer gives a zero
  // character, which equals no digit, so no button is left out.
  const char own = v.ViewName.size() > 5 ? v.ViewName[5] : '\0';
  for (int d = 0; d < TGalleryView::kViewButtons; ++d) {
    const TGalleryViewButton& b = v.ViewButtons[static_cast<size_t>(d)];
    if (own != '0' + d && b.Contains(x, y) && OnPage(b.FirstPage, page, b.LastPage))
      return kViewButton + d;
  }
  if (v.ExitRect.Contains(x, y)) return kExit;
  if (v.PrevRect.Contains(x, y)) return kPrev;
  if (v.NextRect.Contains(x, y)) return kNext;
  return 0;
}

// The rectangle goes through ScreenImage to the window picture, so the two stay alike and a later
// full Present does not bring back old pixels.
void Gallery::ShowRect(const Bitmap& from, Rect r) {
  Bitmap& screen = engine_.stage.ScreenImage;
  screen.copyFrom(from, r.x, r.y, r.x, r.y, r.w, r.h);
  engine_.PB.picture().copyFrom(screen, r.x, r.y, r.x, r.y, r.w, r.h);
  engine_.PB.present();
}

void Gallery::WipeCaption() {
  const TGalleryRect& c = View.CaptionRect;
  ShowRect(engine_.stage.SceneImage, Rect{c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1});
}

void Gallery::DrawCaption(int entry) {
  Engine& e = engine_;
  const TGalleryRect& c = View.CaptionRect;
  const Rect r{c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1};
  e.stage.ScreenImage.copyFrom(e.stage.SceneImage, r.x, r.y, r.x, r.y, r.w, r.h);
  const size_t p = static_cast<size_t>(View.CurrentPage);
  const int fontSize = e.config.LayoutValues[lv::FONT_SIZE];
  // For a caption box from 100 to 300 across and 500 to 540 down with font size 24, the text gets
  // x 200 - 10 = 190 and y 500 + 8 - 3 = 505.
  DrawTextCentered(e, View.EntryCaptions[p][static_cast<size_t>(entry)], (c.x1 + c.x2) / 2 - 10,
                   c.y1 + (c.y2 - c.y1 - fontSize) / 2 - 3, 0, e.stage.ScreenImage);
  e.PB.picture().copyFrom(e.stage.ScreenImage, r.x, r.y, r.x, r.y, r.w, r.h);
  e.PB.present();
}

void Gallery::GalleryMouseMove(int x, int y) {
  TGalleryView& v = View;
  // While a CG is up, HoveredItem must keep the entry that opened it: ShowGalleryCgs reads the
  // entry's list through it on each click.
  if (v.CgViewerOpen) return;
  const int i = GalleryHitTest(x, y);
  const Bitmap& hover = engine_.stage.scene.BackgroundLayer;
  if (IsEntry(i)) {
    ShowRect(hover, ItemRect(i));
    // The caption is drawn only on arrival at an entry, so this comparison needs the old
    // HoveredItem, which is replaced at the end.
    if (v.ViewType == 1 && i != v.HoveredItem && v.CaptionRect.x1 >= 0) DrawCaption(i);
  }
  // NEXT and PREV of a one-page view light only in a music list.
  const bool pageButton = (i == kNext || i == kPrev) && (v.PageCount != 1 || v.ViewType == 3);
  if (i == kExit || IsTab(i) || pageButton) ShowRect(hover, ItemRect(i));
  // View buttons are left out because their codes start at 80 and FadeLevels ends at 79.
  if (IsEntry(i) || i == kNext || i == kPrev || i == kExit || IsTab(i))
    v.FadeLevels[static_cast<size_t>(i)] = kFadeFull;
  if (i == 0 && v.CaptionRect.x1 >= 0) WipeCaption();
  v.HoveredItem = i;
}

void Gallery::BlendGalleryRect(int level, int x1, int y1, int x2, int y2) {
  Stage& stage = engine_.stage;
  Bitmap& screen = stage.ScreenImage;
  const Bitmap& base = stage.SceneImage;
  const Bitmap& hover = stage.scene.BackgroundLayer;
  // Unset rectangles (-1) and entries without a slot (-999) end here, before x1 is turned into an
  // unsigned byte offset.
  if (x1 < 0 || x2 <= x1) return;
  // Whole groups of 8 pixels, kept inside the narrowest of the three rows.
  const size_t from = static_cast<size_t>(x1) * 3;
  const size_t stride = std::min({screen.stride(), base.stride(), hover.stride()});
  if (from >= stride) return;
  const int fit = static_cast<int>((stride - from) / kGroupBytes);
  // The width is rounded up: 100 pixels give 107 / 8 = 13 blocks of 8, so 39 groups covering 104
  // pixels. The limit keeps that overrun inside the row.
  const int groups = std::min((x2 - x1 + 7) / 8 * 3, fit);
  const int bottom = std::min({y2, screen.height(), base.height(), hover.height()});
  for (int row = std::max(y1, 0); row < bottom; ++row)
    BlendRunAlpha(base.row(row) + from, hover.row(row) + from, screen.row(row) + from, level * 8,
                  groups);
}

void Gallery::GalleryHighlightStep() {
  TGalleryView& v = View;
  if (v.CgViewerOpen) return;
  v.PulseCounter += 1;
  // Every 32nd step relights the playing track at 32 and NEXT at 16. Losing one level a step, the
  // track reaches 0 just as it is lit again, while NEXT stays dark for the second half of the
  // round.
  if (v.ViewType == 3 && v.PulseCounter % 32 == 0 && IsEntry(v.PlayingTrack)) {
    v.FadeLevels[kNext] = kFadeFull;
    v.FadeLevels[static_cast<size_t>(v.PlayingTrack)] = 2 * kFadeFull;
  }
  bool changed = false;
  auto fade = [&](int item) {
    int32_t& level = v.FadeLevels[static_cast<size_t>(item)];
    // The hovered item keeps its level, so its fade starts only once the pointer has left. Level 0
    // is tested before the subtraction, so the step from 1 to 0 is still drawn as the final blend.
    if (level == 0 || item == v.HoveredItem) return;
    level -= 1;
    const Rect r = ItemRect(item);
    BlendGalleryRect(level, r.x, r.y, r.x + r.w, r.y + r.h);
    changed = true;
  };
  for (int k = 1; k < TGalleryView::kEntries; ++k) fade(k);
  for (int item : {kNext, kPrev, kExit}) fade(item);
  for (int n = 0; n < TGalleryView::kTabs; ++n) fade(kTab + n);
  if (changed) Present();
}

// ---- Clicks ----

void Gallery::NextPage(int step) {
  // Wraps both ways: with 3 pages, 2 + 1 goes to 0 and 0 - 1 goes to 2. With a page count of 0 the
  // page stays 0 instead of -1.
  TGalleryView& v = View;
  v.CurrentPage += step;
  if (v.CurrentPage >= v.PageCount) v.CurrentPage = 0;
  if (v.CurrentPage < 0) v.CurrentPage = std::max(v.PageCount - 1, 0);
  DrawGalleryPage();
}

void Gallery::LeaveGallery(bool musicList) {
  Engine& e = engine_;
  e.script.sounds.ChangeBgm(0);
  EnableSaveLoadItems(e.run, true);
  Bitmap& screen = e.stage.ScreenImage;
  if (screen.width() != Stage::kLayerWidth || screen.height() != Stage::kLayerHeight)
    screen = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  FreeGalleryImages();
  e.run.LeaveScreen();
  if (musicList) {
    // A music list leaves saving and loading as the gallery set them.
    e.window->ShowMenuState(e.run.Menus);
    return;
  }
  e.screens.ReplayKind = 0;
  e.script.SavePermission() = 1;  // loading allowed, saving not
  e.run.UpdateMenuState();
}

void Gallery::GalleryMouseDown(MouseButton button, int, int) {
  Engine& e = engine_;
  TGalleryView& v = View;
  const int i = v.HoveredItem;
  // ShowGalleryCgs sets this flag while it loads and scrolls. A click arriving then must not start
  // a second picture or close the viewer underneath it.
  if (v.GalleryBusy) {
    e.platform.pump.PumpMessages();
    return;
  }
  if (button == MouseButton::Right) {
    if (v.CgViewerOpen) {
      v.HoveredItem = 0;
      v.CgViewerOpen = 0;
      DrawGalleryPage();
    }
    return;
  }
  if (i >= kViewButton) {
    Bitmap& screen = e.stage.ScreenImage;
    if (screen.width() != Stage::kLayerWidth || screen.height() != Stage::kLayerHeight)
      screen = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
    const std::string name = "VIEW_" + std::to_string(i - kViewButton);
    FreeGalleryImages();
    OpenGalleryView(name);
    return;
  }
  if (IsTab(i)) {
    const int target = v.PageTabs[static_cast<size_t>(i - kTab)].TargetPage;
    if (target < 0 || target >= TGalleryView::kPages) return;  // a tab for no page
    v.CurrentPage = target;
    DrawGalleryPage();
    return;
  }
  if (v.ViewType == 2 && IsEntry(i)) {
    Stage& stage = e.stage;
    // The whole plain page is copied back first, which clears the mark of the track chosen before;
    // then only the new entry is taken from WorkImage.
    stage.ScreenImage = stage.SceneImage;
    const Rect r = ItemRect(i);
    stage.ScreenImage.copyFrom(stage.WorkImage, r.x, r.y, r.x, r.y, r.w, r.h);
    Present();
    e.script.sounds.ChangeBgm(i);
    v.PlayingTrack = i;
    return;
  }
  if (v.ViewType == 3 && i >= 1) {
    if (IsEntry(i)) {
      v.PlayingTrack = i, v.LastTrack = i;
      e.script.sounds.ChangeBgm(i);
    } else if (i == kNext && v.PlayingTrack == 0) {
      v.PlayingTrack = v.LastTrack;
      e.script.sounds.ChangeBgm(v.LastTrack);
    } else if (i == kPrev) {
      v.PlayingTrack = 0;
      e.script.sounds.ChangeBgm(0);
    } else if (i == kExit) {
      LeaveGallery(true);
    }
    return;
  }
  if (v.ViewType == 1 && IsEntry(i)) {
    StartSceneReplay(i);
    return;
  }
  // This must come before the entry test below: HoveredItem still names the open entry, and that
  // branch would reset CgPosition and show the first CG again.
  if (v.CgViewerOpen) {
    if (button == MouseButton::Left) {
      (void)ShowGalleryCgs();
    } else {
      v.CgViewerOpen = 0;
      DrawGalleryPage();
    }
    return;
  }
  if (IsEntry(i)) {
    v.CgPosition = 0;
    v.CgScrollState = 0;
    if (ShowGalleryCgs()) v.CgViewerOpen = 1;
  } else if (i == kNext) {
    NextPage(1);
  } else if (i == kPrev) {
    NextPage(-1);
  } else if (i == kExit) {
    LeaveGallery(false);
  }
}

// ---- The CG viewer ----

bool Gallery::ShowGalleryCgs() {
  Engine& e = engine_;
  TGalleryView& v = View;
  const size_t p = static_cast<size_t>(v.CurrentPage);
  const std::string& list = v.EntryTexts[p][static_cast<size_t>(v.HoveredItem)];
  auto seen = [&](const std::string& name) {
    for (size_t i = 0; i < CgNames.size(); ++i)
      if (EqualNoCaseCp932(CgNames[i], name)) return e.script.TestCgSeen(static_cast<int>(i));
    return false;
  };
  // The names are looked up in the first view's list, which may know none of them: the
  // search gives up after one pass over the entry (its names and one wrap).
  std::string name;
  for (int tries = 0; tries <= 51 && name.empty(); ++tries) {
    // An empty field or position 50 ends the list and wraps to the start. With names A, B, C and
    // only B seen, the first call skips A, shows B and leaves position 2; the next skips C, wraps,
    // skips A and shows B again.
    std::string field = v.CgPosition < 50 ? GetField(list, v.CgPosition) : std::string();
    if (field.empty()) {
      v.CgPosition = 0;
    } else if (seen(field)) {
      name = field;
    } else {
      v.CgPosition += 1;
    }
  }
  if (name.empty()) return false;

  v.GalleryBusy = true;
  Stage& stage = e.stage;
  Bitmap& picture = stage.scene.BackgroundLayer;
  // The CG replaces the lit page in BackgroundLayer, so hover drawing and fading must stay off
  // until the viewer closes and the page is redrawn.
  stage.scene.LoadBackground(name);
  stage.ScreenImage.copyFrom(picture, 0, 0, 0, 0, Stage::kLayerWidth, Stage::kLayerHeight);
  if (picture.height() < kTallPicture) {
    e.PB.picture().copyFrom(picture);
    e.PB.present();
  } else {
    ShowTallCg(picture);
  }
  v.CgPosition += 1;
  v.GalleryBusy = false;
  return true;
}

// A tall picture through an 800 x 600 window: first at its bottom, then scrolled up and down
// in turn, 20 pixels a 30 ms frame.
void Gallery::ShowTallCg(const Bitmap& picture) {
  Engine& e = engine_;
  FramePacer& pacer = e.stage.framePacer;
  const int range = picture.height() - Stage::kLayerHeight;
  auto show = [&](int top) {
    e.PB.picture().copyFrom(picture, 0, 0, 0, top, Stage::kLayerWidth, Stage::kLayerHeight);
    e.PB.present();
  };
  pacer.StartFramePacer();
  int32_t& state = View.CgScrollState;
  if (state == 0) {
    show(range);
    state = 1;
    return;
  }
  const bool up = state == 1;
  // The step grows with the value WaitFrame returns, so the loop may stop short of the end. For a
  // range of 410 in steps of 20 the last d is 400, and the show after the loop lands exactly on
  // the edge.
  for (int d = 0; d < range; d += 20 * pacer.WaitFrame(30)) show(up ? range - d : d);
  show(up ? 0 : range);
  state = up ? 2 : 1;
}

// ---- Scene replay ----

void Gallery::StartSceneReplay(int entry) {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  RunState& run = e.run;
  const std::string target =
      View.EntryTexts[static_cast<size_t>(View.CurrentPage)][static_cast<size_t>(entry)];
  const TReplayReturn kept = KeepScriptState(e);
  // A scene whose script is missing is not started: the gallery stays as it is.
  if (!s.commands.LoadMainScript(target)) return;
  // Stored only once the load has succeeded, so a failed start leaves the earlier return state
  // alone.
  GalleryReplayReturn = kept;
  run.LeaveScreen();
  e.screens.ReplayKind = 1;
  // The scene starts with an empty call stack, so its returns cannot lead into the callers of the
  // script set aside; their depth is already in the kept state.
  s.interpreter.CallDepth = 0;
  s.interpreter.ScriptName = target;
  const char first = UpperAscii(target[0]);
  if (first == 'K' || first == 'V' || first == 'F') e.stage.messageWindow.BuildWindowSkin();
  run.ResetRunState();
  s.messagePage.ClearTextGrid();
  engine_.stage.messageWindow.ForgetWindow();
  s.vars.S(SysVar::SkipButton) = 0;
  s.WindowActionsAllowed() = 1;
  s.vars.S(SysVar::DayOverlayShown) = 0;
  ShowReplayItems(run, true);
  EnableSaveLoadItems(run, false);
  e.window->ShowMenuState(run.Menus);
  // The click that started the scene leaves its entry hovered; clearing it keeps a click after the
  // return from starting the scene again before the pointer moves.
  View.HoveredItem = 0;
}

void Gallery::ReturnFromGalleryReplay() {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  RunState& run = e.run;
  e.sound.StopSeLoop();
  e.screens.ReplayKind = 0;
  run.ResetRunState();
  // Needs the state stored by StartSceneReplay. It follows ResetRunState, as the start of the
  // replay also resets before the script runs.
  RestoreScriptState(e, GalleryReplayReturn);
  engine_.stage.messageWindow.ForgetWindow();
  s.NovelMode() = 0;
  s.vars.S(SysVar::DayOverlayShown) = 0;
  e.stage.scene.OverlayName.clear();
  s.vars.S(SysVar::OverlayShown) = 0;
  run.SkippingOff();
  e.sound.StopSeLoop();
  s.sounds.ChangeBgm(View.ViewMusic);
  s.WindowActionsAllowed() = 0;
  run.EnterScreen(ScreenMode::Gallery);
  // View is not cleared by a replay, so CurrentPage still names the page the scene was started
  // from.
  DrawGalleryPage();
  run.Menus.Show(MenuItem::N1, false);
  ShowReplayItems(run, false);
  EnableSaveLoadItems(run, true);
  e.window->ShowMenuState(run.Menus);
  e.stage.backgroundAnimation.StopBackgroundAnimation();
  e.stage.effects.DropManpu();
  s.interpreter.WaitCounter = 0;
  for (int n : {9, 10, 11}) s.vars.S(n) = 0;
}

}  // namespace qrl
