#include "devtools/DevTools.h"

#include <algorithm>
#include <filesystem>

#include "devtools/ScriptSelector.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"

namespace qrl {

namespace fs = std::filesystem;

namespace {

// Beside the player's settings, in a file of its own.
std::string DefaultDebugIniPath(const Engine& engine) {
  return (fs::path(engine.platform.store.path()).parent_path() / "debug.ini").string();
}

}  // namespace

DevTools::DevTools(Engine& engine)
    : DebugIniPath(DefaultDebugIniPath(engine)),
      DebugIniFile(DebugIniPath),
      watch(engine),
      sources(engine),
      editor(engine),
      finder(engine),
      engine_(engine) {}

void DevTools::CreateAliasLists() {
  sources.Clear();
}

void DevTools::RefreshWatchList() {
  watch.Refresh(engine_.run.TimerTicks);
}

int32_t DevTools::BeginScriptEditor() {
  engine_.run.PauseInterpreter();
  return static_cast<int32_t>(engine_.archives.ScriptText.position);
}

void DevTools::EndScriptEditor(int32_t tag) {
  const TScriptBuffer& script = engine_.archives.ScriptText;
  if (tag != static_cast<int32_t>(script.position))
    StartOnCleanPage(static_cast<uint32_t>(std::clamp<int64_t>(tag, 0, script.length)));
  engine_.run.ResumeInterpreter();
  // The editor had the pointer's moves: a menu or map left open lights what is under it now.
  engine_.stage.FollowPointer();
}

void DevTools::StartOnCleanPage(uint32_t position) {
  MessagePage& page = engine_.script.messagePage;
  // A hidden window shows no text; the first line of text opens it on a new page.
  if (engine_.stage.messageWindow.WindowShown()) {
    page.StartNewPage();
  } else {
    page.ClearTextGrid();
  }
  engine_.script.interpreter.FetchNextLine = 1;
  engine_.archives.ScriptText.position = position;
}

void DevTools::CheckBox3Click(bool checked) {
  DebugIniFile.WriteInt("DBG", "DBG_EDIT_ENA", checked ? 1 : 0);
}

// "虱潰" only marked a run that nothing performs, so it has no effect.
void DevTools::Button6Click() {}

// Only the dropped file's name counts: the script itself comes from the archives.
bool DevTools::DropFile(std::string_view path) {
  std::string name = UpperCp932(Utf8ToCp932(path.substr(path.rfind('/') + 1)));
  if (name.size() < 2 || !name.ends_with(".S")) return false;
  name.resize(name.size() - 2);
  return ScriptSelector::StartScript(engine_, name);
}

}  // namespace qrl
