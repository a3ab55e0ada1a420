#pragma once
// The player-name dialog's rules, apart from its window: which names are valid and how the
// "OK" of the dialog stores them.
#include <array>
#include <string>
#include <string_view>

namespace qrl {

class Engine;

// 1 to 12 bytes of CP932 double-byte characters only (at most six full-width characters).
[[nodiscard]] bool IsValidPlayerName(std::string_view cp932);

// The names in use (the script's strings 0..2) and the game's defaults, as the edit boxes show
// them.
std::array<std::string, 3> PlayerNamesInUse(const Engine& engine);
std::array<std::string, 3> DefaultPlayerNameTexts(const Engine& engine);

// The dialog's "OK" over the three edit texts (CP932). Names with an empty default are skipped.
// The first invalid name gets the name in use put back into its text and ends the call with false
// (names before it keep their new values). When all are valid, the three names are written to the
// settings store and the call returns true: the dialog may close.
[[nodiscard]] bool AcceptPlayerNames(Engine& engine, std::array<std::string, 3>& edits);

// The player-name dialog as the engine opens it.
class NameEntry {
 public:
  explicit NameEntry(Engine& engine) : engine_(engine) {}

  void ShowNameDialog();

 private:
  Engine& engine_;
};

}  // namespace qrl
