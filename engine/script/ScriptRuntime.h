#pragma once
// The script runtime: the variables, flags and strings its components share, and the
// components themselves, held out of line so that a change to one component's header rebuilds
// only the files that use it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/script/FixedStr.h"
#include "engine/script/ScriptVariables.h"

namespace qrl {

class Engine;
class Expressions;
class Interpreter;
class Commands;
class MessagePage;
class Choices;
class Prompt;
class ScreenEffects;
class ScriptSounds;

class ScriptRuntime {
 public:
  explicit ScriptRuntime(Engine& engine);
  ~ScriptRuntime();
  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

  // ---- Variables, flags and the script's strings ----
  ScriptVariables vars;
  TFlagBitsF FlagBitsF;
  TFlagBitsT FlagBitsT;
  TFlagBitsE FlagBitsE;
  TCgSeenBits CgSeenBits;
  TSceneSeenBits SceneSeenBits;
  TReadMarks ReadMarks;
  // 0-2 player names, 6-8 selection sounds, 9 the title.
  std::array<FixedStr<64>, 10> ScriptStrings;

  void SetFlagF(int n) { FlagBitsF.Set(n); }
  [[nodiscard]] bool TestFlagF(int n) const { return FlagBitsF.Test(n); }
  void SetFlagT(int n) { FlagBitsT.Set(n); }
  [[nodiscard]] bool TestFlagT(int n) const { return FlagBitsT.Test(n); }
  void SetFlagE(int n) { FlagBitsE.Set(n); }
  [[nodiscard]] bool TestFlagE(int n) const { return FlagBitsE.Test(n); }
  void SetCgSeen(int n) { CgSeenBits.Set(n); }
  [[nodiscard]] bool TestCgSeen(int n) const { return CgSeenBits.Test(n); }

  // Named system variables.
  int32_t& SavePermission() { return vars.S(SysVar::SavePermission); }
  int32_t& PartsPairLoaded() { return vars.S(SysVar::PartsPairLoaded); }
  int32_t& AutoLevel() { return vars.S(SysVar::AutoLevel); }
  int32_t& WindowActionsAllowed() { return vars.S(SysVar::WindowActionsAllowed); }
  int32_t& DefaultTextColor() { return vars.S(SysVar::DefaultTextColor); }
  int32_t& WrapContinuation() { return vars.S(SysVar::WrapContinuation); }
  int32_t& PageProvisional() { return vars.S(SysVar::PageProvisional); }
  int32_t& NovelMode() { return vars.S(SysVar::NovelMode); }
  int32_t& ChoiceRecordMode() { return vars.S(SysVar::ChoiceRecordMode); }
  int32_t& ChoiceRecordCount() { return vars.S(SysVar::ChoiceRecordCount); }
  int32_t& ChoiceReplayIndex() { return vars.S(SysVar::ChoiceReplayIndex); }
  // Novel mode (the text over the whole darkened scene) is S160 = 1; any other value is the
  // message window.
  [[nodiscard]] bool InNovelMode() { return NovelMode() == 1; }
  [[nodiscard]] bool InWindowMode() { return !InNovelMode(); }
  // Ends the replay of recorded choices: recording goes on from where the replay stopped.
  void EndChoiceReplay();

  // Puts the settings changed on the settings screens into effect.
  void ApplySettings();
  // Loads a script into the main (mode 1) or auxiliary (mode 2) buffer, with what a load
  // means to the game: a replay scene's flag and a recollection scene seen; the main script
  // runs from its start.
  [[nodiscard]] bool LoadScript(std::string_view name, int mode);

 private:
  // Made in this order, destroyed in the reverse.
  std::unique_ptr<Expressions> expressions_;
  std::unique_ptr<Interpreter> interpreter_;
  std::unique_ptr<Commands> commands_;
  std::unique_ptr<MessagePage> messagePage_;
  std::unique_ptr<Choices> choices_;
  std::unique_ptr<Prompt> prompt_;
  std::unique_ptr<ScreenEffects> screenEffects_;
  std::unique_ptr<ScriptSounds> sounds_;

 public:
  Expressions& expressions;
  Interpreter& interpreter;
  Commands& commands;
  MessagePage& messagePage;
  Choices& choices;
  Prompt& prompt;
  ScreenEffects& screenEffects;
  ScriptSounds& sounds;

 private:
  Engine& engine_;
};

}  // namespace qrl
