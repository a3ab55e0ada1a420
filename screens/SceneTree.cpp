// The scene-jump tree's entry points, empty until it is built.
#include "screens/SceneTree.h"

namespace qrl {

int SceneTree::LoadSelTree() {  // not built yet: no tree was found
  return 0;
}
void SceneTree::ShowSelTree(int32_t) {}          // not built yet
void SceneTree::SelTreeClick(int) {}             // not built yet
void SceneTree::SceneTreeMouseMove(int, int) {}  // not built yet
void SceneTree::FreeSelTreePictures() {}         // not built yet

}  // namespace qrl
