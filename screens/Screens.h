#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery... Each
// screen is a component in its own header; a file includes the components it uses.
#include <cstdint>
#include <memory>

namespace qrl {

class Engine;
class Backlog;
class PageHistory;
class WindowErase;
class PanicScreen;
class SaveSlots;
class SystemData;
class NameEntry;
class ConfigScreen;
class StaffRoll;
class SequenceRoll;
class Gallery;
class Recollection;
class SceneTree;
class MapControl;

class Screens {
 public:
  explicit Screens(Engine& engine);
  ~Screens();
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // 0 normal play, 1 a gallery scene replays, 2 recollection playback.
  int32_t ReplayKind = 0;
  // Set by the settings screens when the font changed; ApplySettings redraws with it.
  bool FontRedrawPending = false;

  // Start-up: the definition scripts of the gallery, the scene tree, the recollection list
  // and the status screen, in that order.
  void LoadStartupDefinitions();

  // A load or a return to the title replaces the game: whatever runs for the old one (a roll,
  // the background animation, a symbol, an effect or a wait inside a command, the script's
  // pass, a sleep, a timed text wait or a voice wait, a video) ends, and the new game's screen is
  // left as its caller draws it.
  void EndWhatRuns();

 private:
  Engine& engine_;
  std::unique_ptr<Backlog> backlog_;
  std::unique_ptr<PageHistory> pageHistory_;
  std::unique_ptr<WindowErase> windowErase_;
  std::unique_ptr<PanicScreen> panicScreen_;
  std::unique_ptr<SaveSlots> saveSlots_;
  std::unique_ptr<SystemData> systemData_;
  std::unique_ptr<NameEntry> nameEntry_;
  std::unique_ptr<ConfigScreen> configScreen_;
  std::unique_ptr<StaffRoll> staffRoll_;
  std::unique_ptr<SequenceRoll> sequenceRoll_;
  std::unique_ptr<Gallery> gallery_;
  std::unique_ptr<Recollection> recollection_;
  std::unique_ptr<SceneTree> sceneTree_;
  std::unique_ptr<MapControl> mapControl_;

 public:
  Backlog& backlog;
  PageHistory& pageHistory;
  WindowErase& windowErase;
  PanicScreen& panicScreen;
  SaveSlots& saveSlots;
  SystemData& systemData;
  NameEntry& nameEntry;
  ConfigScreen& configScreen;
  StaffRoll& staffRoll;
  SequenceRoll& sequenceRoll;
  Gallery& gallery;
  Recollection& recollection;
  SceneTree& sceneTree;
  MapControl& mapControl;
};

}  // namespace qrl
