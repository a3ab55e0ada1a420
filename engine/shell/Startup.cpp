// From a fresh engine to the state in which the first idle pass starts the game.
#include <algorithm>
#include <string_view>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "screens/Backlog.h"
#include "screens/PageHistory.h"
#include "screens/Screens.h"
#include "screens/SystemData.h"
#include "stage/ClickWait.h"
#include "stage/Effects.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/SpriteObjects.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

// The files the game writes in its folder and in its save folder.
bool IsSystemFileName(std::string_view name) {
  return EqualNoCase(name, "save0.dat") || EqualNoCase(name, "kaiso.dat");
}

bool IsSlotFileName(std::string_view name) {
  constexpr std::string_view kStart = "save", kEnd = ".dat";
  if (name.size() <= kStart.size() + kEnd.size() || !StartsWithNoCase(name, kStart) ||
      !EqualNoCase(name.substr(name.size() - kEnd.size()), kEnd))
    return false;
  const std::string_view number =
      name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  return std::all_of(number.begin(), number.end(), IsDigit);
}

}  // namespace

void Loop::FormCreate(const std::vector<std::string>& /*args*/) {
  run_.ForgetQuitDecision();
  if (HandOffToSetup()) {
    run_.DecideToQuit();
    engine_.window->RequestClose();
  }
  InitEngine();
  engine_.window->SetCaption(engine_.config.GameTitle);
}

void Loop::SeedRandom() {
  engine_.platform.random.seed(static_cast<uint32_t>(engine_.platform.clock.epochSeconds()));
}

void Loop::ClearFlagsAndVariables() {
  auto& s = engine_.script;
  s.FlagBitsF.ClearAll();
  s.FlagBitsE.ClearAll();
  s.CgSeenBits.ClearAll();
  s.SceneSeenBits.ClearAll();
  for (int n = 0; n < 1000; ++n) s.vars.V(n) = 0;
  engine_.screens.systemData.ClearSaveBlock();
}

bool Loop::HandOffToSetup() {
  // Only the engine's own folder: a "setup" in whatever folder the engine was started from
  // could be anyone's program.
  const std::string& folder = engine_.platform.gameFolder;
  if (folder.empty()) return false;
  const std::string path = files::Resolve(folder, "setup");
  if (!files::FileSize(path)) return false;
  return engine_.platform.shell.start(path, {}, folder);
}

void Loop::TellDamagedArchives() {
  const std::vector<std::string> names = engine_.archives.DamagedArchiveNames();
  if (names.empty()) return;
  std::string text(texts::kArchivesUnreadable);
  for (const std::string& name : names) text += "\n" + name;
  engine_.platform.dialogs.message(text, texts::kErrorCaption, DialogIcon::Error,
                                   DialogButtons::Ok);
}

void Loop::InitEngine() {
  Engine& e = engine_;
  auto& v = e.script.vars;
  const std::string& folder = e.platform.gameFolder;

  // What saves cut short by a crash or a kill left behind: the temporary files of the names
  // the game writes, never a player's file that happens to look like one.
  files::RemoveStaleTemps(folder, IsSystemFileName);
  // The slots' folder is found as the slots are, in any case ("SAVE").
  files::RemoveStaleTemps(files::Resolve(folder, "save"), IsSlotFileName);
  e.platform.store.RemoveStaleTemps();
  e.dev.DebugIniFile.RemoveStaleTemps();
  SeedRandom();
  for (int n = 0; n < 200; ++n) v.S(n) = 0;
  e.sound.AudioPresent = e.platform.sound.available();
  // A script archive that cannot be read is as good as none: the game ends before anything
  // (the playlists, the settings) is checked or written against scripts that did not load.
  e.archives.LoadDataArchiveIndex();
  if (!e.archives.ScriptArchiveReadable()) {
    e.platform.dialogs.message(texts::kGameDataMissing, texts::kErrorCaption, DialogIcon::Error,
                               DialogButtons::Ok);
    run_.DecideToQuit();
  }
  e.dev.CreateAliasLists();
  ParseConfigScript(e);
  ReadCdFolderSetting(e);
  engine_.window->SetCaption(e.config.GameTitle);
  // The screen's size places a window without a stored place and picks full screen on a
  // small screen.
  const WindowSize outer = engine_.window->OuterSize();
  ReadUserSettings(e, ScreenGeometry{engine_.window->ScreenWidth(), engine_.window->ScreenHeight(),
                                     outer.width, outer.height});
  engine_.window->MoveTo(e.settings.WindowLeft, e.settings.WindowTop);
  e.stage.scene.CreateLayers();
  e.PB.picture().fill({});
  e.archives.LoadArchiveIndexes();
  const TArchiveIndex& firstPictures = e.archives.PictureArchiveIndexes[0];
  if (firstPictures.path.empty() || firstPictures.damaged) {
    e.platform.dialogs.message(texts::kGameDataMissing, texts::kErrorCaption, DialogIcon::Error,
                               DialogButtons::Ok);
    run_.DecideToQuit();
  }
  if (!run_.QuitWithoutAsking()) TellDamagedArchives();
  e.stage.messageWindow.LoadNamePlates();
  e.stage.messageWindow.CreateWindowLayers();
  e.stage.messageWindow.BuildWindowSkin();
  e.script.choices.LoadChoicePictures();
  (void)e.archives.LoadPicture("sys_gaiji", e.stage.GaijiImage);
  InitGlyphRenderer(e);
  e.stage.quickButtons.LoadQuickButtons();
  e.stage.quickButtons.LoadAutoGauge();
  e.stage.clickWait.LoadClickWaitCursor();
  e.script.prompt.LoadPromptPanel();
  run_.ResetRunState();
  ClearFlagsAndVariables();
  v.S(SysVar::ClearCount) = e.settings.ClearCount;
  if (!run_.QuitWithoutAsking()) {
    e.screens.systemData.LoadRecollectionFile();
    e.screens.systemData.SyncSystemData(1);
  }
  e.script.messagePage.BacklogText.Clear();
  v.S(SysVar::SavePermission) = 3;
  v.S(SysVar::BgmPlaying) = 0;
  v.S(SysVar::ScriptStartValue8) = 8;
  run_.UpdateMenuState();
  v.S(SysVar::OverlayAfterSprites) = 250;
  v.S(SysVar::OverlayX) = 550;
  v.S(SysVar::LastAutoLevel) = 5;
  v.S(SysVar::ManpuX) = 520;
  v.S(SysVar::ManpuY) = 30;
  v.S(SysVar::DefaultTextColor) = 0xFFFFFF;
  SelectTextColor(e, 1);
  SelectTextColor(e, 0);
  e.script.messagePage.TextGridEmpty = 1;
  e.stage.scene.BackgroundName.clear();
  e.stage.scene.SpriteListText.clear();
  e.stage.effects.MoveSprites("INIT");
  engine_.stage.messageWindow.ForgetWindow();
  v.S(SysVar::NovelMode) = 0;
  run_.ClosePrompt();
  e.screens.backlog.BacklogShown = false;
  v.S(SysVar::ChoiceRecordMode) = v.S(SysVar::ChoiceRecordCount) = v.S(SysVar::ChoiceReplayIndex) =
      0;
  e.screens.pageHistory.PageHistoryCount = 0;
  run_.EndAnimation();
  run_.AbortRequest = 0;
  for (auto& entry : e.script.ScriptStrings) entry.clear();
  for (int i = 0; i < 3; ++i)
    e.script.ScriptStrings[static_cast<size_t>(i)].assign(
        e.settings.PlayerNames[static_cast<size_t>(i)]);
  v.S(SysVar::ScriptStartValue31) = 0;
  StartPending = true;
  e.stage.spriteObjects.ResetObjects();
  e.screens.LoadStartupDefinitions();
  e.stage.scene.LoadStartupDefinitions();
}

void Loop::StartGame() {
  Engine& e = engine_;
  if (run_.QuitWithoutAsking()) {
    engine_.window->RequestClose();
    return;
  }
  e.PB.picture().fill({});
  e.PB.present();
  e.stage.ScreenImage.copyFrom(e.PB.picture());
  if (e.settings.FullScreenSetting != 0) run_.EnterFullScreen();
  e.script.interpreter.CallDepth = 0;
  e.script.interpreter.ScriptName = "main";
  // Without a "main" script the interpreter stays off and the window stays empty.
  (void)e.script.LoadScript("main", 1);
  e.sound.InitSound();
}

}  // namespace qrl
