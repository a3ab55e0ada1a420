#pragma once
// The scene-jump tree: the blocks of scenes the player may jump to.
#include <cstdint>

namespace qrl {

class Engine;

class SceneTree {
 public:
  explicit SceneTree(Engine& engine) : engine_(engine) {}

  // Start-up: 1 when "seltree" was found, else 0.
  int LoadSelTree();
  void ShowSelTree(int32_t block);
  void SelTreeClick(int button);
  void SceneTreeMouseMove(int x, int y);
  // The return to the title frees the tree's pictures.
  void FreeSelTreePictures();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
