// The recollection screen's input: hover, tabs and sub-tabs, the buttons, dragging scenes into
// a record slot and out of it, the double-click window and the naming of a slot.
#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/run/RunState.h"
#include "engine/script/FixedStr.h"
#include "screens/Recollection.h"
#include "stage/CanvasText.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Turns mouse moves into the hover code RecollectionHover and presses into actions on the screen
// and the current record slot. A press takes tabs and grid cells from its coordinates, but slot
// rows, buttons and slot cells from the hover code, so a move has to come before it. Pressing a
// scene starts a drag, whose label follows the moves until RecollectionDrop edits the slot, tidies
// it and redraws the panel. StartDrag also opens the double-click window, in which a second left
// press plays the hovered scene instead of dragging it.
constexpr TColor kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0, kWhite = 0xFFFFFF;
constexpr int kRowHeight = 14;

// The code is the value put into RecollectionHover; r serves both as the hit area and as the area
// copied from the highlight picture.
struct Button {
  int code;
  Rect r;
};
// Buttons 304..306 lie off the screen and can never be pointed at; they are left out.
constexpr Button kButtons[] = {{301, {561, 547, 110, 42}},
                               {302, {674, 547, 110, 42}},
                               {303, {674, 504, 103, 30}},
                               {307, {418, 559, 102, 28}}};

constexpr std::array<Rect, 5> kGroupTabs = {{{18, 83, 137, 59},
                                             {166, 83, 137, 59},
                                             {314, 83, 137, 59},
                                             {462, 83, 137, 59},
                                             {610, 83, 137, 59}}};

// Left and top edges belong to the rectangle, right and bottom edges do not, so two that touch
// never claim the same pixel.
bool In(const Rect& r, int x, int y) {
  return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
}
// 498 by 345 pixels, or 3 columns of 166 and 23 rows of 15, so GridCell gives 0..68 here.
bool InGridHover(int x, int y) {
  return 25 <= x && x < 523 && 155 <= y && y < 500;
}
// Reaches lower than the hover area: 28 rows, cells 0..83, still within GridCellScenes.
bool InGridPress(int x, int y) {
  return 25 <= x && x < 523 && 155 <= y && y < 575;
}
// 350 pixels high, which is exactly kSlotShown rows of 14.
bool InSlotList(int x, int y) {
  return 568 <= x && x < 768 && 155 <= y && y < 505;
}
// 440 pixels wide, ten cells of 44, one for each record slot.
bool InSlotBar(int x, int y) {
  return 72 <= x && x < 512 && 514 <= y && y < 557;
}
// Expects a point inside the grid. For (200, 190) the column is 175 / 166 = 1 and the row 35 / 15
// = 2, giving cell 7, whose corner CellX and CellY put at (191, 185).
int GridCell(int x, int y) {
  return (x - 25) / 166 + 3 * ((y - 155) / 15);
}
int CellX(int cell) {
  return 25 + 166 * (cell % 3);
}
int CellY(int cell) {
  return 155 + 15 * (cell / 3);
}

using SlotEntries = std::array<int32_t, Recollection::kSlotEntries>;

// Puts s at row r: a taken row pushes the rest down (the 25th is lost); a free one takes s
// after the last entry above it.
void InsertEntry(SlotEntries& e, int r, int32_t s) {
  const int last = Recollection::kSlotShown - 1;
  if (e[static_cast<size_t>(r)] != 0) {
    // Runs from the end upwards so that each entry is copied before it is overwritten.
    for (int j = last; j > r; --j) e[static_cast<size_t>(j)] = e[static_cast<size_t>(j - 1)];
    e[static_cast<size_t>(r)] = s;
    return;
  }
  // Searching upwards keeps the list free of gaps: with rows 0..2 taken, a drop on row 10 stops at
  // k = 2 and fills row 3. In an empty list k ends at -1, so s goes to row 0.
  int k = r;
  while (k >= 0 && e[static_cast<size_t>(k)] == 0) --k;
  e[static_cast<size_t>(k + 1)] = s;
}

// Closes the gap by moving the later rows up and frees row 24. The removed scene is returned so
// that a drop can put it in again elsewhere.
int32_t RemoveEntry(SlotEntries& e, int q) {
  const int last = Recollection::kSlotShown - 1;
  const int32_t s = e[static_cast<size_t>(q)];
  for (int j = q; j < last; ++j) e[static_cast<size_t>(j)] = e[static_cast<size_t>(j + 1)];
  e[static_cast<size_t>(last)] = 0;
  return s;
}

}  // namespace

int32_t Recollection::HoveredScene() const {
  const int h = RecollectionHover;
  if (h >= 1 && h <= kGridCells) return GridCellScenes[static_cast<size_t>(h - 1)];
  if (h >= 200 && h < 200 + kSlotShown)
    return RecollectionSlots[static_cast<size_t>(CurrentRecordSlot)][static_cast<size_t>(h - 200)];
  return 0;
}

void Recollection::ShowArea(const Bitmap& from, Rect r) {
  engine_.PB.picture().copyFrom(from, r.x, r.y, r.x, r.y, r.w, r.h);
  engine_.PB.present();
}

// The whole picture is put back first, which removes the highlight or coloured text of the place
// left before. The early return spares a repaint for every move within the same button.
void Recollection::HoverButton(int code, Rect r) {
  if (RecollectionHover == code) return;
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  ShowArea(RecollectionHighlightPicture, r);
  RecollectionHover = code;
}

void Recollection::RecollectionMouseMove(int x, int y) {
  Engine& e = engine_;
  Bitmap& pb = e.PB.picture();
  CanvasText& canvas = e.stage.canvasText;
  if (SlideshowState != 0) return;
  // During a drag the hover code is left as it was at the press; the label alone moves.
  if (DragSource != 0) {
    DrawDragLabel(x - DragOffsetX, y - DragOffsetY, DragLastY - DragOffsetY,
                  DragLastX - DragOffsetX);
    DragLastX = x, DragLastY = y;
    return;
  }
  if (InGridHover(x, y)) {
    const int n = GridCell(x, y);
    const int32_t scene = GridCellScenes[static_cast<size_t>(n)];
    if (n + 1 != RecollectionHover && scene != 0) {
      pb.copyFrom(e.stage.ScreenImage);
      canvas.DrawCanvasTextOn(pb, RecollectionDisplayNames[static_cast<size_t>(scene)], CellX(n),
                              CellY(n), 11, kGreen);
      e.PB.present();
      RecollectionHover = n + 1;
    }
    return;
  }
  const int row = InSlotList(x, y) ? (y - 155) / kRowHeight : -1;
  // Rows without an entry do not count as hovered and fall through to the clearing at the end.
  if (row >= 0 && row < kSlotShown && Slot()[static_cast<size_t>(row)] != 0) {
    if (RecollectionHover != 200 + row) {
      pb.copyFrom(SlotListCanvas, 568, 155);
      // The entry indexes the names without a check here, relying on slots that hold valid list
      // indexes.
      const size_t q = static_cast<size_t>(Slot()[static_cast<size_t>(row)]);
      canvas.DrawCanvasTextOn(pb, RecollectionDisplayNames[q], 568, 155 + kRowHeight * row, 12,
                              kBlue);
      e.PB.present();
      RecollectionHover = 200 + row;
    }
    return;
  }
  for (const Button& b : kButtons) {
    if (In(b.r, x, y)) return HoverButton(b.code, b.r);
  }
  if (InSlotBar(x, y)) {
    const int d = (x - 72) / 44;
    // The current slot's own cell gets no highlight. For x = 205, d is 133 / 44 = 3 and the code
    // 403.
    if (d != CurrentRecordSlot) return HoverButton(400 + d, Rect{72 + 44 * d, 514, 44, 43});
  }
  if (RecollectionHover != 0) {
    pb.copyFrom(e.stage.ScreenImage);
    e.PB.present();
    RecollectionHover = 0;
  }
}

// The offsets hold where inside the label the pointer took it, so that pointer minus offset is the
// label's corner in later moves. The label must be built before it is drawn, since drawing takes
// its size from it.
void Recollection::StartDrag(int source, std::string_view name, int originX, int originY, int x,
                             int y) {
  DragSource = source;
  BuildDragLabel(name);
  DragLastX = x, DragLastY = y;
  DragOffsetX = x - originX, DragOffsetY = y - originY;
  DrawDragLabel(originX, originY, 0, 0);
  DoubleClickTicks = 5;
}

void Recollection::RecollectionMouseDown(MouseButton button, int x, int y) {
  // The slideshow loop is still running when this press arrives through its message pump, so the
  // press can just leave a request that the loop reads.
  if (SlideshowState != 0) {
    SlideshowState = 2;
    return;
  }
  for (int g = 0; g < std::min<int>(RecollectionGroupCount, kGroupTabs.size()); ++g) {
    if (g != CurrentGroup && In(kGroupTabs[static_cast<size_t>(g)], x, y)) {
      CurrentGroup = g;
      RedrawScreen();
      return;
    }
  }
  const int count = SubTabCounts[static_cast<size_t>(CurrentGroup)];
  // Sub-tabs answer when the group has at least two, each 58 pixels high: y = 280 gives 121 / 58 =
  // 2. The choice is kept for each group separately.
  if (count >= 2 && 519 <= x && x < 547 && 159 <= y && y < 159 + 58 * count) {
    CurrentSubTabs[static_cast<size_t>(CurrentGroup)] = (y - 159) / 58;
    RedrawScreen();
    return;
  }
  const int32_t scene = HoveredScene();
  // Has to come before the drag code, or the second press would start another drag and reopen the
  // window.
  if (button == MouseButton::Left && DoubleClickTicks > 0 && scene != 0) {
    PlayRecollectionScene(scene);
    return;
  }
  if (button == MouseButton::Right) {
    if (scene != 0) PlayRecollectionSlideshow(RecollectionScriptNames[static_cast<size_t>(scene)]);
    RecollectionHover = 0;
    return;
  }
  if (InGridPress(x, y)) {
    const int n = GridCell(x, y);
    const int32_t s = GridCellScenes[static_cast<size_t>(n)];
    if (s != 0)
      StartDrag(n + 1, RecollectionDisplayNames[static_cast<size_t>(s)], CellX(n), CellY(n), x, y);
  }
  // A press on a grid cell leaves a code of 1..150 here, which matches none of these branches.
  const int h = RecollectionHover;
  if (h >= 200 && h < 200 + kSlotShown && scene != 0) {
    StartDrag(h, RecollectionDisplayNames[static_cast<size_t>(scene)], 568,
              155 + kRowHeight * (h - 200), x, y);
  } else if (h >= 400 && h < 400 + kSlots) {
    CurrentRecordSlot = h - 400;
    DrawRecollectionSlotPanel();
    Present();
  } else if (h >= 300 && h <= 307) {
    for (const Button& b : kButtons)
      if (b.code == h) ShowArea(RecollectionHighlightPicture, b.r);
    if (h == 301) {
      CloseRecollection();
    } else if (h == 302) {
      PlayRecordSlot();
    } else if (h == 303) {
      Slot().fill(0);
      DrawRecollectionSlotPanel();
      Present();
      RecollectionHover = 0;
    } else if (h == 307) {
      NameSlot();
      RecollectionHover = 0;
    }
  }
}

void Recollection::RecollectionDrop(int x, int y) {
  if (DragSource == 0) return;
  RecollectionHover = 0;
  // The drop is judged by a point 50 right and 10 below the label's corner, not by the pointer.
  // Taken at offset (30, 5) and released at (600, 200), it counts as (620, 205), which is row 50 /
  // 14 = 3.
  const int dropX = x - DragOffsetX + 50, dropY = y - DragOffsetY + 10;
  SlotEntries& e = Slot();
  const bool fromSlot = DragSource >= 200;
  if (InSlotList(dropX, dropY)) {
    int r = std::min((dropY - 155) / kRowHeight, kSlotShown - 1);
    int32_t s = 0;
    if (fromSlot) {
      const int q = DragSource - 200;
      s = RemoveEntry(e, q);
      // Removing row q moved the rows below it up by one. Dragging row 2 onto row 6 therefore
      // inserts at 5, just above the entry that was pointed at.
      if (r > q) r -= 1;
    } else {
      s = GridCellScenes[static_cast<size_t>(DragSource - 1)];
    }
    // A slot entry dropped outside the list is removed, while a grid scene dropped there changes
    // nothing.
    if (s != 0) InsertEntry(e, r, s);
  } else if (fromSlot) {
    RemoveEntry(e, DragSource - 200);
  }
  // Everything from the first 0 on is cleared, entries 25..49 included, because playback takes the
  // first 0 as the end.
  const auto firstFree = std::find(e.begin(), e.begin() + kSlotShown, 0);
  std::fill(firstFree, e.end(), 0);
  DragSource = 0;
  DrawRecollectionSlotPanel();
  Present();
}

void Recollection::TickRecollectionDoubleClick() {
  if (DoubleClickTicks > 0) DoubleClickTicks -= 1;
}

void Recollection::BuildDragLabel(std::string_view text) {
  CanvasText& canvas = engine_.stage.canvasText;
  DragLabel = Bitmap(160, 16);
  DragLabel.fill(Bgr{128, 128, 128});
  // Two black copies one pixel lower and further right make the shadow; doubling each colour
  // sideways thickens the letters.
  canvas.DrawCanvasTextOn(DragLabel, text, 1, 1, 12, kBlack);
  canvas.DrawCanvasTextOn(DragLabel, text, 2, 1, 12, kBlack);
  canvas.DrawCanvasTextOn(DragLabel, text, 0, 0, 12, kWhite);
  canvas.DrawCanvasTextOn(DragLabel, text, 1, 0, 12, kWhite);
}

// The label's old place is put back from ScreenImage and the label drawn at its new place, in
// one present, so it never flickers.
void Recollection::DrawDragLabel(int x, int y, int oldY, int oldX) {
  // The old position comes as oldY before oldX, the reverse of x and y; a swap would still
  // compile.
  Engine& e = engine_;
  Bitmap& pb = e.PB.picture();
  const int w = DragLabel.width(), h = DragLabel.height();
  // Restoring must come before drawing, as the two places usually overlap and the new label would
  // lose a part.
  pb.copyFrom(e.stage.ScreenImage, oldX, oldY, oldX, oldY, w, h);
  pb.copyFrom(DragLabel, x, y);
  e.PB.present();
}

void Recollection::NameSlot() {
  Engine& e = engine_;
  auto& field = RecollectionSlotNames[static_cast<size_t>(CurrentRecordSlot)];
  const std::string named = e.window->EditSlotName(std::string_view(field.data()));
  // The name keeps at most 24 bytes, cut before a character it would split.
  const std::string_view kept(named.data(), Cp932Prefix(named, kSlotNameBytes));
  // Clearing the whole field first ends the name with a NUL, since 24 bytes at most go into 64.
  field.fill('\0');
  std::copy(kept.begin(), kept.end(), field.begin());
  DrawRecollectionSlotPanel();
  Present();
}

}  // namespace qrl
