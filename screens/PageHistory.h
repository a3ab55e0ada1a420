#pragma once
// The page history: the last 50 message pages with the pictures and voices they had, and the
// page rewind that shows them again.
#include <array>
#include <cstdint>
#include <string>

namespace qrl {

class Engine;

constexpr int kHistoryPages = 50;

// The ring of stored pages, as parallel arrays.
struct TPageHistory {
  std::array<std::array<char, 2000>, kHistoryPages> HistoryText{};
  std::array<int32_t, kHistoryPages> HistoryOverlayLevel{};
  std::array<int32_t, kHistoryPages> HistoryNovelMode{};
  std::array<std::array<int32_t, 10>, kHistoryPages> HistorySpriteX{};
  std::array<std::array<int32_t, 10>, kHistoryPages> HistorySpriteY{};
  std::array<std::array<char, 128>, kHistoryPages> HistorySceneNames{};
  std::array<std::array<char, 256>, kHistoryPages> HistoryVoices{};
};

class PageHistory {
 public:
  explicit PageHistory(Engine& engine) : engine_(engine) {}

  // Pages pushed since the start (or as a save slot restored it).
  int32_t PageHistoryCount = 0;
  TPageHistory Pages;
  // Called by the interpreter for every kept page (screens/PageHistory.cpp).
  void PushPageHistory();
  // The slot of ring position n (PageHistoryCount, S039 or a rewind depth may make n negative).
  static int HistorySlot(int64_t n) {
    return static_cast<int>(((n % kHistoryPages) + kHistoryPages) % kHistoryPages);
  }

  // Page rewind (screens/PageRewind.cpp): how far back the shown page lies (2..50).
  int32_t RewindDepth = 0;
  void StartPageRewind();
  void StepPageRewind(int step);
  void EndPageRewind();
  // Draws one stored page as it looked, its text in the history colour.
  void ShowHistoryPage(int slot);

 private:
  Engine& engine_;
  int32_t RewindSavedNovelMode = 0;
  // The live sprite state at the start of a rewind, given back at its end.
  std::array<int32_t, 20> rewindSpritePos_{};
  std::string rewindSpriteList_;
};

}  // namespace qrl
