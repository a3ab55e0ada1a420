#pragma once
// "save0.dat" (what the player has seen in any game, with its CRC) and "kaiso.dat" (the
// recollection playlists): merged into memory and written back whole at every sync. A file
// that is there but cannot be read is never written over in that run: its data may be what
// the player keeps, which memory does not hold.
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
  // Says once that writing failed, when it starts to fail.
  void NoteWritten(bool written);

  Engine& engine_;
  bool systemDataWriteFailed_ = false;
  // Found there but unreadable: left as they are until the program ends.
  bool systemFileKept_ = false;
  bool recollectionFileKept_ = false;
};

}  // namespace qrl
