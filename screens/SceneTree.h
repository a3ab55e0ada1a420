#pragma once
// The scene-jump tree: a two-column chooser over the scene. The left column lists the top
// entries of one block of "seltree", the right column the entries one level below the hovered
// one; a click calls the entry's script (and label) as a subroutine, so its "end" comes back
// to the line after "seltree".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/Modes.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// One block of "seltree", one entry per line.
struct TSelTreeBlock {
  std::vector<std::string> SelTreeCaptions;
  std::vector<std::string> SelTreeTargets;  // "script" or "script:label"; "" when unusable
  std::vector<int32_t> SelTreeDepths;       // 0..9
  int size() const { return static_cast<int>(SelTreeDepths.size()); }
};

class SceneTree {
 public:
  explicit SceneTree(Engine& engine) : engine_(engine) {}

  static constexpr int kBlockCount = 12;
  static constexpr int kBlockLines = 500;
  static constexpr int kMaxDepth = 9;
  static constexpr int kRows = 5;  // rows of each column

  // Start-up: 1 when "seltree" was found, else 0.
  int LoadSelTree();
  // The script command "seltree" n. A block without top entries opens nothing.
  void ShowSelTree(int32_t block);
  // The choice commit while the tree is open; the button is not used.
  void SelTreeClick(MouseButton button);
  void SceneTreeMouseMove(int x, int y);
  // The hovered entry, and the top entry its column hangs from, lit on the paint box again
  // after the screen was shown anew (the screen image keeps them unlit).
  void ShowLitEntry();
  // The return to the title frees the tree's pictures.
  void FreeSelTreePictures();

  // The blocks read at start-up; blocks the script did not reach stay empty.
  std::array<TSelTreeBlock, kBlockCount> SelTreeBlocks;

  // The open tree.
  int32_t SelTreeBlock = 0;
  std::array<int32_t, kRows> SelTreeTopLines{};
  int32_t SelTreeTopCount = 0;
  std::array<int32_t, kRows> SelTreeChildLines{};
  int32_t SelTreeChildCount = 0;
  // 0 none, 1..5 left row + 1, 6..10 right row + 6.
  int32_t SelTreeHover = 0;
  std::string SelTreeTarget;

 private:
  // The pictures of an entry: left, first right, further right; each normal then lit.
  enum Picture { kLeft, kLeftLit, kFirstRight, kFirstRightLit, kRight, kRightLit };

  void ShowLeftEntry(int row);
  void ShowRightEntry(int row);
  void ClearRightColumn();
  // The left row whose children the right column lists.
  [[nodiscard]] int ParentRow() const;
  // Both looks of one entry at (x, y): picture and caption, normal into ScreenImage and lit
  // into SceneImage.
  void DrawEntry(Picture normal, int x, int y, int textX, std::string_view caption);
  // The chosen entry blinks; false when a load replaced the game meanwhile.
  [[nodiscard]] bool BlinkEntry();
  // The script command's return: the scene again, then the call.
  void CloseTree();
  void PresentRect(const Bitmap& from, const Rect& r);

  Engine& engine_;
  std::array<Bitmap, 6> SelTreeItemPictures;
};

}  // namespace qrl
