// Slot files to and from the engine's state, field by field.
#include "screens/SaveFormats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/PageHistory.h"
#include "screens/Screens.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl::savefmt {
namespace {

// Packs the engine's state into a slot image of fixed size, checks such an image and unpacks it
// again. BuildSlotFile starts from zeroed bytes and lets each writer fill its own area;
// WriteBacklog has to follow WriteEngineState, because it may correct two of its values.
// RestoreSlotFile copies without checking ranges, so CheckSlotFile must have returned an empty
// string for the same bytes first. ReadSlotSummary and ReadSlotPageText need no such check and
// accept shortened files. The table built here serves UpdateCrc32.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Each of the eight steps drops the lowest bit and mixes in the polynomial if that bit was 1.
    // For n = 0x80 the 1 reaches the bottom after seven shifts, so the entry is 0xEDB88320 itself.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The sizes include the closing NUL, so a name keeps at most 29 bytes. They are also the strides
// between fields, so changing one shifts the layout of existing slot files.
constexpr size_t kNameSize = 30;
constexpr size_t kStringSize = 64;
constexpr size_t kSceneNameSize = 128, kVoiceNameSize = 256;

// A text into a fixed field: cut on a character boundary, NUL-terminated, zero-filled.
void PutText(uint8_t* field, size_t size, std::string_view text) {
  // Callers may pass a view over a whole fixed array, so the text is cut at its first NUL here.
  text = text.substr(0, text.find('\0'));
  // One byte is held back for the NUL, so size must be at least 1.
  const size_t n = Cp932Prefix(text, size - 1);
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), n);
}

// The text of a checked field (it holds a NUL).
std::string_view GetText(const uint8_t* field, size_t size) {
  // The view points into the file's bytes and must not outlive them. Without a NUL it stops at
  // size.
  const char* p = reinterpret_cast<const char*>(field);
  return std::string_view(p, strnlen(p, size));
}

// A text field of a file that may end before or inside it.
std::string FieldOf(std::span<const uint8_t> file, size_t at, size_t size) {
  // A field that starts past the end reads as empty, and one that the end cuts gives what is
  // there: 30 bytes wanted at 100 in a file of 110 yield at most 10.
  if (at >= file.size()) return {};
  return std::string(GetText(file.data() + at, std::min(size, file.size() - at)));
}

bool HasNul(const uint8_t* field, size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

// Fields are numbered in steps of four bytes from kEngineState. The value comes back as stored,
// without a range check.
int32_t State(const Bytes& f, int field) {
  return ReadI32(f.data() + kEngineState + 4 * static_cast<size_t>(field));
}

template <size_t N>
void PutBits(Bytes& f, size_t at, const std::array<uint8_t, N>& bits, size_t count = N) {
  // Nothing compares count with the room at `at`, so the layout has to provide it.
  std::memcpy(f.data() + at, bits.data(), count);
}

void WriteHeader(Engine& e, Bytes& f, const TimeOfDay& t) {
  char text[160];
  // The date and time with two spaces take 21 bytes for a four-digit year, and the script string
  // follows. An overlong text is cut at the buffer's end.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d  %s", t.year, t.month, t.day,
                t.hour, t.minute, t.second, e.script.ScriptStrings[9].c_str());
  std::string description(text);
  // Added at the end, so a long description can lose it when PutText cuts to 94 bytes.
  if (e.run.ScreenMode() == ScreenMode::Map) description += "(Map)";
  // Bytes 94 and 95 stay 0; SaveSlot puts the comment in after them.
  PutText(f.data() + kHeader, 95, description);
}

// The map screen and a running roll are saved as the story line that opened them: a load runs
// that line again.
bool SavedAsItsLine(Engine& e) {
  return e.run.ScreenMode() == ScreenMode::Map || e.run.ScreenMode() == ScreenMode::Roll;
}

int32_t ResumePosition(Engine& e) {
  int32_t position = static_cast<int32_t>(e.archives.ScriptText.position);
  // While a selection is open, the place to go on from is the stored resume position or, when that
  // is 0, the start of the current line.
  if (e.run.SelectMode() != SelectMode::None)
    position = e.script.vars.S(SysVar::SaveResumePosition) != 0
                   ? e.script.vars.S(SysVar::SaveResumePosition)
                   : e.script.interpreter.LineStart;
  // Tested last, so that it overrides the selection's position as well.
  if (SavedAsItsLine(e)) position = e.script.interpreter.LineStart;
  return position;
}

void WriteEngineState(Engine& e, Bytes& f) {
  ScriptRuntime& s = e.script;
  // Starts as zeros and is written out whole, so a field without an assignment below is stored as
  // 0.
  std::array<int32_t, 64> v{};
  v[kCallDepth] = s.interpreter.CallDepth;
  // All levels are stored, including those above CallDepth that are not in use.
  for (int i = 0; i < Interpreter::kCallStackSize; ++i)
    v[kCallStackReturns + i] = s.interpreter.CallStackReturns[static_cast<size_t>(i)];
  v[kMessageWindowShown] = e.stage.messageWindow.WindowShown();
  v[kTextWaitTicks] = s.interpreter.TextWaitTicks;
  v[kCharDelay] = s.interpreter.CharDelay;
  v[kWaitKind] = static_cast<int32_t>(e.run.WaitKind());
  // The map and a roll are stored as 0, the story; CheckSlotFile would refuse their own mode
  // values.
  v[kScreenMode] = SavedAsItsLine(e) ? 0 : static_cast<int32_t>(e.run.ScreenMode());
  v[kTransitionDeferred] = e.stage.scene.TransitionDeferred != 0;
  v[kTextCursorColumn] = s.messagePage.TextCursorColumn;
  v[kTextCursorRow] = s.messagePage.TextCursorRow;
  v[kWideText] = s.messagePage.WideText;
  v[kTextColorCode] = s.messagePage.TextColorCode;
  v[kBacklogLineCount] = s.messagePage.BacklogText.LineCount;
  v[kBacklogWritePos] = s.messagePage.BacklogText.WritePos;
  v[kInterpreterEnabled] = e.run.InterpreterEnabled() ? 1 : 0;  // read by StoredInterpreterEnabled
  v[kFetchNextLine] = s.interpreter.FetchNextLine != 0;
  v[kLineStart] = s.interpreter.LineStart;
  v[kResumePosition] = ResumePosition(e);
  // Stored so that CheckSlotFile can measure the resume position and line start against it.
  v[kScriptLength] = static_cast<int32_t>(e.archives.ScriptText.length);
  v[kLineReadIndex] = s.interpreter.LineReadIndex;
  v[kNovelMode] = s.NovelMode();
  v[kPageHistoryCount] = e.screens.pageHistory.PageHistoryCount;
  v[kTextGridEmpty] = s.messagePage.TextGridEmpty != 0;
  for (size_t i = 0; i < v.size(); ++i) WriteI32(f.data() + kEngineState + 4 * i, v[i]);
}

void WriteNames(Engine& e, Bytes& f) {
  // CheckSlotFile and RestoreSlotFile repeat these offsets and sizes, including the odd ones of 60
  // and 20, so a change has to be made in all three.
  uint8_t* n = f.data() + kNames;
  ScriptRuntime& s = e.script;
  for (size_t i = 0; i < Interpreter::kCallStackSize; ++i)
    PutText(n + kNameCallStack + kNameSize * i, kNameSize, s.interpreter.CallStackNames[i].view());
  PutText(n + kNameScript, kNameSize, s.interpreter.ScriptName.view());
  PutText(n + kNameLoadedScript, kNameSize, e.archives.LoadedScriptName);
  PutText(n + kNameBackground, kNameSize, e.stage.scene.BackgroundName);
  PutText(n + kNameSpriteList, 60, e.stage.scene.SpriteListText);
  PutText(n + kNameOverlay, kNameSize, e.stage.scene.OverlayName);
  PutText(n + kNameRecScript, kNameSize, s.commands.RecScriptName.view());
  PutText(n + kNameLoopSe, kNameSize, e.sound.LoopSeName);
  PutText(n + kNameLastVoice, kNameSize, s.interpreter.LastVoiceName.view());
  PutText(n + kNameSpeaker, 20, s.messagePage.SpeakerName.view());
}

void WriteHistory(Engine& e, Bytes& f) {
  const TPageHistory& h = e.screens.pageHistory.Pages;
  for (size_t p = 0; p < kHistoryPages; ++p) {
    // The page text is copied as raw bytes, NULs and all, unlike the names below, which go through
    // PutText.
    std::memcpy(f.data() + kHistText + 2000 * p, h.HistoryText[p].data(), 2000);
    WriteI32(f.data() + kHistOverlay + 4 * p, h.HistoryOverlayLevel[p]);
    WriteI32(f.data() + kHistNovel + 4 * p, h.HistoryNovelMode[p]);
    for (size_t k = 0; k < 10; ++k) {
      // Ten sprites of four bytes make 40 bytes for a page: page 2, sprite 3 lies at 80 + 12 = 92.
      WriteI32(f.data() + kHistSpriteX + 40 * p + 4 * k, h.HistorySpriteX[p][k]);
      WriteI32(f.data() + kHistSpriteY + 40 * p + 4 * k, h.HistorySpriteY[p][k]);
    }
    PutText(f.data() + kHistScenes + kSceneNameSize * p, kSceneNameSize,
            std::string_view(h.HistorySceneNames[p].data(), kSceneNameSize));
    PutText(f.data() + kHistVoices + kVoiceNameSize * p, kVoiceNameSize,
            std::string_view(h.HistoryVoices[p].data(), kVoiceNameSize));
  }
}

// The file holds 200 lines. With 200 kept lines the line being written has no place of its own,
// so when it holds text the oldest kept line (the next to go anyway) is left out instead.
void WriteBacklog(const TBacklog& b, Bytes& f) {
  const int32_t full = TBacklog::kKept * TBacklog::kLineSize;
  // A write position past the 200 kept lines means that the line being written holds text.
  const bool shift = b.LineCount == TBacklog::kKept && b.WritePos > full;
  const size_t skip = shift ? TBacklog::kLineSize : 0;
  // Always copies 200 lines, but starts one line later when shifting, so the source must have room
  // for 201.
  std::memcpy(f.data() + kBacklog, b.bytes.data() + skip, static_cast<size_t>(full));
  if (!shift) return;
  // Replaces the values WriteEngineState stored. With 200 lines and 7 bytes in the current one,
  // the file says 199 lines and a position 7 bytes into the line after them, which is what
  // CheckSlotFile expects.
  WriteI32(f.data() + kEngineState + 4 * kBacklogLineCount, TBacklog::kKept - 1);
  WriteI32(f.data() + kEngineState + 4 * kBacklogWritePos, b.WritePos - TBacklog::kLineSize);
}

// The scene without the window, scaled to 160x120 by picking every fifth pixel.
void WriteThumbnail(Engine& e, Bytes& f) {
  const Bitmap& scene = e.stage.SceneImage;
  // Without a scene picture the thumbnail stays all zeros.
  if (scene.empty()) return;
  for (int y = 0; y < kThumbHeight; ++y) {
    // Scales by integer division, so other scene sizes work too: at a height of 600, thumbnail row
    // 10 comes from scene row 50.
    const uint8_t* src = scene.row(y * scene.height() / kThumbHeight);
    uint8_t* dst = f.data() + kThumbnail + static_cast<size_t>(y) * kThumbWidth * 3;
    for (int x = 0; x < kThumbWidth; ++x)
      std::memcpy(dst + 3 * x, src + 3 * static_cast<size_t>(x * scene.width() / kThumbWidth), 3);
  }
}

}  // namespace

// Takes the running register and returns it without any inversion, so data can be fed in pieces.
// The starting value and any final XOR are the caller's business.
uint32_t UpdateCrc32(const uint8_t* data, size_t count, uint32_t reg) {
  for (size_t i = 0; i < count; ++i) reg = (reg >> 8) ^ kCrcTable[(reg ^ data[i]) & 0xFF];
  return reg;
}

// Puts the number together from single bytes, lowest first, so neither alignment nor the machine's
// byte order matters. The casts to unsigned keep the shift by 24 from running into a sign bit.
int32_t ReadI32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 |
                              static_cast<uint32_t>(at[3]) << 24);
}

// The counterpart of ReadI32: 0x01020304 is stored as 04 03 02 01.
void WriteI32(uint8_t* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes BuildSlotFile(Engine& e, const TimeOfDay& now) {
  // The zeros matter: whatever no writer fills is stored as 0 and reads as an empty text.
  Bytes f(kSlotSize, 0);
  ScriptRuntime& s = e.script;
  WriteHeader(e, f, now);
  PutBits(f, kFlagsF, s.FlagBitsF.bytes());
  std::memcpy(f.data() + kChoiceRecord, s.choices.ChoiceRecord.data(),
              s.choices.ChoiceRecord.size());
  for (int n = 0; n < 1000; ++n) WriteI32(f.data() + kVars + 4 * n, s.vars.V(n));
  for (int n = 0; n < 200; ++n) WriteI32(f.data() + kSysVars + 4 * n, s.vars.S(n));
  PutBits(f, kReadMarks, s.ReadMarks.bytes());
  PutBits(f, kFlagsT, s.FlagBitsT.bytes());
  WriteEngineState(e, f);
  // Must stay behind WriteEngineState, which would otherwise overwrite the corrected line count
  // and write position.
  WriteBacklog(s.messagePage.BacklogText, f);
  std::memcpy(f.data() + kLineBuffer, s.interpreter.LineBuffer.data(),
              s.interpreter.LineBuffer.size());
  // Forces a NUL at the end, since CheckSlotFile refuses a line buffer without one.
  f[kLineBuffer + s.interpreter.LineBuffer.size() - 1] = 0;
  WriteNames(e, f);
  for (size_t i = 0; i < s.ScriptStrings.size(); ++i)
    PutText(f.data() + kScriptStrings + kStringSize * i, kStringSize, s.ScriptStrings[i].view());
  for (size_t r = 0; r < TTextGrid::kRows; ++r) {
    std::memcpy(f.data() + kGridChars + kGridRowSize * r, s.messagePage.TextGrid.chars[r].data(),
                kGridRowSize);
    std::memcpy(f.data() + kGridColors + kGridRowSize * r, s.messagePage.TextGrid.colors[r].data(),
                kGridRowSize);
  }
  WriteHistory(e, f);
  WriteThumbnail(e, f);
  return f;
}

// Returns the name of the first thing that does not fit, or an empty string if the file can be
// restored.
std::string CheckSlotFile(Engine& /*engine*/, const Bytes& f) {
  // Has to be the first test, because the reads below use fixed offsets without looking at the
  // size.
  if (f.size() != kSlotSize) return "size";
  // Both ends are included, so a full call stack and a cursor just behind the last column pass.
  auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  const int32_t depth = State(f, kCallDepth);
  if (!in(depth, 0, Interpreter::kCallStackSize)) return "CallDepth";
  if (!in(State(f, kTextCursorColumn), 0, TTextGrid::kColumns)) return "TextCursorColumn";
  if (!in(State(f, kTextCursorRow), 0, TTextGrid::kRows)) return "TextCursorRow";
  const int32_t lines = State(f, kBacklogLineCount);
  if (!in(lines, 0, TBacklog::kKept)) return "BacklogLineCount";
  const int32_t lineStart = lines * TBacklog::kLineSize;
  // The write position must lie in the line right after the kept ones: with 3 lines, from 3 to
  // just under 4 line sizes.
  if (!in(State(f, kBacklogWritePos), lineStart, lineStart + TBacklog::kLineSize - 1))
    return "BacklogWritePos";
  // The output goes on from there to the line's NUL: it must not start behind it.
  const auto lineLength = static_cast<int32_t>(
      strnlen(reinterpret_cast<const char*>(f.data() + kLineBuffer), Interpreter::kLineMax));
  // An index equal to the length is allowed and means that the line has been read to its end.
  if (!in(State(f, kLineReadIndex), 0, lineLength)) return "LineReadIndex";
  const int32_t length = State(f, kScriptLength);
  // Tested before the positions below, which are measured against this length.
  if (!in(length, 0, static_cast<int32_t>(TScriptBuffer::kCapacity))) return "ScriptLength";
  if (!in(State(f, kResumePosition), 0, length)) return "ScriptPosition";
  if (!in(State(f, kLineStart), 0, length)) return "LineStart";
  // Saving is off on the recollection screen, but slots written there by earlier builds hold
  // its mode: they load as the story after the screen's line, as if the player had left it.
  const int32_t mode = State(f, kScreenMode);
  if (mode != 0 && mode != static_cast<int32_t>(ScreenMode::Recollection)) return "ScreenMode";
  // Counted up at every page: a billion pages is more than any game, and far from overflow.
  if (!in(State(f, kPageHistoryCount), 0, 1'000'000'000)) return "PageHistoryCount";
  // Reads a stored system variable by its number. The next three tests keep the choice record's
  // mode, count and replay index in range.
  auto sys = [&](int n) { return ReadI32(f.data() + kSysVars + 4 * static_cast<size_t>(n)); };
  if (!in(sys(161), 0, 2)) return "ChoiceRecordMode";
  if (!in(sys(162), 0, kChoiceRecordSize)) return "ChoiceRecordCount";
  if (!in(sys(163), 0, kChoiceRecordSize)) return "ChoiceReplayIndex";

  // Every text field must end inside itself.
  struct Field {
    // Describes count fields of size bytes each, lying one after another from `at`.
    size_t at, size, count;
  };
  const Field texts[] = {
      {kNames + kNameCallStack, kNameSize, Interpreter::kCallStackSize},
      {kNames + kNameScript, kNameSize, 1},
      {kNames + kNameLoadedScript, kNameSize, 1},
      {kNames + kNameBackground, kNameSize, 1},
      {kNames + kNameSpriteList, 60, 1},
      {kNames + kNameOverlay, kNameSize, 1},
      {kNames + kNameRecScript, kNameSize, 1},
      {kNames + kNameLoopSe, kNameSize, 1},
      {kNames + kNameLastVoice, kNameSize, 1},
      {kNames + kNameSpeaker, 20, 1},
      {kScriptStrings, kStringSize, 10},
      {kBacklog, TBacklog::kLineSize, TBacklog::kKept},
      {kLineBuffer, Interpreter::kLineMax + 1, 1},
      {kHistScenes, kSceneNameSize, kHistoryPages},
      {kHistVoices, kVoiceNameSize, kHistoryPages},
  };
  for (const Field& t : texts)
    for (size_t i = 0; i < t.count; ++i)
      if (!HasNul(f.data() + t.at + t.size * i, t.size)) return "unterminated text";
  // An empty name passes the NUL test, so it needs a test of its own.
  if (GetText(f.data() + kNames + kNameLoadedScript, kNameSize).empty()) return "no script";
  return {};
}

// RestoreSlotFile does not apply this flag, nor the stored resume position; a caller that needs
// the flag asks here.
bool StoredInterpreterEnabled(const Bytes& file) {
  return State(file, kInterpreterEnabled) != 0;
}

// Expects a file that CheckSlotFile accepted. The state is overwritten piece by piece with no way
// back, so a file has to be refused before this call.
void RestoreSlotFile(Engine& e, const Bytes& f) {
  ScriptRuntime& s = e.script;
  auto& v = s.vars;
  std::memcpy(s.FlagBitsF.bytes().data(), f.data() + kFlagsF, s.FlagBitsF.bytes().size());
  std::memcpy(s.choices.ChoiceRecord.data(), f.data() + kChoiceRecord,
              s.choices.ChoiceRecord.size());
  for (int n = 0; n < 1000; ++n) v.V(n) = ReadI32(f.data() + kVars + 4 * n);
  for (int n = 0; n < 200; ++n) v.S(n) = ReadI32(f.data() + kSysVars + 4 * n);
  std::memcpy(s.ReadMarks.bytes().data(), f.data() + kReadMarks, s.ReadMarks.bytes().size());
  std::memcpy(s.FlagBitsT.bytes().data(), f.data() + kFlagsT, s.FlagBitsT.bytes().size());
  // These follow the loops over the variables, so the skip setting just read from the file is
  // overwritten and play goes on without skipping.
  s.AutoLevel() = 0;
  v.S(SysVar::SkipButton) = 0;
  e.run.SkippingOff();

  s.interpreter.CallDepth = State(f, kCallDepth);
  for (int i = 0; i < Interpreter::kCallStackSize; ++i)
    s.interpreter.CallStackReturns[static_cast<size_t>(i)] = State(f, kCallStackReturns + i);
  e.stage.messageWindow.SetWindowShown(State(f, kMessageWindowShown) != 0);
  s.interpreter.TextWaitTicks = State(f, kTextWaitTicks);
  s.interpreter.CharDelay = State(f, kCharDelay);
  e.run.WaitFor(static_cast<WaitKind>(State(f, kWaitKind)));
  // The stored screen mode is not applied: whichever accepted value it has, the load goes on in
  // the story.
  e.run.LeaveScreen();
  e.stage.scene.TransitionDeferred = State(f, kTransitionDeferred) != 0;
  s.messagePage.TextCursorColumn = State(f, kTextCursorColumn);
  s.messagePage.TextCursorRow = State(f, kTextCursorRow);
  s.messagePage.WideText = State(f, kWideText);
  s.messagePage.TextColorCode = State(f, kTextColorCode);
  s.interpreter.LineStart = State(f, kLineStart);
  s.interpreter.LineReadIndex = State(f, kLineReadIndex);
  s.NovelMode() = State(f, kNovelMode);
  e.screens.pageHistory.PageHistoryCount = State(f, kPageHistoryCount);
  s.messagePage.TextGridEmpty = State(f, kTextGridEmpty) != 0;
  // An open selection is not restored as such; ResumePosition chose the stored position with that
  // in mind.
  e.run.EndSelection();

  // Has to come before the copy, or it would clear the lines just read.
  s.messagePage.BacklogText.Clear();
  std::memcpy(s.messagePage.BacklogText.bytes.data(), f.data() + kBacklog,
              200 * TBacklog::kLineSize);
  // Must be set before the write position is limited below, which counts from it. With 5 lines, a
  // stored position 20 bytes into the next line and 12 bytes of text there, the position becomes
  // 12 bytes in.
  s.messagePage.BacklogText.LineCount = State(f, kBacklogLineCount);
  s.messagePage.BacklogText.WritePos = State(f, kBacklogWritePos);
  // The write position goes on from the text the line holds (none past the file's lines).
  s.messagePage.BacklogText.WritePos =
      std::min(s.messagePage.BacklogText.WritePos,
               s.messagePage.BacklogText.LineCount * TBacklog::kLineSize +
                   static_cast<int32_t>(s.messagePage.BacklogText.Current().size()));
  std::memcpy(s.interpreter.LineBuffer.data(), f.data() + kLineBuffer,
              s.interpreter.LineBuffer.size());

  const uint8_t* n = f.data() + kNames;
  for (size_t i = 0; i < Interpreter::kCallStackSize; ++i)
    s.interpreter.CallStackNames[i] = GetText(n + kNameCallStack + kNameSize * i, kNameSize);
  s.interpreter.ScriptName = GetText(n + kNameScript, kNameSize);
  // Just the names are set here and below; the script text and the pictures are not loaded by this
  // function.
  e.archives.LoadedScriptName = std::string(GetText(n + kNameLoadedScript, kNameSize));
  e.stage.scene.BackgroundName = std::string(GetText(n + kNameBackground, kNameSize));
  e.stage.scene.SpriteListText = std::string(GetText(n + kNameSpriteList, 60));
  e.stage.scene.OverlayName = std::string(GetText(n + kNameOverlay, kNameSize));
  s.commands.RecScriptName = GetText(n + kNameRecScript, kNameSize);
  e.sound.LoopSeName = std::string(GetText(n + kNameLoopSe, kNameSize));
  s.interpreter.LastVoiceName = GetText(n + kNameLastVoice, kNameSize);
  s.messagePage.SpeakerName = GetText(n + kNameSpeaker, 20);
  for (size_t i = 0; i < s.ScriptStrings.size(); ++i)
    s.ScriptStrings[i] = GetText(f.data() + kScriptStrings + kStringSize * i, kStringSize);

  for (size_t r = 0; r < TTextGrid::kRows; ++r) {
    std::memcpy(s.messagePage.TextGrid.chars[r].data(), f.data() + kGridChars + kGridRowSize * r,
                kGridRowSize);
    std::memcpy(s.messagePage.TextGrid.colors[r].data(), f.data() + kGridColors + kGridRowSize * r,
                kGridRowSize);
  }
  // Mirrors WriteHistory with the same strides. The names are copied whole, and CheckSlotFile has
  // made sure that each holds a NUL.
  TPageHistory& h = e.screens.pageHistory.Pages;
  for (size_t p = 0; p < kHistoryPages; ++p) {
    std::memcpy(h.HistoryText[p].data(), f.data() + kHistText + 2000 * p, 2000);
    h.HistoryOverlayLevel[p] = ReadI32(f.data() + kHistOverlay + 4 * p);
    h.HistoryNovelMode[p] = ReadI32(f.data() + kHistNovel + 4 * p);
    for (size_t k = 0; k < 10; ++k) {
      h.HistorySpriteX[p][k] = ReadI32(f.data() + kHistSpriteX + 40 * p + 4 * k);
      h.HistorySpriteY[p][k] = ReadI32(f.data() + kHistSpriteY + 40 * p + 4 * k);
    }
    std::memcpy(h.HistorySceneNames[p].data(), f.data() + kHistScenes + kSceneNameSize * p,
                kSceneNameSize);
    std::memcpy(h.HistoryVoices[p].data(), f.data() + kHistVoices + kVoiceNameSize * p,
                kVoiceNameSize);
  }
}

// Works on the beginning of a file alone; a field beyond the bytes given comes back empty.
SlotSummary ReadSlotSummary(std::span<const uint8_t> head) {
  return {FieldOf(head, kDate, kDateSize), FieldOf(head, kDescription, kDescriptionSize),
          FieldOf(head, kComment, kCommentSize)};
}

std::vector<std::string> ReadSlotPageText(std::span<const uint8_t> file) {
  std::vector<std::string> rows;
  // The file need not have the full slot size, but it must hold the whole text grid; otherwise
  // there are no rows at all.
  if (file.size() < kGridChars + kGridRowSize * TTextGrid::kRows) return rows;
  for (size_t r = 0; r < TTextGrid::kRows; ++r) {
    std::string text = FieldOf(file, kGridChars + kGridRowSize * r, kGridRowSize);
    // Empty rows are dropped, so positions in the result are not grid rows: text in rows 0 and 2
    // gives two strings.
    if (!text.empty()) rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace qrl::savefmt
