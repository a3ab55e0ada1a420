#pragma once
// The script runtime: variables, flags, interpreter, commands, choices, the text page.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/script/Choices.h"
#include "engine/script/FixedStr.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptVariables.h"
#include "engine/shell/Modes.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class ScriptRuntime {
 public:
  explicit ScriptRuntime(Engine& engine) : engine_(engine) {}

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

  static constexpr int kArgTokens = 32;
  static constexpr int kNotANumber = -99999;
  std::array<FixedStr<31>, kArgTokens> ArgTokens;
  std::array<int32_t, kArgTokens> ArgValues{};

  void SetFlagF(int n) { FlagBitsF.Set(n); }
  void ClearFlagF(int n) { FlagBitsF.Clear(n); }
  bool TestFlagF(int n) const { return FlagBitsF.Test(n); }
  void SetFlagT(int n) { FlagBitsT.Set(n); }
  void ClearFlagT(int n) { FlagBitsT.Clear(n); }
  bool TestFlagT(int n) const { return FlagBitsT.Test(n); }
  void SetFlagE(int n) { FlagBitsE.Set(n); }
  void ClearFlagE(int n) { FlagBitsE.Clear(n); }
  bool TestFlagE(int n) const { return FlagBitsE.Test(n); }
  void SetCgSeen(int n) { CgSeenBits.Set(n); }
  bool TestCgSeen(int n) const { return CgSeenBits.Test(n); }
  void SetSceneSeen(int n) { SceneSeenBits.Set(n); }
  bool TestSceneSeen(int n) const { return SceneSeenBits.Test(n); }

  // Named system variables.
  int32_t& SavePermission() { return vars.S(0); }
  int32_t& AutoLevel() { return vars.S(26); }
  int32_t& WindowActionsAllowed() { return vars.S(28); }
  int32_t& DefaultTextColor() { return vars.S(37); }
  int32_t& WrapContinuation() { return vars.S(38); }
  int32_t& PageProvisional() { return vars.S(39); }
  int32_t& NovelMode() { return vars.S(160); }

  // ---- Choices and services the loop and start-up call ----
  void LoadPromptPanel();

  // ---- Expressions (Expressions.cpp) ----
  int SplitArguments(std::string_view text);
  int32_t EvaluateExpression(std::string_view text);
  void ExecuteAssignments(std::string_view text);
  bool EvaluateCondition(std::string_view text);
  // The "special" command's screen effects (ScreenEffects.cpp).
  void RunSpecialEffect(std::string_view argument);
  // Percentage of the story's scenes seen, from the persistent flags.
  int ClearPercentage() const;

  // ---- Interpreter (Interpreter.cpp) ----
  static constexpr int kLineMax = 2047;
  static constexpr int kCallStackSize = 9;
  static constexpr uint32_t kNotFound = 0xFFFFFF;

  int32_t LineStart = 0;
  std::array<char, kLineMax + 1> LineBuffer{};
  int32_t LineReadIndex = 0;
  int32_t FetchNextLine = 0;
  uint8_t SpeakerLineActive = 0;
  // Text that the tags "?" and "$" and the marker "$d" insert; nothing is pending while the
  // cursor is at its end. At most 63 bytes, as the save format keeps it.
  std::string InsertedText;
  size_t InsertedTextCursor = 0;
  FixedStr<256> PageVoiceNames;
  FixedStr<30> LastVoiceName;

  FixedStr<30> ScriptName;
  int32_t CallDepth = 0;
  std::array<FixedStr<30>, kCallStackSize> CallStackNames;
  std::array<int32_t, kCallStackSize> CallStackReturns{};

  int32_t TextWaitTicks = 0;
  int32_t CharDelay = 1;
  int32_t AutoAdvanceTicks = 0;
  uint8_t FinishTextNow = 0;
  int32_t WaitCounter = 0;
  uint8_t VoiceWait = 0;
  // The developer panel's trace switch: one line per click.
  bool TraceMode = false;

  void RunScript();
  void StopSkip();
  void GotoLabel(std::string_view label);
  int64_t FindLabel(std::string_view label) const;
  uint32_t FindLineStart(uint32_t from, char byte) const;
  uint32_t FindBlockEnd(uint32_t from, std::string_view label) const;
  uint32_t FindBlockStart(uint32_t from, std::string_view label) const;
  uint32_t FindByte(uint32_t from, char byte) const;
  // Sets the inserted text (cut to 63 bytes) and makes it pending.
  void InsertText(std::string_view text);
  // Clamps values that a save slot restores raw into their ranges.
  void ValidateRestoredState();

  // ---- Commands (Commands.cpp) ----
  // The command table index of the keyword that opens `text`, or -1.
  static int FindCommand(std::string_view text);
  // 0 go on, 1 yield, 2 run LineBuffer again (the then-part of "if").
  int ExecuteCommand(int index, char* line);
  uint8_t TextAlreadyRead = 0;
  FixedStr<30> RecScriptName;
  // Loads a script from the archives into the main (mode 1) or auxiliary (mode 2) buffer.
  // Tests may set LoadScriptOverride to stand in for the archives.
  bool LoadScriptBuffer(std::string_view name, int mode);
  bool LoadMainScript(std::string_view name) { return LoadScriptBuffer(name, 1); }
  std::function<bool(std::string_view name, int mode)> LoadScriptOverride;
  // Starts the video of a file inside the game folder; anything else is refused.
  void PlayMovie(std::string_view file);
  // The quit question after a picture command cut by a close request.
  void AskQuitAfterPicture();

  // ---- Services (Services*.cpp) ----
  void PlayNamedSound(std::string_view name);
  void ChangeBgm(int32_t n);
  void StopSkipAndAuto(int force);
  bool SoundExists(std::string_view name);
  void ShowPrompt(std::string_view text, PromptKind kind);
  void RestartBgm();
  void ApplySettings();
  // The timed banner; the yes/no prompt's hover and close; the return to the title script.
  void ShowBanner(std::string_view text, int holdMs);
  void PromptMouseMove(int x, int y);
  // button: 1 left, 2 right, 3 middle, as the mouse handlers pass it.
  void ClosePrompt(int button, bool keepScreen);
  void ReturnToTitle();
  int32_t PromptAnswer = 0;
  // The prompt as drawn and the screen under it, kept while it is open; with the skinned
  // panel also the clean panel under each button with the lit button drawn on it.
  Bitmap PromptImage, PromptRestoreImage, PromptYesLit, PromptNoLit;
  // "sys_panel", "sys_panel_y1"/"_y2", "sys_panel_n1"/"_n2": picture above, mask below.
  Bitmap PanelPicture, PanelYes, PanelYesLit, PanelNo, PanelNoLit;

  // ---- Choices and click maps (Choices.cpp) ----
  TChoiceOptions ChoiceOptions;
  int32_t ChoiceCount = 0;
  // 1-based option under the mouse or chosen; 0 none; -1 right after a text choice opened.
  int32_t SelectedChoice = 0;
  int32_t ChoiceRow = 0;
  int32_t ChoiceMenuLeft = 0, ChoiceMenuTop = 0, ChoiceBoxWidth = 0;
  Bitmap ChoiceHighlightImage{800, 600};
  // "sys_sw", "sys_sw2", "sys_sww", "sys_sww2": picture above, mask below.
  Bitmap ChoiceBox, ChoiceBoxLit, ChoiceBoxWide, ChoiceBoxWideLit;
  int32_t AutoSelectTicks = 0, AutoSelectOption = 0;
  // The click map's mouse cursor (cursor number + 29), 0 for the default cursor.
  int32_t ClickMapCursor = 0;
  std::array<uint8_t, kChoiceRecordSize> ChoiceRecord{};
  int32_t& ChoiceRecordMode() { return vars.S(161); }
  int32_t& ChoiceRecordCount() { return vars.S(162); }
  int32_t& ChoiceReplayIndex() { return vars.S(163); }
  int32_t& PartsPairLoaded() { return vars.S(15); }

  // Start-up: the choice box pictures (the wide pair always, so any layout finds them).
  void LoadChoicePictures();
  void ShowChoices(int32_t preselect);
  void DrawTextChoices();
  void HighlightChoice(int32_t n);
  // Input: mouse moves while a text choice is open, and while a click map is.
  void ChoiceMouseMove(int x, int y);
  void ClickMapMouseMove(int x, int y);
  // Input: a click while a selection is open (button 0 left, 1 right).
  void CommitChoice(int button);
  void JumpToChosenOption();
  void BlinkChoice();
  void ChoiceTimerTick();
  // The tick's step while a selection is open.
  void SelectionTimerStep();
  void RestoreChoiceBackground();
  void CancelChoice() {}
  void CloseChoiceDisplay();
  void LoadClickMap(std::string_view name);
  void ReadClickMapOptions();
  void SwitchBlock(std::string_view label);

  // ---- Message page and backlog (MessagePage.cpp) ----
  TTextGrid TextGrid;
  int32_t TextCursorColumn = 0;
  int32_t TextCursorRow = 0;
  uint8_t TextGridEmpty = 1;
  int32_t WideText = 0;
  int32_t TextColorCode = 0;
  int32_t CharsOnPage = 0;
  FixedStr<20> SpeakerName;
  TBacklog BacklogText;
  int32_t MessageFontSize = 0;

  void OutputMessageChar(const char* character, int width);
  void StartNewPage();
  void ClearTextGrid();
  void CommitBacklogLine();
  void ComputeAutoDelay();
  void DrawMessageChar(const char* character, int x, int y);
  void SetMessageFontSize(int size) { MessageFontSize = size; }
  static bool IsKinsokuChar(const char* character);

 private:
  enum class Step { Continue, Return, Output };
  Step FetchAndDispatch();
  Step DispatchLine();
  Step SpeakerLine();
  Step PageEnd(WaitKind kind, bool pushHistory);
  bool OutputMessage();
  Step InTextTag();
  Step RubyText();
  bool PaceCharacter();
  void EndOfLine();
  std::string_view Line() const { return std::string_view(LineBuffer.data()); }
  // Commands (Commands.cpp).
  int CallScript(std::string_view argument);
  int ChainScript(std::string_view argument);
  int ReturnFromScript();
  void EndOfReplay();
  int IfCommand(const char* line);
  void VoiceCommand(std::string_view name);
  void ModeCommand(int32_t n);
  void GameCleared();
  void ReadMark(int32_t n);
  void Shake(std::string_view argument);
  void CaseJump(const char* line, std::string_view argument);
  void SetNameCommand();
  void SoundEffect(std::string_view name);
  void RecordCommand();
  bool EffectCut();
  // Choices (Choices.cpp).
  int ParseChoiceBlock();
  int ChoicePitch();
  Rect ChoiceRect(int32_t n);
  void PresentChoiceRects(int32_t lit);
  bool InWindowMode() { return NovelMode() != 1; }

  Engine& engine_;
};

// Upper-cases a-z (not inside double-byte characters) and turns tabs into blanks.
std::string UpperCaseLine(std::string_view source);
// Upper-cased, without blanks, tabs and full-width blanks.
std::string NormalizeStatement(std::string_view text);
// Offset of the first of NUL ! & , < = > | from the second byte on (at most 99 bytes); 0 if none.
int ScanComparison(std::string_view text);
// 0 a+b, 1 a-b, 2 a*b, 3 a/b, 4 a mod b, 5 and, 6 or, 7 xor; x/0, x%0 and others give 0.
int32_t ApplyOperator(int32_t a, int32_t b, int op);

}  // namespace qrl
