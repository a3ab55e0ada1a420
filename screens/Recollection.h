#pragma once
// Recollection: the player's playlists of seen scenes, and their playback.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class Recollection {
 public:
  explicit Recollection(Engine& engine) : engine_(engine) {}

  // Start-up: the list of scenes.
  void LoadRecollectionList();
  // The list's script names; an entry's index is its bit in SceneSeenBits.
  std::vector<std::string> RecollectionScriptNames;
  // The playlists ("kaiso.dat"): 10 record slots of 50 entries, 10 names.
  std::array<std::array<int32_t, 50>, 10> RecollectionSlots{};
  std::array<std::array<char, 64>, 10> RecollectionSlotNames{};

  void OpenRecollection();
  void RecollectionMouseMove(int x, int y);
  void RecollectionMouseDown(int button, int x, int y);
  void RecollectionDrop(int x, int y);
  // The tick step: the double-click timer of the list.
  void TickRecollectionDoubleClick();
  // Called by LoadScript for every script it loads: the list marks the scripts it names as seen.
  void MarkRecollectionSeen(std::string_view upperName);
  void PlayNextRecollectionScene(int step);
  void EndRecollectionPlayback();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
