// The scene-jump tree: "seltree" read at start-up, the two columns drawn over the scene, the
// hover that lists an entry's children, and the click that calls the chosen scene.
#include "screens/SceneTree.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/GlyphText.h"
#include "stage/Glyphs.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {
namespace {

// Normal and lit looks alternate, so the lit picture of an entry sits right after its normal one;
// DrawEntry relies on that order when it adds 1 to the index.
constexpr const char* kItemPictures[6] = {"tree1a", "tree1b", "tree2a",
                                          "tree2b", "tree3a", "tree3b"};
constexpr int kBaseY = 304;
constexpr int kLevelX = 34, kLevelY = 248;
// The columns touch: 100 + 280 = 380, where the right one starts. The text values are the centres
// the captions are drawn around, not left edges.
constexpr int kLeftX = 100, kLeftWidth = 280, kLeftTextX = 230;
constexpr int kRightX = 380, kRightWidth = 330, kRightTextX = 560;
// Row r starts at 352 + 46 * r, so row 2 covers y 444 to 489. The column height of 230 is five
// such rows and has to follow the pitch, because clearing and presenting a column use it.
constexpr int kRowTop = 352, kRowPitch = 46, kTextDy = 8, kTextPitch = 12;
constexpr int kColumnHeight = 230;
// The zone where the pointer, on its way to the right column, keeps the current choice.
constexpr int kStickyLeft = 360, kStickyRight = 730, kStickyTop = 323, kStickyBottom = 612;
// Used instead of kStickyBottom while a right entry is hovered, with one row pitch added per
// child. With 3 children the zone ends at 382 + 138 = 520, 30 below the last row's end at 490.
constexpr int kStickyChildBottom = 382;
// The blink starts with the normal look and alternates, so an even count leaves the entry lit.
constexpr int kBlinks = 8, kBlinkPeriod = 80;
constexpr int kFadeStep = 8, kFadeInterval = 15;
constexpr int kNormalColour = 0, kLitColour = 2;

Rect RowRect(int x, int width, int row) {
  return {x, kRowTop + kRowPitch * row, width, kRowPitch};
}

// Leaves out the top pixel line of each row: row 0 takes y 353 to 397, row 1 starts at 399, and
// 398 belongs to neither. The right edge is exclusive, so x = 380 counts for the right column
// alone.
bool InRow(int x, int y, int left, int right, int row) {
  return left <= x && x < right && kRowTop + 1 + kRowPitch * row <= y &&
         y < kRowTop + kRowPitch * (row + 1);
}

}  // namespace

// Fills the blocks from the auxiliary script buffer, which leaves the running script's text alone.
// The blocks are emptied first, so after a failed load (result 0) ShowSelTree finds no top entries
// and returns at once.
int SceneTree::LoadSelTree() {
  SelTreeBlocks = {};
  if (!engine_.script.commands.LoadScriptBuffer("seltree", 2)) return 0;
  const Archives& archives = engine_.archives;
  const uint32_t length = archives.AuxScriptText.length;
  uint32_t position = 0;
  int block = 0;
  while (position < length && block < kBlockCount) {
    std::string line = archives.ReadAuxLine(position);
    if (line.empty()) continue;
    const std::string upper = UpperCp932(line);
    // The whole line is compared, in upper case and with its leading blanks, so an indented "END"
    // is an entry and not the end of a block.
    if (upper == "ALLEND") break;
    if (upper == "END") {
      ++block;
      continue;
    }
    // A full block goes on into the next one.
    if (SelTreeBlocks[static_cast<size_t>(block)].size() >= kBlockLines && ++block >= kBlockCount)
      break;
    // One leading blank is one level. Blanks beyond kMaxDepth are not counted and stay at the
    // front of the entry.
    size_t depth = 0;
    while (depth < kMaxDepth && depth < line.size() && line[depth] == ' ') ++depth;
    const std::string_view entry = std::string_view(line).substr(depth);
    // The target is "script" or "script:label"; only the part before the colon is measured. An
    // entry whose target is cleared keeps its caption and its place in the tree, but a click on it
    // does nothing.
    std::string target = GetCommaField(entry, 2);
    // The script's name must fit the 30-byte name fields of the call stack and the saves.
    if (std::min(target.find(':'), target.size()) > FixedStr<30>::kCapacity) target.clear();
    // The three lists grow together, so one line index is valid in all of them.
    TSelTreeBlock& b = SelTreeBlocks[static_cast<size_t>(block)];
    b.SelTreeCaptions.push_back(GetField(entry, 0));
    b.SelTreeTargets.push_back(std::move(target));
    b.SelTreeDepths.push_back(static_cast<int32_t>(depth));
  }
  return 1;
}

// Paints the entry twice at the same place: the normal look into ScreenImage and the lit look into
// SceneImage. Hovering and blinking then only copy rectangles from one image or the other, so both
// must hold the same layout while the tree is open.
void SceneTree::DrawEntry(Picture normal, int x, int y, int textX, std::string_view caption) {
  Stage& stage = engine_.stage;
  const Bitmap& lit = SelTreeItemPictures[static_cast<size_t>(normal) + 1];
  DrawSpriteLowerMask(stage.ScreenImage, x, y, SelTreeItemPictures[static_cast<size_t>(normal)]);
  DrawTextCenteredPitch(engine_, caption, textX, y + kTextDy, kNormalColour, stage.ScreenImage,
                        kTextPitch);
  DrawSpriteLowerMask(stage.SceneImage, x, y, lit);
  DrawTextCenteredPitch(engine_, caption, textX, y + kTextDy, kLitColour, stage.SceneImage,
                        kTextPitch);
}

// Copies a rectangle to the same place in the window's picture. It does not present it; that is
// left to the caller, which can combine several copies into one update.
void SceneTree::PresentRect(const Bitmap& from, const Rect& r) {
  engine_.PB.picture().copyFrom(from, r.x, r.y, r.x, r.y, r.w, r.h);
}

void SceneTree::ShowSelTree(int32_t n) {
  Stage& stage = engine_.stage;
  // A block out of range, not reached by the data or without top entries would open a tree
  // with nothing to click: the script goes on instead.
  if (n < 0 || n >= kBlockCount) return;
  const TSelTreeBlock& block = SelTreeBlocks[static_cast<size_t>(n)];
  if (std::find(block.SelTreeDepths.begin(), block.SelTreeDepths.end(), 0) ==
      block.SelTreeDepths.end())
    return;

  // The scene without the tree is kept here for CloseTree, so this copy has to come before the
  // tree is drawn into SceneImage.
  stage.PreviousScreen.copyFrom(stage.SceneImage);
  {
    Bitmap base, level;
    engine_.archives.LoadPicture("tree_base", base);
    engine_.archives.LoadPicture("treelv" + std::to_string(n + 1), level);
    stage.scene.BackgroundLayer.copyFrom(stage.SceneImage);
    stage.SceneImage.copyFrom(base, 0, kBaseY);
    stage.SceneImage.copyFrom(level, kLevelX, kLevelY);
  }
  for (size_t i = 0; i < SelTreeItemPictures.size(); ++i)
    engine_.archives.LoadPicture(kItemPictures[i], SelTreeItemPictures[i]);

  SelTreeBlock = n;
  SelTreeTarget.clear();
  SelTreeTopLines = {};
  SelTreeChildLines = {};
  SelTreeChildCount = 0;
  // Both looks start from the same empty tree; from here on they differ only where DrawEntry
  // paints.
  stage.ScreenImage.copyFrom(stage.SceneImage);
  int rows = 0;
  for (int line = 0; line < block.size() && rows < kRows; ++line) {
    if (block.SelTreeDepths[static_cast<size_t>(line)] != 0) continue;
    SelTreeTopLines[static_cast<size_t>(rows)] = line;
    DrawEntry(kLeft, kLeftX, kRowTop + kRowPitch * rows, kLeftTextX,
              block.SelTreeCaptions[static_cast<size_t>(line)]);
    ++rows;
  }
  SelTreeTopCount = rows;

  // Taken after the left column is drawn and before any child is, so this layer holds the empty
  // right column that ClearRightColumn copies back.
  stage.scene.BackgroundLayer.copyFrom(stage.ScreenImage);
  engine_.PB.picture().copyFrom(stage.ScreenImage);
  engine_.PB.present();
  engine_.run.BeginSelection(SelectMode::SceneTree);
  engine_.run.inputLock.Unlock();
  SelTreeHover = 0;
}

// The right column back to empty in both looks.
void SceneTree::ClearRightColumn() {
  Stage& stage = engine_.stage;
  const Bitmap& background = stage.scene.BackgroundLayer;
  for (Bitmap* look : {&stage.SceneImage, &stage.ScreenImage})
    look->copyFrom(background, kRightX, kRowTop, kRightX, kRowTop, kRightWidth, kColumnHeight);
}

// Lights one top entry, makes its target the current one and lists its children. The old children
// are wiped from both images first, since a shorter list would leave some of them standing.
void SceneTree::ShowLeftEntry(int row) {
  Stage& stage = engine_.stage;
  const TSelTreeBlock& block = SelTreeBlocks[static_cast<size_t>(SelTreeBlock)];
  ClearRightColumn();
  // Presenting the whole column in its normal look puts out the row lit before; the new row is
  // then copied over it.
  PresentRect(stage.ScreenImage, {kLeftX, kRowTop, kLeftWidth, kColumnHeight});
  PresentRect(stage.SceneImage, RowRect(kLeftX, kLeftWidth, row));

  const int top = SelTreeTopLines[static_cast<size_t>(row)];
  SelTreeTarget = block.SelTreeTargets[static_cast<size_t>(top)];
  // The children: the following lines at the depth of the next line, until a shallower one.
  int count = 0;
  if (top + 1 < block.size()) {
    const int32_t depth = block.SelTreeDepths[static_cast<size_t>(top) + 1];
    for (int line = top + 1; line < block.size() && count < kRows; ++line) {
      const int32_t d = block.SelTreeDepths[static_cast<size_t>(line)];
      if (d < depth) break;
      if (d > depth) continue;
      SelTreeChildLines[static_cast<size_t>(count)] = line;
      DrawEntry(count == 0 ? kFirstRight : kRight, kRightX, kRowTop + kRowPitch * count,
                kRightTextX, block.SelTreeCaptions[static_cast<size_t>(line)]);
      ++count;
    }
  }
  SelTreeChildCount = count;
  PresentRect(stage.ScreenImage, {kRightX, kRowTop, kRightWidth, kColumnHeight});
}

// The left column is not touched, so the parent stays lit beside its child. Only the target moves
// on to the child's.
void SceneTree::ShowRightEntry(int row) {
  Stage& stage = engine_.stage;
  PresentRect(stage.ScreenImage, {kRightX, kRowTop, kRightWidth, kColumnHeight});
  PresentRect(stage.SceneImage, RowRect(kRightX, kRightWidth, row));
  const int line = SelTreeChildLines[static_cast<size_t>(row)];
  SelTreeTarget =
      SelTreeBlocks[static_cast<size_t>(SelTreeBlock)].SelTreeTargets[static_cast<size_t>(line)];
}

// Turns the pointer into a hover number: 0 for nothing, 1 and up for the left rows, 6 and up for
// the right rows. Nothing is redrawn while that number stays the same.
void SceneTree::SceneTreeMouseMove(int x, int y) {
  Stage& stage = engine_.stage;
  int h = 0;
  for (int r = 0; r < SelTreeTopCount && h == 0; ++r)
    if (InRow(x, y, kLeftX, kRightX, r)) h = r + 1;
  for (int r = 0; r < SelTreeChildCount && h == 0; ++r)
    if (InRow(x, y, kRightX, kRightX + kRightWidth, r)) h = r + 6;
  // Keeps the hover when the pointer is between rows or just beside the right column; otherwise
  // crossing a gap would close the list being aimed at.
  if (h == 0 && kStickyLeft <= x && x < kStickyRight && kStickyTop <= y) {
    const bool fromLeft = SelTreeHover >= 1 && SelTreeHover <= kRows;
    const int bottom =
        fromLeft ? kStickyBottom : kStickyChildBottom + kRowPitch * SelTreeChildCount;
    if (y < bottom) h = SelTreeHover;
  }
  if (h == SelTreeHover) return;

  if (h >= 1 && h <= kRows) {
    ShowLeftEntry(h - 1);
  } else if (h > kRows) {
    if (SelTreeHover != 0 && h - 6 < SelTreeChildCount) ShowRightEntry(h - 6);
  } else {
    // Leaving the entries also clears the target, so a click does nothing, and the child count, so
    // the emptied right column can no longer be hit.
    ClearRightColumn();
    engine_.PB.picture().copyFrom(stage.ScreenImage);
    SelTreeTarget.clear();
    SelTreeChildCount = 0;
  }
  engine_.PB.present();
  SelTreeHover = h;
}

int SceneTree::ParentRow() const {
  int row = 0;
  for (int r = 0; r < SelTreeTopCount; ++r)
    if (SelTreeTopLines[static_cast<size_t>(r)] < SelTreeChildLines[0]) row = r;
  return row;
}

// Copies the lit rows into the window's picture again, without changing the hover or the target. A
// hovered child needs its parent's row as well, as both are lit then.
void SceneTree::ShowLitEntry() {
  const RunState& run = engine_.run;
  if (run.SelectMode() != SelectMode::SceneTree || run.SystemScreenUp() ||
      run.ScreenMode() != ScreenMode::Story)
    return;
  const Bitmap& lit = engine_.stage.SceneImage;
  if (SelTreeHover >= 1 && SelTreeHover <= kRows) {
    PresentRect(lit, RowRect(kLeftX, kLeftWidth, SelTreeHover - 1));
  } else if (SelTreeHover > kRows && SelTreeHover - 6 < SelTreeChildCount) {
    PresentRect(lit, RowRect(kLeftX, kLeftWidth, ParentRow()));
    PresentRect(lit, RowRect(kRightX, kRightWidth, SelTreeHover - 6));
  }
}

// Returns false when another game was loaded meanwhile; the loop stops at once in that case. It
// needs a hovered entry, which a non-empty target guarantees. Hover 8 gives k = 7, the third row
// of the right column.
bool SceneTree::BlinkEntry() {
  Stage& stage = engine_.stage;
  const int k = SelTreeHover - 1;
  const bool left = k < kRows;
  const Rect r = RowRect(left ? kLeftX : kRightX, left ? kLeftWidth : kRightWidth, k % kRows);
  const RunState::GameWatch game(engine_.run);
  const InputLock::Scope locked(engine_.run.inputLock);
  stage.framePacer.StartFramePacer();
  for (int i = 0; i < kBlinks && !game.Replaced(); ++i) {
    PresentRect(i % 2 == 0 ? stage.ScreenImage : stage.SceneImage, r);
    engine_.PB.present();
    stage.framePacer.WaitFrame(kBlinkPeriod);
  }
  return !game.Replaced();
}

// Swaps ScreenImage and PreviousScreen with SceneImage as scratch space, so the fade finds the
// tree in PreviousScreen and the scene in ScreenImage. SceneImage loses the lit look on the way
// and ends as a copy of the scene.
void SceneTree::CloseTree() {
  Stage& stage = engine_.stage;
  stage.SceneImage.copyFrom(stage.ScreenImage);
  stage.ScreenImage.copyFrom(stage.PreviousScreen);
  stage.PreviousScreen.copyFrom(stage.SceneImage);
  stage.transitions.CrossFade(kFadeStep, kFadeInterval);
  stage.SceneImage.copyFrom(stage.ScreenImage);
}

void SceneTree::SelTreeClick(MouseButton) {
  if (SelTreeTarget.empty()) return;
  Interpreter& in = engine_.script.interpreter;
  // "abc:start" gives script "abc" and label "start". Without a colon the whole target is the
  // script and no label is looked for.
  const size_t colon = SelTreeTarget.find(':');
  const std::string script = SelTreeTarget.substr(0, colon);
  const std::string label = colon == std::string::npos ? "" : SelTreeTarget.substr(colon + 1);

  // The call is made only when it can complete: room on the call stack, a name that fits and a
  // script that loads. Otherwise the tree stays open and the running script keeps its place.
  in.CallDepth = std::clamp(in.CallDepth, 0, Interpreter::kCallStackSize);
  if (in.CallDepth >= Interpreter::kCallStackSize || script.empty() ||
      script.size() > in.ScriptName.kCapacity)
    return;
  // The position and the caller's name are taken before the load, which replaces the script text
  // they describe.
  const auto returnPosition = static_cast<int32_t>(engine_.archives.ScriptText.position);
  const std::string caller = in.ScriptName.str();
  if (!engine_.script.commands.LoadMainScript(script)) return;

  // A game loaded during the blink is left as it was loaded.
  if (!BlinkEntry()) return;
  CloseTree();
  // The return entry goes into the slot at the old depth, and the depth is raised afterwards. The
  // caller's name was copied earlier because ScriptName is overwritten here.
  in.CallStackReturns[static_cast<size_t>(in.CallDepth)] = returnPosition;
  in.CallStackNames[static_cast<size_t>(in.CallDepth)] = caller;
  in.ScriptName = script;
  engine_.run.ResetRunState();
  ++in.CallDepth;
  if (!label.empty()) in.GotoLabel(label);
  SelectTextColor(engine_, 0);
  engine_.run.EndSelection();
}

// Drops the six entry pictures and ends the selection. ShowSelTree loads them anew each time it
// opens a tree.
void SceneTree::FreeSelTreePictures() {
  for (Bitmap& picture : SelTreeItemPictures) picture = Bitmap();
  engine_.run.EndSelection();
}

}  // namespace qrl
