#pragma once
// "save0.dat" (what the player has seen in any game, with its CRC) and "kaiso.dat" (the
// recollection playlists): merged into memory and written back whole at every sync.
namespace qrl {

class Engine;

class SystemData {
 public:
  explicit SystemData(Engine& engine) : engine_(engine) {}

  // Merges the system data from its file and writes both files back.
  void SyncSystemData(int mode);
  // Start-up: the recollection playlists, the file made when missing.
  void LoadRecollectionFile();
  // The block of bytes the save slots carry.
  void ClearSaveBlock();

 private:
  Engine& engine_;
  bool systemDataWriteFailed_ = false;
};

}  // namespace qrl
