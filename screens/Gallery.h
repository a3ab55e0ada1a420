#pragma once
// The extras gallery: its views, the CG viewer and the replay of a gallery scene.
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class Gallery {
 public:
  explicit Gallery(Engine& engine) : engine_(engine) {}

  // Start-up: the CG names of the first view, the replay scenes of the second.
  void LoadGalleryCgNames(std::string_view viewName);
  void LoadGallerySceneNames(std::string_view viewName);
  // The gallery's picture names; a name's position is its bit in CgSeenBits.
  std::vector<std::string> CgNames;

  void OpenGalleryView(std::string_view name);
  void GalleryMouseMove(int x, int y);
  void GalleryMouseDown(int button, int x, int y);
  // The idle step: the highlight under the pointer.
  void GalleryHighlightStep();
  // Called by LoadScript for every script it loads: a replayable scene gets its flag.
  void NoteReplayScene(std::string_view name);
  void ReturnFromGalleryReplay();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
