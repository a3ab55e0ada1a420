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

// The window side of the save/load dialog (screens/qt/TForm9 implements it).
class SlotDialogHost {
 public:
  virtual ~SlotDialogHost() = default;
  // Shows the dialog modally: 1 save, 0 load.
  virtual void ShowSlotDialog(int mode) = 0;
};

// The window side of the player-name dialog (screens/qt/TForm2 implements it).
class NameDialogHost {
 public:
  virtual ~NameDialogHost() = default;
  // Shows the dialog modally until the player gives valid names.
  virtual void ShowNameDialog() = 0;
};

// The window side of the settings dialog (screens/qt/TForm11 implements it).
class SettingsDialogHost {
 public:
  virtual ~SettingsDialogHost() = default;
  virtual void ShowSettingsDialog() = 0;
};

class Screens {
 public:
  explicit Screens(Engine& engine);
  ~Screens();
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // The save/load dialog of the program's window; nullptr when headless.
  SlotDialogHost* slotDialog = nullptr;
  // The name and settings dialogs of the program's window; nullptr when headless.
  NameDialogHost* nameDialog = nullptr;
  SettingsDialogHost* settingsDialog = nullptr;

  // 0 normal play, 1 a gallery scene replays, 2 recollection playback.
  int32_t ReplayKind = 0;
  // Set by the settings screens when the font changed; ApplySettings redraws with it.
  uint8_t FontRedrawPending = 0;

  // Start-up: the definition scripts of the gallery, the scene tree, the recollection list
  // and the status screen, in that order.
  void LoadStartupDefinitions();

 private:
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
