#pragma once
// The developer aids: the switch that turns them on, the developer ini file, the watch list,
// the developer script folder, the script editor and its picture finder, and the handlers of
// the main window's developer controls. Everything here is off in a shipped game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/PictureFinder.h"
#include "devtools/ScriptEditor.h"
#include "devtools/ScriptSources.h"
#include "devtools/WatchList.h"
#include "platform/SettingsStore.h"

namespace qrl {

class Engine;

// The developer ini file: sections of values, kept apart from the player's settings.
class DebugIni {
 public:
  explicit DebugIni(std::string path) : store_(std::move(path)) {}
  const std::string& path() const { return store_.path(); }

  [[nodiscard]] std::optional<std::string> Read(std::string_view section,
                                                std::string_view name) const {
    return store_.readString(section, "", name);
  }
  int ReadInt(std::string_view section, std::string_view name, int fallback) const {
    return store_.readInt(section, "", name, fallback);
  }
  void Write(std::string_view section, std::string_view name, std::string_view value) {
    (void)store_.writeString(section, "", name, value);
  }
  void WriteInt(std::string_view section, std::string_view name, int value) {
    (void)store_.writeInt(section, "", name, value);
  }
  void Erase(std::string_view section, std::string_view name) {
    (void)store_.eraseValue(section, "", name);
  }
  void RemoveStaleTemps() const { (void)store_.RemoveStaleTemps(); }

 private:
  SettingsStore store_;
};

class DevTools {
 public:
  explicit DevTools(Engine& engine);

  // Start-up: the developer script folder's two lists, empty.
  void CreateAliasLists();
  // Every 55 ms tick.
  void RefreshWatchList();

  // The script editor's button ("Script Editor"): the interpreter stops and the editor gets
  // the script position; EndScriptEditor restarts the interpreter at the position the editor
  // returns when it changed it.
  int32_t BeginScriptEditor();
  void EndScriptEditor(int32_t tag);
  // The editor's restart, a chosen script and a dropped one go on from `position` of the
  // loaded script on a clean page: the page on show goes, its text and name plate with it,
  // as a page's end clears it.
  void StartOnCleanPage(uint32_t position);
  // "編集有効": the ini file remembers the box.
  void CheckBox3Click(bool checked);
  // "虱潰".
  void Button6Click();
  // A file dropped on the window: a script source ("NAME.S") runs the archive script NAME.
  [[nodiscard]] bool DropFile(std::string_view path);
  // "$DEBUG_OUT" in the background sets: the backgrounds named by `blocks` are written as
  // pictures into the game folder's "BMP" folder. Only in developer mode.
  void RenderBackgroundSets(const std::vector<std::string>& blocks);

  // Set by the program's command line; shows the developer controls.
  bool DeveloperMode = false;
  std::string SelectedScriptName;
  std::string DebugIniPath;
  DebugIni DebugIniFile;

  WatchList watch;
  ScriptSources sources;
  ScriptEditor editor;
  PictureFinder finder;

 private:
  Engine& engine_;
};

}  // namespace qrl
