#pragma once
// The message page: the text grid and the backlog lines, with the sizes the save format fixes,
// and the characters put on the page.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/script/FixedStr.h"

namespace qrl {

// Two planes of 20 rows x 100 byte columns: the characters and their colour codes.
struct TTextGrid {
  static constexpr int kRows = 20;
  static constexpr int kColumns = 100;
  std::array<std::array<char, kColumns>, kRows> chars{};
  std::array<std::array<uint8_t, kColumns>, kRows> colors{};

  void Clear() {
    chars = {};
    colors = {};
  }
  // Stores one byte; cells outside the grid are dropped.
  void Put(int row, int column, char c, uint8_t color) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    chars[row][column] = c;
    colors[row][column] = color;
  }
  // The text of a row up to its first NUL.
  std::string_view Row(int row) const {
    if (row < 0 || row >= kRows) return {};
    std::string_view all(chars[row].data(), kColumns);
    return all.substr(0, all.find('\0'));
  }
};

// 200 kept lines of 70 bytes and the line being written (LineCount, at most 200).
// Each line holds at most 69 bytes and a NUL; bytes beyond are dropped.
class TBacklog {
 public:
  static constexpr int kKept = 200;
  static constexpr int kLineSize = 70;

  std::array<char, (kKept + 1) * kLineSize> bytes{};
  int32_t LineCount = 0;
  int32_t WritePos = 0;

  // Appends to the current line; returns false when the bytes did not fit.
  bool Append(std::string_view text);
  // Ends the current line; at 200 kept lines the oldest is dropped.
  void Commit();
  void Clear();
  std::string_view Line(int n) const;
  // The bytes already in the line being written.
  std::string_view Current() const;
  // Brings LineCount and WritePos back into range after a raw restore.
  void Validate();
};

class Engine;

// A colour code as the text grid keeps it, in a byte: codes past 7 give palette entry code mod 8,
// so 8, 16, ... are kept as 8 (the palette's white, not the default colour 0) and a negative
// code, which draws in the default colour, as 0.
constexpr uint8_t GridColorCode(int32_t code) {
  return code <= 0 ? 0 : static_cast<uint8_t>((code - 1) % 8 + 1);
}

class MessagePage {
 public:
  explicit MessagePage(Engine& engine) : engine_(engine) {}

  TTextGrid TextGrid;
  int32_t TextCursorColumn = 0;
  int32_t TextCursorRow = 0;
  uint8_t TextGridEmpty = 1;
  int32_t WideText = 0;
  int32_t TextColorCode = 0;
  int32_t CharsOnPage = 0;
  FixedStr<20> SpeakerName;
  TBacklog BacklogText;

  void OutputMessageChar(const char* character, int width);
  void StartNewPage();
  void ClearTextGrid();
  void CommitBacklogLine();
  void ComputeAutoDelay();
  // The cursor to the next row. It stops one past the grid's last row: a page longer than the
  // grid keeps its extra text in the backlog only, and the cursor stays one a save can hold.
  void NextRow() { TextCursorRow = std::min(TextCursorRow + 1, TTextGrid::kRows); }
  void DrawMessageChar(const char* character, int x, int y);
  [[nodiscard]] static bool IsKinsokuChar(const char* character);

 private:
  Engine& engine_;
};

}  // namespace qrl
