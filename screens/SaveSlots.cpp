// Saving and loading the game in slot files, quick save, and the pictures a load rebuilds.
#include "screens/SaveSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "screens/SaveFormats.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

constexpr int kQuickSlot = 99;
constexpr int kLastRememberedSlot = 60;
constexpr int kSlotsWithSound = 20;

bool ValidSlot(int slot) {
  return slot >= 1 && slot <= kQuickSlot;
}

void Tell(Engine& e, std::string_view text) {
  e.platform.dialogs.message(text, texts::kErrorCaption, DialogIcon::Error, DialogButtons::Ok);
}

// What LoadScript changes, so a refused load can put it back.
struct ScriptBackup {
  TScriptBuffer buffer;
  std::string loadedName, insertedText;
  size_t insertedCursor;
  int32_t fetchNextLine;
  bool interpreterEnabled;
  int32_t s010;

  explicit ScriptBackup(Engine& e)
      : buffer(e.archives.ScriptText),
        loadedName(e.archives.LoadedScriptName),
        insertedText(e.script.interpreter.InsertedText),
        insertedCursor(e.script.interpreter.InsertedTextCursor),
        fetchNextLine(e.script.interpreter.FetchNextLine),
        interpreterEnabled(e.run.InterpreterEnabled()),
        s010(e.script.vars.S(SysVar::SaveResumePosition)) {}
  void Restore(Engine& e) {
    e.archives.ScriptText = std::move(buffer);
    e.archives.LoadedScriptName = loadedName;
    e.script.interpreter.InsertedText = insertedText;
    e.script.interpreter.InsertedTextCursor = insertedCursor;
    e.script.interpreter.FetchNextLine = fetchNextLine;
    e.run.RestoreInterpreterEnabled(interpreterEnabled);
    e.script.vars.S(SysVar::SaveResumePosition) = s010;
  }
};

// Loads the slot's script; false (nothing changed) when it is missing or the slot's position
// lies beyond it.
bool LoadSlotScript(Engine& e, const Bytes& f) {
  using namespace savefmt;
  const char* name = reinterpret_cast<const char*>(f.data() + kNames + kNameLoadedScript);
  ScriptBackup backup(e);
  const uint32_t position =
      static_cast<uint32_t>(ReadI32(f.data() + kEngineState + 4 * kResumePosition));
  const uint32_t lineStart =
      static_cast<uint32_t>(ReadI32(f.data() + kEngineState + 4 * kLineStart));
  if (e.script.commands.LoadScriptBuffer(std::string_view(name, strnlen(name, 30)), 1) &&
      position <= e.archives.ScriptText.length && lineStart <= e.archives.ScriptText.length)
    return true;
  backup.Restore(e);
  return false;
}

// Puts `comment`, up to a NUL and cut to 30 bytes on a character boundary, into the slot's
// comment field, zeros after it.
void PutComment(Bytes& file, std::string_view comment) {
  comment = comment.substr(0, comment.find('\0'));
  const size_t n = Cp932Prefix(comment, savefmt::kCommentMax);
  uint8_t* field = file.data() + savefmt::kComment;
  std::memset(field, 0, savefmt::kCommentSize);
  std::copy_n(comment.data(), n, field);  // no comment may have no bytes at all
}

// A looping effect "SEH" + class digit is skipped while that class is switched off.
bool LoopSeAllowed(Engine& e, std::string_view name) {
  if (name.size() < 4 || name.substr(0, 3) != "SEH") return true;
  const char c = name[3];
  if (c < '0' || c > '4') return true;
  return e.settings.SoundSettings[static_cast<size_t>(13 + (c - '0'))] != 0;
}

}  // namespace

std::string SaveSlots::SlotPath(int slot) const {
  char name[32];
  std::snprintf(name, sizeof name, "save/save%02d.dat", slot);
  return files::Resolve(engine_.platform.gameFolder, name);
}

bool SaveSlots::SaveSlot(int slot, bool quiet, std::string_view comment) {
  Engine& e = engine_;
  if (!ValidSlot(slot)) return false;
  std::error_code ec;
  // The folder the slots are found in, whatever its case: a new "save" beside a "SAVE" would
  // hide the slots already there.
  std::filesystem::create_directories(files::Resolve(e.platform.gameFolder, "save"), ec);
  Bytes file = savefmt::BuildSlotFile(e, e.platform.clock.now());
  // With its comment: a slot written in two steps could be left without it.
  PutComment(file, comment);
  {
    InputLock::Scope locked(e.run.inputLock);
    if (!quiet && slot <= kSlotsWithSound) e.script.sounds.PlayNamedSound("SSE05");
    // The old slot stays whole unless the new one was written completely.
    if (!files::WriteAtomic(SlotPath(slot), file)) {
      Tell(e, texts::kSaveFailed);
      return false;
    }
    e.screens.systemData.SyncSystemData(0);
    if (!quiet) e.script.prompt.ShowBanner(texts::kSaved, 500);
  }
  if (slot <= kLastRememberedSlot) {
    e.settings.LastSaveSlot = slot;
    WriteSetting(e, "LastSaveSlot", slot);
  }
  return true;
}

bool SaveSlots::LoadSlot(int slot, bool quiet) {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  if (!ValidSlot(slot)) return false;
  const std::string path = SlotPath(slot);
  if (!files::Exists(path)) return false;
  // The whole slot is read and checked, and its script found, before anything changes.
  // One byte past a slot's size is enough to refuse a longer file.
  const std::optional<Bytes> file = files::ReadHead(path, savefmt::kSlotSize + 1);
  if (!file || !savefmt::CheckSlotFile(e, *file).empty() || !LoadSlotScript(e, *file)) {
    Tell(e, texts::kLoadRefused);
    return false;
  }
  const Bytes& f = *file;
  auto state = [&](int field) {
    return savefmt::ReadI32(f.data() + savefmt::kEngineState + 4 * static_cast<size_t>(field));
  };

  e.screens.EndWhatRuns();
  e.sound.StopAllSounds();
  e.stage.messageWindow.ForgetWindow();
  s.interpreter.StopSkipAndAuto(1);
  e.sound.StopSeLoop();
  if (e.run.SelectMode() == SelectMode::TextChoice) e.run.EndSelection();
  {
    InputLock::Scope locked(e.run.inputLock);
    e.run.PauseInterpreter();
    e.screens.systemData.SyncSystemData(0);
    s.sounds.ChangeBgm(0);
    const int32_t bgmBefore = s.vars.S(SysVar::BgmPlaying);
    if (slot <= kSlotsWithSound) s.sounds.PlayNamedSound("SSE06");
    if (!quiet) s.prompt.ShowBanner(texts::kLoading, 300);

    savefmt::RestoreSlotFile(e, f);
    // The colour in use is the loaded page's: the one selected now belongs to the page the
    // load replaced (a speaker's, say), and an empty page would go on in it.
    e.stage.messageWindow.SelectTextColor(s.messagePage.TextColorCode);
    bool namesChanged = false;
    for (size_t i = 0; i < 3; ++i) {
      s.ScriptStrings[i] = std::string_view(e.settings.PlayerNames[i]).substr(0, 63);
      namesChanged = namesChanged || s.ScriptStrings[i].view() != e.config.DefaultPlayerNames[i];
    }
    s.vars.S(SysVar::PlayerNamesChanged) = namesChanged ? 1 : 0;
    e.stage.messageWindow.ToggleWindowPosition(0);
    e.stage.messageWindow.InvalidateBackdrop();
    e.screens.systemData.SyncSystemData(0);
    const int32_t bgm = s.vars.S(SysVar::BgmPlaying);
    if (bgm != bgmBefore) {
      s.vars.S(SysVar::BgmPlaying) = 0;
      s.sounds.ChangeBgm(bgm);
    }
    ReloadScenePictures();
    e.stage.scene.UpdateScreen(effect::Columns);

    // The script was loaded by the check above; what loading it resets is reset here, in
    // its place after the restore.
    e.archives.ScriptText.position = static_cast<uint32_t>(state(savefmt::kResumePosition));
    s.vars.S(SysVar::SaveResumePosition) = 0;
    s.interpreter.InsertedText.clear();
    s.interpreter.InsertedTextCursor = 0;
    s.interpreter.FetchNextLine = state(savefmt::kFetchNextLine) != 0;
    e.run.RestoreInterpreterEnabled(savefmt::StoredInterpreterEnabled(f));

    s.commands.TextAlreadyRead = s.ReadMarks.Test(s.vars.S(SysVar::ReadMarkNumber));
    if (!s.commands.TextAlreadyRead) e.run.SkippingOff();
    const std::string loopSe = e.sound.LoopSeName;
    if (!loopSe.empty() && LoopSeAllowed(e, loopSe)) e.sound.PlayVoiceOrSe(loopSe);
  }
  for (int i = 0; i < 3; ++i) s.vars.G(6 + i) = s.vars.V(200 + i);
  e.run.UpdateMenuState();
  return true;
}

void SaveSlots::QuickSave() {
  // A failed save is told to the player by SaveSlot itself.
  (void)SaveSlot(kQuickSlot, false, texts::kQuickSaveComment);
}

void SaveSlots::ReloadScenePictures() {
  Engine& e = engine_;
  if (!e.stage.scene.BackgroundName.empty())
    e.stage.scene.LoadBackground(e.stage.scene.BackgroundName);
  if (e.script.vars.S(SysVar::OverlayShown) != 0)
    e.archives.LoadPicture(e.stage.scene.OverlayName, e.stage.scene.OverlayImage);
  e.stage.messageWindow.InvalidateBackdrop();
  e.stage.scene.SetSpriteList(e.stage.scene.SpriteListText);
}

bool SaveSlots::WriteSlotComment(int slot, std::string_view comment) {
  if (!ValidSlot(slot)) return false;
  const std::string path = SlotPath(slot);
  std::optional<Bytes> file = files::ReadAll(path, savefmt::kSlotSize);
  if (!file || file->size() < savefmt::kComment + savefmt::kCommentSize) return false;
  PutComment(*file, comment);
  if (files::WriteAtomic(path, *file)) return true;
  Tell(engine_, texts::kSaveFailed);
  return false;
}

void SaveSlots::OpenSaveLoadDialog(int save) {
  Engine& e = engine_;
  e.run.PauseInterpreter();
  const Sound::ActiveFormScope focused(e.sound, ActiveForm::SaveLoad);
  const RunState::GameWatch game(e.run);
  e.window->ShowSlotDialog(save ? 1 : 0);
  e.run.ResumeInterpreter();
  // The pointer moved over the dialog; a game loaded from it shows its own screen.
  if (!game.Replaced()) e.stage.FollowPointer();
}

}  // namespace qrl
