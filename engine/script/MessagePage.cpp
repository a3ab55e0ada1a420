// The message page: where each character goes on the page, new pages and backlog lines.
#include "engine/script/MessagePage.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"

namespace qrl {

namespace {

// Places two-byte characters on a page of text and keeps a rolling log of finished lines.
// OutputMessageChar opens a page if no window is shown, settles wrap and indent, stores the bytes
// in TextGrid, then draws through DrawMessageChar. The log is fed separately through Append, and a
// wrap here only commits the current line. The cursor, TextGridEmpty and the script's
// WrapContinuation flag carry state from one character to the next, and ClearTextGrid resets them
// together while leaving the backlog alone.
constexpr int32_t kWhite = 0xFFFFFF;

// The characters that may not open a row; they overhang the wrap limit instead.
constexpr uint16_t kKinsokuCodes[] = {
    0x8140, 0x8141, 0x8142, 0x8148, 0x8149, 0x815B, 0x8160, 0x816A, 0x8176, 0x8178, 0x8193,
    0x81F4, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8396,
};

// Joins two bytes with the lead byte high, so 0x81 and 0x75 give 0x8175. The unsigned casts
// matter: where char is signed, bytes from 0x80 up would sign-extend and match no table entry.
uint16_t Code(const char* c) {
  return static_cast<uint16_t>(static_cast<unsigned char>(c[0]) << 8 |
                               static_cast<unsigned char>(c[1]));
}

// Rows that open with these brackets are not indented.
bool IsOpeningBracket(const char* c) {
  uint16_t code = Code(c);
  return code == 0x8175 || code == 0x8169 || code == 0x8177;  // 「 （ 『
}

}  // namespace

// ---- Backlog ----

void TBacklog::Validate() {
  LineCount = std::clamp(LineCount, 0, kKept);
  int32_t lineStart = LineCount * kLineSize;
  bytes[lineStart + kLineSize - 1] = '\0';
  for (int n = 0; n < kKept + 1; ++n) bytes[n * kLineSize + kLineSize - 1] = '\0';
  // A position outside the current line's 70 bytes is moved to the end of its text. This needs the
  // clamped LineCount and the NULs written above, because Current() depends on both.
  if (WritePos < lineStart || WritePos > lineStart + kLineSize - 1)
    WritePos = lineStart + static_cast<int32_t>(Current().size());
}

bool TBacklog::Append(std::string_view text) {
  Validate();
  int32_t end = LineCount * kLineSize + kLineSize - 1;
  // The slot's last byte is reserved for the NUL. With 60 bytes already written, 9 fit, so a
  // 12-byte text stores 9 and returns false.
  size_t room = static_cast<size_t>(end - WritePos);
  size_t n = std::min(room, text.size());
  std::memcpy(bytes.data() + WritePos, text.data(), n);
  WritePos += static_cast<int32_t>(n);
  bytes[WritePos] = '\0';
  return n == text.size();
}

void TBacklog::Commit() {
  Validate();
  bytes[WritePos] = '\0';
  if (LineCount == kKept) {
    std::memmove(bytes.data(), bytes.data() + kLineSize, kKept * kLineSize);
  } else {
    ++LineCount;
  }
  WritePos = LineCount * kLineSize;
  bytes[WritePos] = '\0';
}

void TBacklog::Clear() {
  bytes.fill('\0');
  LineCount = 0;
  WritePos = 0;
}

// Index kKept is valid, as it is the line being written once the log is full. The view points into
// bytes, so a later Append or Commit can change what it shows.
std::string_view TBacklog::Line(int n) const {
  if (n < 0 || n > kKept) return {};
  std::string_view line(bytes.data() + n * kLineSize, kLineSize - 1);
  return line.substr(0, line.find('\0'));
}

std::string_view TBacklog::Current() const {
  return Line(std::clamp(LineCount, 0, kKept));
}

// ---- Page ----

bool MessagePage::IsKinsokuChar(const char* character) {
  if (character[0] == '\0' || character[1] == '\0') return false;
  uint16_t code = Code(character);
  return std::find(std::begin(kKinsokuCodes), std::end(kKinsokuCodes), code) !=
         std::end(kKinsokuCodes);
}

void MessagePage::ClearTextGrid() {
  TextGrid.Clear();
  TextCursorColumn = 0;
  TextCursorRow = 0;
  TextGridEmpty = 1;
  WideText = 0;
  TextColorCode = 0;
  CharsOnPage = 0;
  engine_.script.WrapContinuation() = 0;
}

void MessagePage::CommitBacklogLine() {
  BacklogText.Commit();
  engine_.script.WrapContinuation() = 0;
}

void MessagePage::ComputeAutoDelay() {
  // A script may set AutoLevel to anything; keep the divisor positive and the result >= 0.
  int32_t speedMax = std::max(0, engine_.config.LayoutValues[lv::SPD_MAX]);
  int32_t level = std::clamp(engine_.script.AutoLevel(), 0, speedMax);
  int32_t divisor = speedMax - level + 12;
  // Longer pages wait longer, and a higher level raises the delay twice, through a smaller divisor
  // and a larger base. With SPD_MAX 10, level 4 and 36 characters: 36 / 18 + 8 + 2 = 12 ticks.
  engine_.script.interpreter.AutoAdvanceTicks = std::max(0, CharsOnPage) / divisor + 2 * level + 2;
}

// In window mode x and y are relative to the text area and the window offsets are added here;
// otherwise they are already screen positions.
void MessagePage::DrawMessageChar(const char* character, int x, int y) {
  const auto& values = engine_.config.LayoutValues;
  engine_.stage.messageWindow.PrepareCharGlyph(character);
  TextGridEmpty = 0;
  if (engine_.script.InWindowMode()) {
    x += values[lv::MessageWindowPosX] + values[lv::TX_OFS_X];
    y += values[lv::MessageWindowPosY] + values[lv::TX_OFS_Y];
  }
  engine_.stage.messageWindow.DrawGlyphOnScreen(x, y);
}

void MessagePage::OutputMessageChar(const char* character, int width) {
  const auto& values = engine_.config.LayoutValues;
  if (!engine_.stage.messageWindow.WindowShown()) StartNewPage();
  bool window = engine_.script.InWindowMode();
  // Row 0 is left to the speaker line, so body text on a fresh page starts at row 1.
  if (window && TextCursorColumn == 0 && TextCursorRow == 0 &&
      !engine_.script.interpreter.SpeakerLineActive)
    TextCursorRow = 1;

  int limit = window ? values[lv::MOJI_MAX_X] : values[lv::MOJI_MAX2_X];
  if (TextCursorColumn >= limit) {
    // With a limit of 40, such a character still fits at column 40 or 41 but wraps at 42.
    bool overhang = IsKinsokuChar(character) && TextCursorColumn < limit + 2;
    if (!overhang) {
      TextCursorColumn = 0;
      NextRow();
      CommitBacklogLine();  // the wrapping character ends the line it was appended to
      // Must follow CommitBacklogLine, which resets this flag to 0.
      engine_.script.WrapContinuation() = 1;
    }
  }
  if (window && TextCursorColumn == 0 && !IsOpeningBracket(character) && TextCursorRow != 0)
    TextCursorColumn = 2;
  // Returning before the cursor moves means several blanks in a row are all dropped, and none
  // counts towards CharsOnPage.
  if (window && TextCursorColumn == 2 && engine_.script.WrapContinuation() == 1 &&
      Code(character) == 0x8140)
    return;  // a full-width blank does not open a continued row

  const uint8_t color = GridColorCode(TextColorCode);
  TextGrid.Put(TextCursorRow, TextCursorColumn, character[0], color);
  TextGrid.Put(TextCursorRow, TextCursorColumn + 1, character[1], color);

  if (!window) {
    DrawMessageChar(character, TextCursorColumn * values[lv::TX2_PITCH_X] + values[lv::TX2_OFS_X],
                    TextCursorRow * values[lv::TX2_PITCH_Y] + values[lv::TX2_OFS_Y]);
  } else {
    int x = TextCursorColumn * values[lv::TX_PITCH_X];
    int y = TextCursorRow * values[lv::TX_PITCH_Y];
    // Rows past the window's text area stay in the grid and the backlog; drawn, they would
    // cover the window's edge and the scene below, where a new page does not clear them.
    const bool inWindow = TextCursorRow < values[lv::MOJI_MAX_Y];
    if (inWindow) {
      DrawMessageChar(character, x, y);
    } else {
      TextGridEmpty = 0;
    }
    // Wide text advances three columns though only two bytes are stored, so a character at column
    // 2 puts the next at 5.
    if (WideText) width = 3;
  }
  ++CharsOnPage;
  TextCursorColumn += width;
}

// Each path leaves the window marked as shown; otherwise OutputMessageChar would start a new page
// for every character.
void MessagePage::StartNewPage() {
  Stage& stage = engine_.stage;
  RunState& run = engine_.run;
  ClearTextGrid();
  engine_.script.DefaultTextColor() = kWhite;
  stage.messageWindow.SelectTextColor(0);
  if (!engine_.script.InWindowMode()) {
    if (engine_.stage.messageWindow.WindowShown()) {
      stage.scene.ShowNovelBackdrop(false);
      stage.quickButtons.DrawQuickButtons(0);
      stage.messageWindow.DrawMessageWindow();
    } else {
      stage.scene.ShowNovelBackdrop(true);
      stage.quickButtons.DrawQuickButtons(0);
      if (!run.Skipping()) stage.transitions.CrossFadePreset(1);
      engine_.stage.messageWindow.SetWindowShown(true);
    }
    stage.scene.PresentScreenImage();
  } else if (engine_.stage.messageWindow.WindowShown()) {
    stage.messageWindow.RestoreEmptyWindow();
    SpeakerName.clear();
  } else {
    engine_.stage.messageWindow.SetWindowShown(true);
    stage.messageWindow.DrawMessageWindow();
    stage.scene.PresentScreenImage();
  }
  stage.messageWindow.ApplyMessageFont();
}

}  // namespace qrl
