#pragma once
// The script interpreter: the line being run, the call stack and the text pacing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run/Modes.h"
#include "engine/script/FixedStr.h"

namespace qrl {

class Engine;

class Interpreter {
 public:
  explicit Interpreter(Engine& engine) : engine_(engine) {}

  // What a line or a command leaves the line loop to do: go on with the next line, return to
  // the caller, output the line's text, or run LineBuffer again (the then-part of "if").
  enum class Step { Continue, Return, Output, Redispatch };

  static constexpr int kLineMax = 2047;
  static constexpr int kCallStackSize = 9;
  static constexpr uint32_t kNotFound = 0xFFFFFF;

  int32_t LineStart = 0;
  std::array<char, kLineMax + 1> LineBuffer{};
  int32_t LineReadIndex = 0;
  int32_t FetchNextLine = 0;
  bool SpeakerLineActive = false;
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
  bool FinishTextNow = false;
  int32_t WaitCounter = 0;
  bool VoiceWait = false;
  // The developer panel's trace switch: one line per click.
  bool TraceMode = false;

  // Runs lines until the script waits or ends, or the pass has had its share of time or lines.
  void RunScript();
  // Runs one line (or the pending text); false when the script waits or ends, or the line
  // replaced the game (a load).
  [[nodiscard]] bool RunLine();
  void StopSkip();
  void StopSkipAndAuto(int force);
  void GotoLabel(std::string_view label);
  int64_t FindLabel(std::string_view label) const;
  uint32_t FindLineStart(uint32_t from, char byte) const;
  uint32_t FindBlockEnd(uint32_t from, std::string_view label) const;
  uint32_t FindBlockStart(uint32_t from, std::string_view label) const;
  uint32_t FindByte(uint32_t from, char byte) const;
  // Sets the inserted text (cut to 63 bytes) and makes it pending.
  void InsertText(std::string_view text);
  // Back to the title script, with music, window, choices and menus as a new game finds them.
  void ReturnToTitle();

 private:
  Step FetchAndDispatch();
  Step DispatchLine();
  Step SpeakerLine();
  Step PageEnd(WaitKind kind, bool pushHistory);
  [[nodiscard]] bool OutputMessage();
  Step InTextTag();
  Step RubyText();
  [[nodiscard]] bool PaceCharacter();
  void EndOfLine();
  std::string_view Line() const { return std::string_view(LineBuffer.data()); }

  Engine& engine_;
};

}  // namespace qrl
