// The script interpreter: one RunScript call runs lines of the main script until something
// makes it yield (a wait, the end of a message line, a character delay, a yielding command).
#include "engine/script/Interpreter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Expressions.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/script/TextScan.h"
#include "platform/Clock.h"
#include "screens/PageHistory.h"
#include "screens/Screens.h"
#include "stage/CanvasText.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

constexpr unsigned char kSjisLead = 0x81;
constexpr unsigned char kPageEndMark = 0xA5;  // ▼
constexpr unsigned char kNewPageMark = 0xA4;  // ▽
constexpr unsigned char kClickMark = 0xAC;    // 〓
constexpr unsigned char kDollarMark = 0x90;   // ＄
constexpr int kMaxRedispatch = 16;
// A script that never waits (a loop of jumps) would hold the pass, and the window with it,
// for good: after this many lines or milliseconds the call gives the window its turn, and
// the next pass goes on from the next line. A script that ends runs far below both.
constexpr int kLinesPerCall = 100000;
constexpr uint32_t kMsPerCall = 50;
constexpr int kMaxLinesPerClockRead = 1024;

// The share of a pass a script that never waits may take. Reading the clock costs more than a
// plain line, so while the lines between two readings run within the same millisecond the
// next reading comes twice as many lines later (up to kMaxLinesPerClockRead); a slow line
// brings it back to every line, so slow lines still end the pass on time.
class PassBudget {
 public:
  explicit PassBudget(Clock& clock) : clock_(clock), start_(clock.tickCount()), last_(start_) {}

  // True once `lines` lines have used up the pass's lines or time.
  [[nodiscard]] bool Spent(int lines) {
    if (lines >= kLinesPerCall) return true;
    if (lines < nextReading_) return false;
    const uint32_t now = clock_.tickCount();
    stride_ = now == last_ ? std::min(stride_ * 2, kMaxLinesPerClockRead) : 1;
    last_ = now;
    nextReading_ = lines + stride_;
    return now - start_ >= kMsPerCall;
  }

 private:
  Clock& clock_;
  const uint32_t start_;
  uint32_t last_;
  int stride_ = 1;
  int nextReading_ = 0;
};

unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}
bool IsOneByteChar(char c) {
  return U(c) >= 0x20 && U(c) <= 0x7E;
}
// The index 0..9 of a full-width digit from its trail byte, or -1.
int FullWidthDigit(char trail) {
  return U(trail) >= 0x4F && U(trail) <= 0x58 ? U(trail) - 0x4F : -1;
}

// Characters drawn on the page but kept out of the backlog: ◆ § √.
bool IsUnloggedMark(const char* c) {
  if (U(c[0]) != kSjisLead) return false;
  return U(c[1]) == 0x9F || U(c[1]) == 0x98 || U(c[1]) == 0xE3;
}

struct Tag {
  std::string_view name;
  int separator;  // bytes between the name and the argument
};
// In matching order; "cv " carries its blank, "?" and "$" take their argument directly.
constexpr Tag kTags[] = {{"gra", 1},  {"1", 1},     {"2", 1}, {"col", 1}, {"wait", 1}, {"cv ", 0},
                         {"clrb", 1}, {"delay", 1}, {"?", 0}, {"$", 0},   {"spr", 1},  {"bg", 1}};

}  // namespace

// ---- Script text and searches ----

void Interpreter::InsertText(std::string_view text) {
  InsertedText.assign(text.substr(0, Cp932Prefix(text.substr(0, text.find('\0')), 63)));
  InsertedTextCursor = 0;
}

int64_t Interpreter::FindLabel(std::string_view label) const {
  const TScriptBuffer& script = engine_.archives.ScriptText;
  const char* text = script.text.data();
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  for (uint32_t p = 0; p < length; ++p) {
    if (text[p] != ':') continue;
    std::string_view rest(text + p + 1);  // the buffer keeps a NUL after the text
    if (EqualNoCase(rest, label)) return p + 1 + static_cast<int64_t>(rest.size()) + 1;
  }
  return -1;
}

void Interpreter::GotoLabel(std::string_view label) {
  int64_t found = FindLabel(label);
  if (found < 0) return;
  engine_.archives.ScriptText.position = static_cast<uint32_t>(found);
  FetchNextLine = 1;
}

uint32_t Interpreter::FindLineStart(uint32_t from, char byte) const {
  const TScriptBuffer& script = engine_.archives.ScriptText;
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  for (uint32_t p = from; p < length; ++p)
    if (script.text[p] == byte && (p == 0 || script.text[p - 1] == '\0')) return p;
  return kNotFound;
}

uint32_t Interpreter::FindBlockEnd(uint32_t from, std::string_view label) const {
  label = label.substr(0, label.find('('));
  const TScriptBuffer& script = engine_.archives.ScriptText;
  const char* text = script.text.data();
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  for (uint32_t p = from; p + 1 < length; ++p)
    if (text[p] == '}' && text[p + 1] == ':' && EqualNoCase(std::string_view(text + p + 2), label))
      return p;
  return kNotFound;
}

uint32_t Interpreter::FindBlockStart(uint32_t from, std::string_view label) const {
  const TScriptBuffer& script = engine_.archives.ScriptText;
  const char* text = script.text.data();
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  for (uint32_t p = from; p + 1 < length; ++p)
    if (text[p] == '{' && text[p + 1] == ':' &&
        StartsWithNoCase(std::string_view(text + p + 2), label))
      return p;
  return kNotFound;
}

uint32_t Interpreter::FindByte(uint32_t from, char byte) const {
  const TScriptBuffer& script = engine_.archives.ScriptText;
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  for (uint32_t p = from + 1; p < length; ++p)
    if (script.text[p] == byte) return p;
  return from;
}

void Interpreter::StopSkip() {
  RunState& run = engine_.run;
  engine_.script.vars.S(SysVar::SkipButton) = 0;
  engine_.script.vars.S(SysVar::AutoButton) = 0;
  if (engine_.stage.messageWindow.WindowShown() && run.ScreenMode() == ScreenMode::Story) {
    run.SkippingOff();
    engine_.stage.quickButtons.DrawQuickButtons(1);
  }
  run.SkippingOff();
}

void Interpreter::StopSkipAndAuto(int force) {
  if (!engine_.settings.BreakOnSelect && !force) return;
  StopSkip();
  engine_.script.AutoLevel() = 0;
  if (engine_.run.ScreenMode() == ScreenMode::Story) engine_.stage.quickButtons.DrawQuickButtons(1);
}

// ---- The line loop ----

void Interpreter::RunScript() {
  PassBudget budget(engine_.platform.clock);
  int traceSteps = 1;
  for (int lines = 0;; ++lines) {
    if (TraceMode && --traceSteps < 0) {
      FetchNextLine = 1;
      WaitCounter = -1;
      return;
    }
    if (lines > 0 && budget.Spent(lines)) return;
    if (!RunLine()) return;
  }
}

bool Interpreter::RunLine() {
  // A line that loads a game or returns to the title (from inside a roll's or an effect's
  // wait, say) ends the pass: the new game's script runs from the next pass, as it was saved.
  const RunState::GameWatch game(engine_.run);
  const Step step = FetchNextLine == 0 ? Step::Output : FetchAndDispatch();
  if (step == Step::Return || game.Replaced()) return false;
  return !(step == Step::Output && OutputMessage());
}

Interpreter::Step Interpreter::FetchAndDispatch() {
  TScriptBuffer& script = engine_.archives.ScriptText;
  SpeakerLineActive = false;
  LineStart = static_cast<int32_t>(script.position);
  LineReadIndex = 0;
  uint32_t length = std::min<uint32_t>(script.length, TScriptBuffer::kCapacity);
  if (script.position >= length) {
    CallDepth = std::clamp(CallDepth, 0, kCallStackSize);
    if (CallDepth > 0) {
      --CallDepth;
      std::string caller = CallStackNames[CallDepth].str();
      // A caller that cannot be reloaded ends the story as at the top level.
      if (!engine_.script.commands.LoadMainScript(caller)) {
        CallDepth = 0;
        return Step::Return;
      }
      ScriptName = caller;
      script.position = static_cast<uint32_t>(std::max(0, CallStackReturns[CallDepth]));
      FetchNextLine = 1;
    }
    return Step::Return;
  }
  // Copy one line; a line longer than the buffer is cut at a character boundary and its rest
  // skipped, and the end of the text ends the last line even without its NUL.
  const char* start = script.text.data() + script.position;
  size_t available = length - script.position;
  size_t size = strnlen(start, available);
  std::string_view whole(start, size);
  size_t kept = whole.size() > static_cast<size_t>(kLineMax) ? Cp932Prefix(whole, kLineMax) : size;
  std::memcpy(LineBuffer.data(), start, kept);
  std::fill(LineBuffer.begin() + static_cast<ptrdiff_t>(kept), LineBuffer.end(), '\0');
  script.position += static_cast<uint32_t>(std::min(size + 1, available));
  return DispatchLine();
}

Interpreter::Step Interpreter::PageEnd(WaitKind kind, bool pushHistory) {
  engine_.script.messagePage.CommitBacklogLine();
  engine_.run.WaitFor(kind);
  engine_.script.messagePage.ComputeAutoDelay();
  FetchNextLine = 1;
  FinishTextNow = false;
  if (pushHistory) engine_.screens.pageHistory.PushPageHistory();
  return Step::Return;
}

Interpreter::Step Interpreter::DispatchLine() {
  TScriptBuffer& script = engine_.archives.ScriptText;
  for (int round = 0; round < kMaxRedispatch; ++round) {
    switch (LineBuffer[0]) {
      case '\0':
        engine_.script.messagePage.NextRow();
        return Step::Continue;
      case '!':
        engine_.script.expressions.ExecuteAssignments(Line().substr(1));
        return Step::Continue;
      case '+':
        return PageEnd(WaitKind::PageEndNoCursor, false);
      case ':':
      case ';':
      case '}':
        return Step::Continue;
      case '=': {
        if (engine_.run.Skipping()) return Step::Continue;
        engine_.run.WaitFor(WaitKind::ClickInPage);
        engine_.script.messagePage.ComputeAutoDelay();
        FetchNextLine = 1;
        FinishTextNow = false;
        Screens& screens = engine_.screens;
        screens.pageHistory.PushPageHistory();
        engine_.script.PageProvisional() = 1;
        screens.pageHistory.PageHistoryCount =
            std::max(0, screens.pageHistory.PageHistoryCount - 1);
        return Step::Return;
      }
      case '>':
        return SpeakerLine();
      case '\\':
        return PageEnd(WaitKind::PageEnd, true);
      case '~':
        return PageEnd(WaitKind::PageEndKeepVoice, true);
      case '{':
        if (LineBuffer[1] == ':' && LineBuffer[2] != '\0')
          script.position = FindBlockEnd(script.position, Line().substr(2));
        else
          script.position = FindLineStart(script.position, '}');
        return Step::Continue;
      case '@':
      case '*': {
        int index = Commands::FindCommand(Line().substr(1));
        if (index < 0) return Step::Continue;
        Step step = engine_.script.commands.ExecuteCommand(index, LineBuffer.data());
        LineBuffer[kLineMax] = '\0';
        if (step == Step::Redispatch) continue;  // the then-part of an "if" is now the line
        return step;
      }
      default:
        FetchNextLine = 0;
        return Step::Output;
    }
  }
  return Step::Continue;
}

Interpreter::Step Interpreter::SpeakerLine() {
  if (!engine_.stage.messageWindow.WindowShown() && engine_.script.InWindowMode())
    engine_.script.messagePage.StartNewPage();
  if (!engine_.script.InWindowMode()) {
    SpeakerLineActive = true;
    LineReadIndex = 1;
    FetchNextLine = 0;
    return Step::Output;
  }
  int index = -1;
  if (U(LineBuffer[1]) == kSjisLead && U(LineBuffer[2]) == kDollarMark && LineBuffer[3] != '\0')
    index = FullWidthDigit(LineBuffer[4]);
  engine_.script.messagePage.SpeakerName =
      index >= 0 ? engine_.script.ScriptStrings[index].view() : Line().substr(1);
  engine_.script.messagePage.BacklogText.Append(engine_.script.messagePage.SpeakerName.view());
  engine_.script.messagePage.CommitBacklogLine();
  std::string_view name = engine_.script.messagePage.SpeakerName.view();
  for (size_t i = 0; i <= name.size(); ++i)  // with its NUL
    engine_.script.messagePage.TextGrid.Put(
        0, static_cast<int>(i), i < name.size() ? name[i] : '\0',
        GridColorCode(engine_.script.messagePage.TextColorCode));
  engine_.stage.messageWindow.DrawNamePlate(name);
  FetchNextLine = 1;
  return Step::Continue;
}

// ---- Message output ----

// Outputs characters of the current line; true when RunScript must return.
bool Interpreter::OutputMessage() {
  RunState& run = engine_.run;
  LineReadIndex = std::clamp(LineReadIndex, 0, kLineMax);
  for (;;) {
    char character[3] = {};
    int width = 1;
    if (InsertedTextCursor < InsertedText.size()) {
      // Inserted text is printed as it is: its controls are not interpreted.
      character[0] = InsertedText[InsertedTextCursor];
      if (!IsOneByteChar(character[0])) {
        if (InsertedTextCursor + 1 >= InsertedText.size()) {  // a lone lead byte is dropped
          InsertedTextCursor = InsertedText.size();
          continue;
        }
        character[1] = InsertedText[InsertedTextCursor + 1];
        width = 2;
      }
      InsertedTextCursor += static_cast<size_t>(width);
      engine_.script.messagePage.BacklogText.Append(
          std::string_view(character, static_cast<size_t>(width)));
    } else {
      const char* p = LineBuffer.data() + LineReadIndex;
      unsigned char c = U(p[0]);
      if (c == '%') {
        int32_t n = 0;
        int digits = 0;
        while (IsDigit(p[1 + digits]) && digits < 9) n = n * 10 + (p[1 + digits++] - '0');
        LineReadIndex += 1 + (n != 0 ? digits : 0);
        if (n == 0) n = 10;
        // While skipping there is no pause and no yield.
        if (run.Skipping()) continue;
        TextWaitTicks = n;
        return true;
      }
      if (c == '\\') {
        PageEnd(WaitKind::PageEnd, true);
        return true;
      }
      if (c == '[') {
        Step step = InTextTag();
        if (step == Step::Return) return true;
        if (step == Step::Continue) return false;
        continue;
      }
      if (c == '<') {
        if (RubyText() == Step::Continue) return false;
        continue;
      }
      if (c == '\0') {
        EndOfLine();
        return !run.Skipping();
      }
      if (c == kSjisLead && U(p[1]) == kPageEndMark) {
        PageEnd(WaitKind::PageEnd, false);
        return true;
      }
      if (c == kSjisLead && U(p[1]) == kNewPageMark) {
        engine_.script.messagePage.CommitBacklogLine();
        engine_.script.messagePage.StartNewPage();
        FetchNextLine = 1;
        return true;
      }
      if (c == kSjisLead && U(p[1]) == kClickMark) {
        run.WaitFor(WaitKind::ClickInPage);
        engine_.script.messagePage.ComputeAutoDelay();
        if (LineReadIndex == 0)
          FetchNextLine = 1;
        else
          LineReadIndex += 2;
        FinishTextNow = false;
        return true;
      }
      if (c == kSjisLead && U(p[1]) == kDollarMark) {
        // Four bytes: the mark and a full-width digit (only its trail byte is read).
        int consumed = 2;
        while (consumed < 4 && p[consumed] != '\0') ++consumed;
        if (consumed == 4 && FullWidthDigit(p[3]) >= 0)
          InsertText(engine_.script.ScriptStrings[FullWidthDigit(p[3])].view());
        LineReadIndex += consumed;
        continue;
      }
      character[0] = p[0];
      if (!IsOneByteChar(p[0])) {
        if (p[1] == '\0') {  // a lead byte without its trail ends the line
          ++LineReadIndex;
          continue;
        }
        character[1] = p[1];
        width = 2;
      }
      LineReadIndex += width;
      if (!IsUnloggedMark(character))
        engine_.script.messagePage.BacklogText.Append(
            std::string_view(character, static_cast<size_t>(width)));
    }
    engine_.script.messagePage.OutputMessageChar(character, width);
    if (PaceCharacter()) return true;
  }
}

// After a character: true when the character delay makes the call return.
bool Interpreter::PaceCharacter() {
  RunState& run = engine_.run;
  if (SpeakerLineActive || CharDelay <= 0 || FinishTextNow || run.Skipping()) return false;
  if (!engine_.settings.TextDelayOn && engine_.script.AutoLevel() == 0) return false;
  TextWaitTicks = CharDelay == 1 ? 0 : CharDelay - 1;
  return true;
}

void Interpreter::EndOfLine() {
  engine_.script.vars.S(SysVar::LineEndMark) = 0;
  engine_.script.messagePage.CommitBacklogLine();
  FetchNextLine = 1;
  engine_.script.messagePage.TextCursorColumn = 0;
  engine_.script.messagePage.NextRow();
  SpeakerLineActive = false;
}

// A tag "[name argument]". Output goes on after the "]" (Output), with the next line when the
// line ends first (Continue), or the call returns (Return).
Interpreter::Step Interpreter::InTextTag() {
  std::string_view rest = Line().substr(static_cast<size_t>(LineReadIndex) + 1);
  size_t close = rest.find(']');
  std::string_view body = rest.substr(0, close);  // up to "]" or the end of the line
  auto skipToClose = [&]() {
    if (close == std::string_view::npos) {
      FetchNextLine = 1;
      return false;
    }
    LineReadIndex += static_cast<int32_t>(close) + 2;
    return true;
  };
  const Tag* tag = nullptr;
  for (const Tag& t : kTags)
    if (StartsWithNoCase(body, t.name)) {
      tag = &t;
      break;
    }
  if (!tag) return skipToClose() ? Step::Output : Step::Continue;

  size_t argAt = std::min(body.size(), tag->name.size() + static_cast<size_t>(tag->separator));
  std::string_view arg = body.substr(argAt);
  Stage& stage = engine_.stage;
  std::string_view name = tag->name;
  if (name == "gra" || name == "spr") {
    stage.scene.ShowPicture(arg);
  } else if (name == "1" || name == "2") {
    engine_.script.messagePage.WideText = name == "2" ? 1 : 0;
    stage.messageWindow.ApplyMessageFont();
  } else if (name == "col") {
    // Any number: the palette takes it modulo 8.
    engine_.script.messagePage.TextColorCode = ReadNumber(arg);
    stage.messageWindow.SelectTextColor(engine_.script.messagePage.TextColorCode);
  } else if (name == "wait") {
    if (!engine_.run.Skipping()) TextWaitTicks = std::max(0, ReadNumber(arg));
    bool closed = skipToClose();
    if (engine_.run.Skipping()) return closed ? Step::Output : Step::Continue;
    return Step::Return;
  } else if (name == "cv ") {
    FixedStr<30> voice(arg);
    engine_.script.sounds.PlayNamedSound(voice.view());
    if (PageVoiceNames.size() + voice.size() + 1 <= PageVoiceNames.kCapacity) {
      PageVoiceNames.append(voice.view());
      PageVoiceNames.append(" ");
    }
    LastVoiceName = voice.view();
  } else if (name == "clrb") {
    // ClearSprites updates the screen with the tag's transition; one update is enough.
    stage.scene.ClearSprites(arg);
  } else if (name == "delay") {
    CharDelay = std::max(0, ReadNumber(arg));
  } else if (name == "?") {
    InsertText(std::to_string(engine_.script.expressions.EvaluateExpression(arg)));
  } else if (name == "$") {
    int32_t n = ReadNumber(arg);
    if (n >= 0 && n <= 9) InsertText(engine_.script.ScriptStrings[n].view());
  } else if (name == "bg") {
    stage.scene.ShowBackground(arg);
  }
  return skipToClose() ? Step::Output : Step::Continue;
}

// Ruby "<text>": drawn small above the base text, neither stored on the page nor logged.
Interpreter::Step Interpreter::RubyText() {
  const auto& values = engine_.config.LayoutValues;
  std::string_view rest = Line().substr(static_cast<size_t>(LineReadIndex) + 1);
  size_t close = rest.find('>');
  std::string_view ruby = rest.substr(0, close);
  bool window = engine_.script.InWindowMode();
  if (window && engine_.script.messagePage.TextCursorColumn == 0 &&
      engine_.script.messagePage.TextCursorRow == 0 && !SpeakerLineActive)
    engine_.script.messagePage.TextCursorRow = 1;
  int ofsX = values[window ? lv::TX_OFS_X : lv::TX2_OFS_X];
  int ofsY = values[window ? lv::TX_OFS_Y : lv::TX2_OFS_Y];
  int pitchX = values[window ? lv::TX_PITCH_X : lv::TX2_PITCH_X];
  int pitchY = values[window ? lv::TX_PITCH_Y : lv::TX2_PITCH_Y];
  int limit = values[window ? lv::MOJI_MAX_X : lv::MOJI_MAX2_X];
  int baseX = window ? values[lv::MessageWindowPosX] : 0;
  int baseY = window ? values[lv::MessageWindowPosY] : 0;
  int row = engine_.script.messagePage.TextCursorRow;
  int column = engine_.script.messagePage.TextCursorColumn;
  if (column == limit) {
    column = 0;
    ++row;
  }
  if (column == 0) column = 2;
  int x = pitchX * column + ofsX + baseX + 3;
  int y = pitchY * row + ofsY + baseY - 7;
  engine_.stage.canvasText.DrawCanvasText(ruby, x, y, 9, 0xFFFFFF);
  if (close == std::string_view::npos) {
    FetchNextLine = 1;
    return Step::Continue;
  }
  LineReadIndex += static_cast<int32_t>(close) + 2;
  return Step::Output;
}

}  // namespace qrl
