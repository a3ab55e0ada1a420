// The recollection screen: the scene list ("sys_flashbak") and its seen marks, the record slots
// checked against the list, and the drawing of tabs, grid and slot panel.
#include "screens/Recollection.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/CanvasText.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// The scene bits hold 2000 entries; the last place is kept for ":END".
constexpr size_t kListMax = 2000;
// "k_" + a script name must fit the interpreter's 30-byte name field.
constexpr size_t kScriptNameMax = 29 - 2;

constexpr TColor kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kBlack = 0;

// Group tabs 0..4 as corners; tabs 5..7 are empty and can never be chosen.
constexpr std::array<TGalleryRect, Recollection::kGroups> kGroupTabs = {{{18, 83, 155, 142},
                                                                         {166, 83, 303, 142},
                                                                         {314, 83, 451, 142},
                                                                         {462, 83, 599, 142},
                                                                         {610, 83, 747, 142},
                                                                         {0, 0, 0, 0},
                                                                         {0, 0, 0, 0},
                                                                         {0, 0, 0, 0}}};

// The second corner is exclusive: tab 0, from 18,83 to 155,142, becomes 137 wide and 59 high.
Rect Corners(const TGalleryRect& r) {
  return Rect{r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The text in a grid cell: black one pixel down and right, then the colour.
void ShadowedText(CanvasText& canvas, Bitmap& target, std::string_view text, int x, int y,
                  TColor color, bool bold) {
  // The shadow goes first so that the coloured text covers it. Bold is the same text drawn again
  // one pixel to the right.
  canvas.DrawCanvasTextOn(target, text, x + 1, y + 1, 11, kBlack);
  canvas.DrawCanvasTextOn(target, text, x, y, 11, color);
  if (bold) canvas.DrawCanvasTextOn(target, text, x + 1, y, 11, color);
}

}  // namespace

// ---- The list ----

void Recollection::LoadRecollectionList() {
  // Rebuilds two parallel lists in which an entry's index is also its scene bit and its number in
  // the record slots. Labels, headings and ":END" get an empty script name, which marks them as no
  // scene.
  Engine& e = engine_;
  RecollectionDisplayNames.clear();
  RecollectionScriptNames.clear();
  RecollectionGroupCount = 0;
  if (e.script.LoadScript("sys_flashbak", 2)) {
    bool settings = true;
    for (uint32_t at = 0; at < e.archives.AuxScriptText.length;) {
      // Reading a line also moves `at` on; the loop has no step of its own. Upper case here lets
      // the labels built from the settings match the label lines further down.
      const std::string line = UpperCp932(e.archives.ReadAuxLine(at));
      if (line.empty()) continue;
      if (line == ":END") break;
      if (settings && StartsWith(line, ":SETTING")) {
        RecollectionGroupCount = 0;
        continue;
      }
      if (settings && line[0] != ':') {
        // Groups past the eighth have no tab: they are left out.
        if (RecollectionGroupCount >= kGroups) continue;
        const size_t g = static_cast<size_t>(RecollectionGroupCount++);
        int count = 0;
        // One settings line is one group, its fields the sub-tabs. "A,B" gives the labels ":A" and
        // ":B" and a count of 2: after B, `from` is 4, past the length 3. The colon is added
        // because DrawRecollectionGrid looks for the label as a whole list line.
        for (size_t from = 0; count < kSubTabs && from <= line.size(); ++count) {
          const size_t comma = std::min(line.find(',', from), line.size());
          SubTabLabels[g][static_cast<size_t>(count)] = ":" + line.substr(from, comma - from);
          from = comma + 1;
        }
        SubTabCounts[g] = count;
        continue;
      }
      // The first line with a colon that is not ":SETTING" ends the settings for good and is
      // itself stored below as a list entry.
      settings = false;
      // Stops adding at 1999 entries, which leaves the last place for ":END" after the loop.
      if (RecollectionDisplayNames.size() >= kListMax - 1) continue;
      if (line[0] == ':' || line[0] == '*') {
        RecollectionDisplayNames.push_back(line);
        RecollectionScriptNames.emplace_back();
        continue;
      }
      // Field 0 is the text shown, field 1 the script. With the script cleared the line still
      // appears in the grid, but a record slot can't hold it.
      std::string script = GetField(line, 1);
      // A name whose replay script "k_" + name would not fit is no scene.
      if (script.size() > kScriptNameMax) script.clear();
      RecollectionDisplayNames.push_back(GetField(line, 0));
      RecollectionScriptNames.push_back(script);
    }
    // Starts with a colon like a label, so it also ends the last sub-tab when the grid is drawn.
    RecollectionDisplayNames.push_back(":END");
    RecollectionScriptNames.emplace_back();
  }
  // Runs even when the list could not be loaded: with no entries no number is valid, and the slots
  // are emptied.
  ValidateRecollectionSlots();
}

// Slots come from "kaiso.dat": an entry that is not a scene of the list ends its slot there,
// and only the first 25 entries are ever used.
void Recollection::ValidateRecollectionSlots() {
  const auto size = static_cast<int32_t>(RecollectionScriptNames.size());
  for (auto& slot : RecollectionSlots) {
    bool ended = false;
    for (size_t i = 0; i < slot.size(); ++i) {
      const int32_t q = slot[i];
      const bool scene =
          q > 0 && q < size && !RecollectionScriptNames[static_cast<size_t>(q)].empty();
      // `ended` stays set, so a slot of 5, 0, 7 becomes 5, 0, 0 even if 7 is a scene. Used entries
      // thus lie without gaps at the front, and the slot panel can stop at the first 0.
      if (ended || i >= kSlotShown || !scene) {
        ended = true;
        slot[i] = 0;
      }
    }
  }
}

// Marks the first list entry with this script and the nearest heading above it, so the heading
// shows once one of its scenes has been seen. The empty name is refused first because it would
// match the labels and headings.
void Recollection::MarkRecollectionSeen(std::string_view upperName) {
  if (upperName.empty()) return;
  ScriptRuntime& s = engine_.script;
  for (size_t a = 0; a < RecollectionScriptNames.size(); ++a) {
    if (!EqualNoCaseCp932(RecollectionScriptNames[a], upperName)) continue;
    s.SceneSeenBits.Set(static_cast<int>(a));
    // Counts from a - 1 down to 0 without the unsigned index running below zero. A bare "*" is
    // passed over, since it has no text to show.
    for (size_t h = a; h-- > 0;) {
      const std::string& line = RecollectionDisplayNames[h];
      if (line[0] == '*' && line != "*") {
        s.SceneSeenBits.Set(static_cast<int>(h));
        break;
      }
    }
    return;
  }
}

// ---- Opening and closing ----

void Recollection::OpenRecollection() {
  Engine& e = engine_;
  e.archives.LoadPicture("ss_kaiso", RecollectionPicture);
  e.archives.LoadPicture("ss_kaiso2", RecollectionHighlightPicture);
  e.archives.LoadPicture("ss_kaiso_p", SubTabStripPicture);
  DragLabel = Bitmap(160, 16);
  SlotListCanvas = Bitmap(208, 348);
  CurrentRecordSlot = 0;
  CurrentGroup = 0;
  // Group and slot start at 0 on each opening, while the sub-tab chosen in each group is kept; a
  // negative one is raised to 0.
  for (int32_t& sub : CurrentSubTabs) sub = std::max(sub, 0);
  RecollectionReturn = KeepScriptState(e);
  e.run.EnterScreen(ScreenMode::Recollection);
  e.run.UpdateMenuState();
  RecollectionHover = 0;
  // Comes last because it draws from the pictures, the canvas and the selection set up above.
  RedrawScreen();
}

// Gives up the pictures and canvases that OpenRecollection makes anew. The scene list and the
// record slots stay loaded.
void Recollection::CloseRecollection() {
  Engine& e = engine_;
  RecollectionPicture = {};
  RecollectionHighlightPicture = {};
  SubTabStripPicture = {};
  DragLabel = {};
  SlotListCanvas = {};
  for (MenuItem item : {MenuItem::N1, MenuItem::N2, MenuItem::N19}) e.run.Menus.Show(item, false);
  e.run.LeaveScreen();
  e.run.UpdateMenuState();
}

// ---- Drawing ----

void Recollection::Present() {
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  engine_.PB.present();
}

// The tabs must come first: they repaint the whole screen from the base picture, and grid and
// panel draw over it. Nothing is visible until Present copies the result to the paint box.
void Recollection::RedrawScreen() {
  DrawRecollectionTabs();
  DrawRecollectionGrid();
  DrawRecollectionSlotPanel();
  Present();
}

void Recollection::DrawRecollectionTabs() {
  Engine& e = engine_;
  Bitmap& screen = e.stage.ScreenImage;
  if (screen.width() != Stage::kLayerWidth || screen.height() != Stage::kLayerHeight)
    screen = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  screen.fill({});
  screen.copyFrom(RecollectionPicture);
  const Rect tab = Corners(kGroupTabs[static_cast<size_t>(CurrentGroup)]);
  // Both pictures share one layout, so the lit tab is cut from the same place it is drawn to.
  screen.copyFrom(RecollectionHighlightPicture, tab.x, tab.y, tab.x, tab.y, tab.w, tab.h);
  const int count = SubTabCounts[static_cast<size_t>(CurrentGroup)];
  if (count >= 2) {
    // The strip holds the plain tabs in its left 28 columns and the lit ones in the next 28, each
    // 58 high. Sub-tab 2 is taken from row 116 and lands at y 275. A group with fewer than two
    // sub-tabs shows none.
    screen.copyFrom(SubTabStripPicture, 519, 159, 0, 0, 28, 58 * count);
    const int s = SubTab();
    screen.copyFrom(SubTabStripPicture, 519, 159 + 58 * s, 28, 58 * s, 28, 58);
  }
  e.script.AutoLevel() = 0;
  e.script.vars.S(60) = 0;
  e.run.SkippingOff();
}

void Recollection::DrawRecollectionGrid() {
  Engine& e = engine_;
  CanvasText& canvas = e.stage.canvasText;
  Bitmap& screen = e.stage.ScreenImage;
  const auto& names = RecollectionDisplayNames;
  const std::string& label =
      SubTabLabels[static_cast<size_t>(CurrentGroup)][static_cast<size_t>(SubTab())];
  // A sub-tab whose label line is missing starts at the top of the list.
  const auto found = std::find(names.begin(), names.end(), label);
  const size_t i0 = found == names.end() ? 0 : static_cast<size_t>(found - names.begin()) + 1;
  GridCellScenes.fill(0);
  int n = 0;
  // Three cells to a row: cell 4 lies at x 191, y 170.
  auto cellX = [](int cell) { return 25 + 166 * (cell % 3); };
  auto cellY = [](int cell) { return 155 + 15 * (cell / 3); };
  // The grid has 150 cells; a longer sub-tab is cut there.
  for (size_t i = i0; i < i0 + 149 && i < names.size() && n < kGridCells; ++i) {
    const std::string& line = names[i];
    // The next label ends this sub-tab.
    if (line[0] == ':') break;
    const bool seen = e.script.SceneSeenBits.Test(static_cast<int>(i));
    if (line[0] == '*') {
      // A heading starts on a fresh row: from cell 4, n moves to 6. That can carry n to the end of
      // the grid, hence the second check before drawing. An unseen heading isn't drawn but still
      // takes its row, while a bare "*" only breaks the row.
      if (n % 3 != 0) n += 3 - n % 3;
      const std::string_view text = std::string_view(line).substr(1);
      if (n < kGridCells && seen)
        ShadowedText(canvas, screen, text, cellX(n), cellY(n), kWhite, true);
      if (!text.empty()) n += 3;
      continue;
    }
    if (seen) {
      // Links the cell to its list entry. An unseen scene leaves 0 here but uses up its cell, so
      // the others keep their places as scenes are seen.
      GridCellScenes[static_cast<size_t>(n)] = static_cast<int32_t>(i);
      ShadowedText(canvas, screen, line, cellX(n), cellY(n), kWhite, false);
    } else {
      ShadowedText(canvas, screen, texts::kUnseenScene, cellX(n), cellY(n), kSilver, false);
    }
    n += 1;
  }
}

void Recollection::DrawRecollectionSlotPanel() {
  Engine& e = engine_;
  CanvasText& canvas = e.stage.canvasText;
  Bitmap& screen = e.stage.ScreenImage;
  // Wipes the canvas with the piece of background it will cover, so the previous slot's entries
  // don't show through.
  SlotListCanvas.copyFrom(RecollectionPicture, 0, 0, 568, 155, 208, 348);
  screen.copyFrom(RecollectionPicture, 72, 514, 72, 514, 440, 43);
  // Each slot button is 44 wide, so slot 3 is lit at x 204. The whole row was redrawn plain just
  // before, which puts out the old one.
  const int cell = 72 + 44 * CurrentRecordSlot;
  screen.copyFrom(RecollectionHighlightPicture, cell, 514, cell, 514, 44, 43);

  auto& name = RecollectionSlotNames[static_cast<size_t>(CurrentRecordSlot)];
  // An unnamed slot gets its default stored, not just drawn: slot 0 becomes "Record Slot 1".
  if (name[0] == '\0')
    std::snprintf(name.data(), name.size(), "Record Slot %d", CurrentRecordSlot + 1);
  screen.copyFrom(RecollectionPicture, 84, 562, 84, 562, 316, 21);
  canvas.DrawCanvasTextOn(screen, std::string_view(name.data()), 84, 564, 17, kWhite);

  const auto& slot = Slot();
  // Rows are 14 apart, and the first 0 ends the list.
  for (int r = 0; r < kSlotShown && slot[static_cast<size_t>(r)] != 0; ++r) {
    const size_t q = static_cast<size_t>(slot[static_cast<size_t>(r)]);
    if (q < RecollectionDisplayNames.size())
      canvas.DrawCanvasTextOn(SlotListCanvas, RecollectionDisplayNames[q], 0, 14 * r, 12, kWhite);
  }
  screen.copyFrom(SlotListCanvas, 568, 155);
}

}  // namespace qrl
