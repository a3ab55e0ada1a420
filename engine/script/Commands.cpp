// The command handlers of "@" and "*" lines that take more than a few lines.
#include "engine/script/Commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Expressions.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScreenEffects.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/script/TextScan.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/TextCodec.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/MapControl.h"
#include "screens/NameEntry.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "screens/SystemData.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/FrameMovie.h"
#include "stage/FramePacer.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/SpriteObjects.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"

namespace qrl {

namespace {

// The clear counter of "gameclr" lives under a key of its own, whatever the game's key is.
constexpr std::string_view kClearKey = "Software\\Vespinor";
constexpr std::string_view kClearSection = "tolv";

constexpr int kCallNameSearch = 100;
constexpr int kChainNameSearch = 128;
constexpr int kThenPartLimit = 200;
constexpr int kMaxShakeInterval = 1000;

// The number after the n-th "," (n from 1), or `fallback` when there is none.
int32_t NumberAfterComma(std::string_view text, int n, int32_t fallback) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = text.find(',', at);
    if (at == std::string_view::npos) return fallback;
    ++at;
  }
  return ReadNumber(text.substr(at));
}

}  // namespace

bool Commands::LoadScriptBuffer(std::string_view name, int mode) {
  if (LoadScriptOverride) return LoadScriptOverride(name, mode);
  return engine_.script.LoadScript(name, mode);
}

bool Commands::EffectCut() {
  return engine_.run.Skipping() && engine_.settings.EffectCutOnSkip;
}

// ---- Calls, chains and returns ----

namespace {

struct ScriptTarget {
  std::string_view name, label;
};

// "name[:label]": the name ends at the first blank or ":" within `limit` bytes.
ScriptTarget SplitTarget(std::string_view rest, size_t limit) {
  size_t end = rest.substr(0, limit).find_first_of(" :");
  ScriptTarget target{rest.substr(0, std::min(end, limit)), {}};
  if (end != std::string_view::npos && rest[end] == ':') target.label = rest.substr(end + 1);
  return target;
}

}  // namespace

// "call name[:label]" and "call $n[:label]" (the name counted from the line's start). The stack and
// the name change only when the script has loaded; a call past the stack's depth, or a name too
// long for its field, fails like a missing script: the current script goes on (at its label, if one
// was given).
Commands::Step Commands::CallScript(std::string_view argument) {
  ScriptTarget target = SplitTarget(argument, kCallNameSearch - 6);
  std::string name(target.name);
  if (name.size() == 2 && name[0] == '$')
    name = engine_.script.ScriptStrings[IsDigit(name[1]) ? name[1] - '0' : 0].str();
  engine_.script.interpreter.CallDepth =
      std::clamp(engine_.script.interpreter.CallDepth, 0, Interpreter::kCallStackSize);
  uint32_t returnPosition = engine_.archives.ScriptText.position;
  bool fits = !name.empty() && name.size() <= engine_.script.interpreter.ScriptName.kCapacity &&
              engine_.script.interpreter.CallDepth < Interpreter::kCallStackSize;
  if (fits && LoadMainScript(name)) {
    engine_.script.interpreter.CallStackReturns[engine_.script.interpreter.CallDepth] =
        static_cast<int32_t>(returnPosition);
    engine_.script.interpreter.CallStackNames[engine_.script.interpreter.CallDepth] =
        engine_.script.interpreter.ScriptName.view();
    engine_.script.interpreter.ScriptName = name;
    engine_.run.ResetRunState();
    ++engine_.script.interpreter.CallDepth;
  }
  if (!target.label.empty()) engine_.script.interpreter.GotoLabel(target.label);
  return Step::Return;
}

Commands::Step Commands::ChainScript(std::string_view argument) {
  ScriptTarget target = SplitTarget(argument, kChainNameSearch - 7);
  std::string name(target.name);
  if (!name.empty() && name.size() <= engine_.script.interpreter.ScriptName.kCapacity &&
      LoadMainScript(name)) {
    engine_.script.interpreter.CallDepth = 0;
    engine_.script.interpreter.ScriptName = name;
    engine_.run.ResetRunState();
  }
  if (!target.label.empty()) engine_.script.interpreter.GotoLabel(target.label);
  return Step::Return;
}

Commands::Step Commands::ReturnFromScript() {
  engine_.script.interpreter.CallDepth =
      std::clamp(engine_.script.interpreter.CallDepth, 0, Interpreter::kCallStackSize);
  if (engine_.script.interpreter.CallDepth == 0) {
    EndOfReplay();
    return Step::Return;
  }
  std::string caller =
      engine_.script.interpreter.CallStackNames[engine_.script.interpreter.CallDepth - 1].str();
  // A caller that cannot be loaded leaves the stack as it was and this script running.
  if (!LoadMainScript(caller)) return Step::Return;
  --engine_.script.interpreter.CallDepth;
  engine_.script.interpreter.ScriptName = caller;
  TScriptBuffer& script = engine_.archives.ScriptText;
  script.position = static_cast<uint32_t>(std::clamp<int64_t>(
      engine_.script.interpreter.CallStackReturns[engine_.script.interpreter.CallDepth], 0,
      std::min(script.length, TScriptBuffer::kCapacity)));
  engine_.script.interpreter.FetchNextLine = 1;
  return Step::Return;
}

void Commands::EndOfReplay() {
  Screens& screens = engine_.screens;
  if (screens.ReplayKind == 1)
    screens.gallery.ReturnFromGalleryReplay();
  else if (screens.ReplayKind == 2)
    screens.recollection.PlayNextRecollectionScene(0);
}

// ---- Conditions ----

// True: a then-part that is a line of its own ("*", "@", "!") replaces the line and runs in
// this call; any other then-part is a label.
Commands::Step Commands::IfCommand(const char* line) {
  std::string_view text(line, strnlen(line, Interpreter::kLineMax));
  if (!engine_.script.expressions.EvaluateCondition(text.substr(std::min<size_t>(text.size(), 4))))
    return Step::Return;
  size_t close = text.substr(0, kThenPartLimit).find(')');
  if (close == std::string_view::npos) return Step::Return;
  std::string_view then = text.substr(close + 1, kThenPartLimit);
  while (!then.empty() && then[0] == ' ') then.remove_prefix(1);
  if (!then.empty() && (then[0] == '*' || then[0] == '@' || then[0] == '!')) {
    std::string copy(then);
    std::fill(engine_.script.interpreter.LineBuffer.begin(),
              engine_.script.interpreter.LineBuffer.end(), '\0');
    std::memcpy(engine_.script.interpreter.LineBuffer.data(), copy.data(), copy.size());
    return Step::Redispatch;
  }
  engine_.script.interpreter.GotoLabel(then);
  return Step::Return;
}

// ---- Voices, sounds and marks ----

void Commands::VoiceCommand(std::string_view argument) {
  FixedStr<30> name(argument);
  if (engine_.script.vars.S(SysVar::PlayerNamesChanged) == 1) {
    std::string variant = name.str() + "X";
    if (variant.size() <= name.kCapacity && engine_.script.sounds.SoundExists(variant))
      name = variant;
  }
  if (engine_.script.interpreter.PageVoiceNames.size() + name.size() + 1 <=
      engine_.script.interpreter.PageVoiceNames.kCapacity) {
    engine_.script.interpreter.PageVoiceNames.append(name.view());
    engine_.script.interpreter.PageVoiceNames.append(" ");
  }
  engine_.script.sounds.PlayNamedSound(name.view());
  engine_.script.interpreter.LastVoiceName = name.view();
  engine_.script.messagePage.BacklogText.Append("@");
  engine_.script.messagePage.BacklogText.Append(name.view());
  engine_.script.messagePage.CommitBacklogLine();
}

void Commands::SoundEffect(std::string_view argument) {
  std::string name = UpperCp932(argument);
  if (name.size() >= 4 && name.compare(0, 3, "SEH") == 0 && name[3] >= '0' && name[3] <= '4' &&
      engine_.settings.SoundSettings[static_cast<size_t>(13 + name[3] - '0')] == 0)
    return;  // this class of effects is switched off
  engine_.sound.PlayVoiceOrSe(name);
}

void Commands::ReadMark(int32_t n) {
  if (n < 0 || n > 80000) return;
  if (engine_.script.ReadMarks.Test(n)) {
    TextAlreadyRead = true;
    return;
  }
  engine_.script.ReadMarks.Set(n);
  if (engine_.settings.StopSkipAtUnread) {
    TextAlreadyRead = false;
    engine_.run.SkippingOff();
    engine_.script.vars.S(SysVar::SkipButton) = 0;
    engine_.stage.quickButtons.DrawQuickButtons(1);
  }
}

void Commands::GameCleared() {
  int count = ReadSettingAt(engine_, kClearKey, kClearSection, "Clear", 0);
  count = count < INT32_MAX ? count + 1 : count;
  WriteSettingAt(engine_, kClearKey, kClearSection, "Clear", count);
  // Start-up reads the count from the game's own settings: it goes there too.
  WriteSetting(engine_, "Clear", count);
  engine_.settings.ClearCount = count;
  engine_.script.vars.S(SysVar::ClearCount) = count;
  engine_.script.SetFlagE(999);
  engine_.screens.systemData.SyncSystemData(0);
}

void Commands::RecordCommand() {
  engine_.script.FlagBitsF.ClearAll();
  for (int i = 0; i < 1000; ++i) engine_.script.vars.V(i) = 0;
  RecScriptName = engine_.archives.LoadedScriptName;
  if (engine_.script.ChoiceRecordMode() == 2) {
    engine_.script.ChoiceReplayIndex() = 0;
  } else {
    engine_.script.ChoiceRecordMode() = 1;
    engine_.script.ChoiceRecordCount() = 0;
    engine_.script.ChoiceReplayIndex() = 0;
  }
}

// ---- Modes, names and effects ----

void Commands::ModeCommand(int32_t n) {
  Stage& stage = engine_.stage;
  stage.messageWindow.InvalidateBackdrop();
  engine_.script.DefaultTextColor() = 0xFFFFFF;
  stage.messageWindow.SelectTextColor(0);
  if (engine_.script.NovelMode() != n) {
    engine_.script.messagePage.ClearTextGrid();
    if (engine_.script.NovelMode() != 1) {
      engine_.script.NovelMode() = 1;
      stage.scene.ComposeScreen();
    } else {
      engine_.script.NovelMode() = 0;
      stage.quickButtons.DrawQuickButtons(0);
    }
    stage.scene.UpdateScreen(effect::Blinds);
  }
  engine_.script.interpreter.FetchNextLine = 1;
}

void Commands::SetNameCommand() {
  RunState& run = engine_.run;
  run.inputLock.Lock();
  engine_.script.interpreter.StopSkipAndAuto(0);
  engine_.screens.nameEntry.ShowNameDialog();
  const auto& defaults = engine_.config.DefaultPlayerNames;
  bool changed = false;
  for (size_t i = 0; i < 3; ++i)
    changed = changed || engine_.script.ScriptStrings[i].view() != defaults[i];
  engine_.script.vars.S(SysVar::PlayerNamesChanged) = changed ? 1 : 0;
  run.inputLock.Unlock();
}

// "shake [type][,count][,interval]": the picture jumps by a shrinking distance; a click ends
// it at once.
void Commands::Shake(std::string_view argument) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  int32_t type = ReadNumber(argument);
  int32_t count = NumberAfterComma(argument, 1, 20);
  int32_t interval = std::clamp(NumberAfterComma(argument, 2, 50), 1, kMaxShakeInterval);
  // Input and the animation mark are held while the effect runs and put back as found.
  const InputLock::Scope locked(e.run.inputLock);
  const RunState::AnimationScope running(e.run);
  const RunState::GameWatch game(e.run);
  stage.framePacer.StartFramePacer();
  for (int32_t a = count; a > 0 && e.run.AbortRequest == 0;) {
    int32_t signedA = (a & 2) ? a : -a;
    switch (type) {
      case 0:
        stage.scene.DrawShakeFrame(0, signedA);
        break;
      case 1:
        stage.scene.DrawShakeFrame(signedA, 0);
        break;
      case 2: {
        static constexpr int kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                                  {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
        const int* d = kDirections[e.platform.random.rand() & 7];
        stage.scene.DrawShakeFrame(d[0] * a, d[1] * a);
        break;
      }
      default:
        break;
    }
    a -= 2 * std::max(1, stage.framePacer.WaitFrame(interval));
    // A game loaded or a return to the title meanwhile owns the screen: it stops here.
    if (game.Replaced()) return;
  }
  if (e.run.AbortRequest == AbortByClick) e.run.AbortRequest = NoAbort;
  stage.scene.DrawShakeFrame(0, 0);
}

// "cjmp [n]": runs block n of the "{"-separated blocks that follow, or goes past the "}" line
// when there are fewer blocks.
void Commands::CaseJump(const char*, std::string_view argument) {
  int32_t n = argument.empty() ? engine_.script.vars.S(SysVar::PlayerNamesChanged)
                               : engine_.script.expressions.EvaluateExpression(argument);
  engine_.script.interpreter.FetchNextLine = 1;
  if (n < 0) return;
  TScriptBuffer& script = engine_.archives.ScriptText;
  uint32_t length = std::min(script.length, TScriptBuffer::kCapacity);
  uint32_t close = engine_.script.interpreter.FindLineStart(script.position, '}');
  uint32_t end = close == Interpreter::kNotFound ? length : std::min(close + 2, length);
  uint32_t from = script.position;
  for (int32_t i = 0;; ++i) {
    uint32_t open = engine_.script.interpreter.FindLineStart(from, '{');
    uint32_t p =
        open == Interpreter::kNotFound
            ? Interpreter::kNotFound
            : open + static_cast<uint32_t>(strnlen(script.text.data() + open, length - open)) + 1;
    if (p == Interpreter::kNotFound || p > end) {
      script.position = end;
      return;
    }
    if (i == n) {
      script.position = p;
      return;
    }
    from = p;
  }
}

// ---- Pictures, movies and the quit question ----

void Commands::AskQuitAfterPicture() {
  Engine& e = engine_;
  e.run.PauseInterpreter();
  e.stage.PreviousScreen.copyFrom(e.PB.picture());
  if (e.platform.dialogs.message(texts::kQuitQuestion, texts::kConfirmCaption, DialogIcon::Question,
                                 DialogButtons::OkCancel) == DialogResult::Ok)
    e.run.DecideToQuit();
  e.PB.picture().copyFrom(e.stage.PreviousScreen);
  e.PB.present();
  e.run.ResumeInterpreter();
}

// The video's file is checked where it is opened: only a file inside the game folder plays.
void Commands::PlayMovie(std::string_view file) {
  engine_.stage.video.PlayMovie(file.substr(0, file.find('\0')));
}

}  // namespace qrl
