#pragma once
// Saving and loading the game in slot files, quick save, the pictures a load rebuilds, and the
// save/load dialog.
#include <string>
#include <string_view>

namespace qrl {

class Engine;

class SaveSlots {
 public:
  explicit SaveSlots(Engine& engine) : engine_(engine) {}

  // Save slot files: "save/saveNN.dat" in the game folder.
  std::string SlotPath(int slot) const;
  // Save slots 1..99 (99 the quick slot); quiet: no sound and no banner. The slot is written
  // once, whole, with `comment` (cut as WriteSlotComment cuts it) in its comment field.
  [[nodiscard]] bool SaveSlot(int slot, bool quiet, std::string_view comment = {});
  [[nodiscard]] bool LoadSlot(int slot, bool quiet);
  void QuickSave();
  // Writes `comment` (cut to 30 bytes on a character boundary) into bytes 96..127 of an
  // existing slot file; false when the slot is missing, damaged or cannot be written.
  [[nodiscard]] bool WriteSlotComment(int slot, std::string_view comment);
  void ReloadScenePictures();
  void OpenSaveLoadDialog(int save);

 private:
  Engine& engine_;
};

}  // namespace qrl
