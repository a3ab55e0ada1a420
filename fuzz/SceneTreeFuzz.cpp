// The scene-jump tree "seltree" from arbitrary bytes: read as start-up does, then each block
// opened, the pointer moved over both columns and an entry chosen.
#include "engine/run/RunState.h"
#include "fuzz/support/FuzzGame.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  fuzz::FuzzEngine& f = fuzz::SharedEngine();
  Engine& e = f.e;
  fuzz::ReplaceScripts(f, {{"seltree", Bytes(data, data + size)}});
  SceneTree& tree = e.screens.sceneTree;
  if (tree.LoadSelTree() == 0) return 0;
  for (int32_t block : {0, 1, 2, SceneTree::kBlockCount - 1, SceneTree::kBlockCount}) {
    tree.ShowSelTree(block);
    if (e.run.SelectMode() != SelectMode::SceneTree) continue;
    for (int row = 0; row < SceneTree::kRows; ++row) {
      tree.SceneTreeMouseMove(150, 130 + 60 * row);
      tree.SceneTreeMouseMove(550, 130 + 60 * row);
    }
    tree.SelTreeClick(MouseButton::Left);
    e.run.EndSelection();
  }
  tree.FreeSelTreePictures();
  return 0;
}
