/*
 * Shows the running script's flag bits and numbered variables as a grid of text and turns mouse
 * positions and typed numbers into changes of them. The view picks the storage and the page picks
 * the half of a value grid. HitTest turns a position into a cell index that already includes the
 * page, and that index drives selection, naming and storing. Edits go straight into the engine's
 * live data, with no copy and no undo. A press in a value grid selects the cell that StoreEdit
 * later writes to, so StoreEdit depends on an earlier MouseDown.
 */
#include "devtools/VariableEditor.h"

#include <cstdio>
#include <utility>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Gallery.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"

namespace qrl {

namespace {

// Both grids are 800 pixels wide: 50 bit cells of 16 or 20 value cells of 40. kGridRight is the
// first pixel past the last cell.
constexpr int kGridLeft = 32, kGridRight = 832;
constexpr int kBitTop = 40, kBitCell = 16;
constexpr int kValueTop = 20, kValueCellWidth = 40, kRowHeight = 16;

// The format must take exactly one int. Text beyond 31 characters would be cut off, which the
// short formats used here do not reach.
std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// A number outside the enum is ignored, and the old view and selection stay. Clearing the hover
// index also makes the next mouse move build a new label, even over the same cell number.
void VariableEditor::SetView(int view) {
  if (view < F || view > G3) return;
  view_ = view;
  EditorSelectedIndex = EditorHoverIndex = -1;
}

// A page holds 25 rows of 20 values, so item 1 starts at 500 and any other item at 0. Cell indexes
// include the page, so a kept selection would point at a cell no longer drawn.
void VariableEditor::SetPage(int item) {
  page_ = item == 1 ? 500 : 0;
  EditorSelectedIndex = EditorHoverIndex = -1;
}

bool VariableEditor::GetBitF(int n) const {
  return engine_.script.FlagBitsF.Test(n);
}
void VariableEditor::SetBitF(int n) {
  engine_.script.FlagBitsF.Set(n);
}
void VariableEditor::ClearBitF(int n) {
  engine_.script.FlagBitsF.Clear(n);
}
bool VariableEditor::GetBitE(int n) const {
  return engine_.script.FlagBitsE.Test(n);
}
void VariableEditor::SetBitE(int n) {
  engine_.script.FlagBitsE.Set(n);
}
void VariableEditor::ClearBitE(int n) {
  engine_.script.FlagBitsE.Clear(n);
}
bool VariableEditor::GetBitCg(int n) const {
  return engine_.script.CgSeenBits.Test(n);
}
void VariableEditor::SetBitCg(int n) {
  engine_.script.CgSeenBits.Set(n);
}
void VariableEditor::ClearBitCg(int n) {
  engine_.script.CgSeenBits.Clear(n);
}
bool VariableEditor::GetBitScene(int n) const {
  return engine_.script.SceneSeenBits.Test(n);
}
void VariableEditor::SetBitScene(int n) {
  engine_.script.SceneSeenBits.Set(n);
}
void VariableEditor::ClearBitScene(int n) {
  engine_.script.SceneSeenBits.Clear(n);
}

// The views G, G2 and G3 are windows of 1000 bits on one set, starting at 0, 1000 and 2000: cell 7
// in G2 is bit 1007. PutBit must shift by the same offset, or a click would change another bit
// than the one drawn.
bool VariableEditor::GetBit(int n) const {
  switch (view_) {
    case F:
      return GetBitF(n);
    case E:
      return GetBitE(n);
    case R:
      return GetBitScene(n);
    default:
      return GetBitCg(n + BitOffset());
  }
}

void VariableEditor::PutBit(int n, bool on) {
  switch (view_) {
    case F:
      on ? SetBitF(n) : ClearBitF(n);
      break;
    case E:
      on ? SetBitE(n) : ClearBitE(n);
      break;
    case R:
      on ? SetBitScene(n) : ClearBitScene(n);
      break;
    default:
      on ? SetBitCg(n + BitOffset()) : ClearBitCg(n + BitOffset());
  }
}

// V and S cells hold V000..V999 and S000..S999; anything else has no value cell.
int* VariableEditor::ValueCell(int index) const {
  // The selection is -1 when nothing is chosen, so this test is also what makes StoreEdit and
  // EditText do nothing then.
  if ((view_ != V && view_ != S) || index < 0 || index > 999) return nullptr;
  ScriptVariables& vars = engine_.script.vars;
  return &(view_ == V ? vars.V(index) : vars.S(index));
}

bool VariableEditor::CellBit(int row, int column) const {
  return GetBit(row * kBitColumns + column);
}

// The index counts along the row first: on page 500, row 2, column 3 is value 543. HitTest uses
// the same sum, which keeps clicks and drawn numbers in step.
int VariableEditor::CellValue(int row, int column) const {
  const int* cell = ValueCell(page_ + row * kValueColumns + column);
  return cell ? *cell : 0;
}

std::vector<std::string> VariableEditor::Lines() const {
  std::vector<std::string> lines;
  if (IsBitView()) {
    lines.push_back(
        "    +00                  +10                 +20                 +30                 +40");
    std::string digits;
    for (int i = 0; i < 5; ++i) digits += "     0 1 2 3 4 5 6 7 8 9";
    lines.push_back(digits);
    for (int r = 0; r < kBitRows; ++r) {
      std::string line = Format("%3d:", r * kBitColumns);
      for (int k = 0; k < kBitColumns; ++k)
        line += CellBit(r, k) ? texts::kSetMark : texts::kClearMark;
      lines.push_back(line);
    }
    return lines;
  }
  if (view_ == T) return lines;
  lines.push_back(
      std::string(view_ == V ? "VAL" : "SYS") +
      "    +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  +10  +11  +12  +13  +14  +15"
      "  +16  +17  +18  +19");
  // Each row starts with a four-character label and gives a value at least five characters, the
  // same proportion as the 32-pixel margin and 40-pixel cells of HitTest.
  for (int r = 0; r < kValueRows; ++r) {
    std::string line = Format("%03d ", page_ + r * kValueColumns);
    for (int k = 0; k < kValueColumns; ++k) line += Format(" %4d", CellValue(r, k));
    lines.push_back(line);
  }
  return lines;
}

// Only the drawn cells count, so a click never reaches a bit or value nobody can see.
std::optional<int> VariableEditor::HitTest(int x, int y) const {
  // The pixel at x = 832 passes this test but divides to column 50, or 20 in a value grid, and is
  // refused by the column check below.
  if (x < kGridLeft || x > kGridRight) return std::nullopt;
  if (IsBitView()) {
    int column = (x - kGridLeft) / kBitCell, row = (y - kBitTop) / kBitCell;
    // The top edge needs its own test because integer division rounds toward zero: y = 30 gives
    // (30 - 40) / 16 = 0, which would pass for the first row.
    if (y < kBitTop || row >= kBitRows || column >= kBitColumns) return std::nullopt;
    return row * kBitColumns + column;
  }
  int column = (x - kGridLeft) / kValueCellWidth, row = (y - kValueTop) / kRowHeight;
  if (y < kValueTop || row >= kValueRows || column >= kValueColumns) return std::nullopt;
  return page_ + row * kValueColumns + column;
}

bool VariableEditor::MouseDown(Button button, int x, int y) {
  const bool rightButton = button == Button::Right;
  // The mode is taken back on a miss, so a press outside the grid does not start painting when the
  // pointer then moves onto it.
  EditorDragMode = rightButton ? 2 : 1;
  std::optional<int> index = HitTest(x, y);
  if (!index) {
    EditorDragMode = 0;
    return false;
  }
  EditorSelectedIndex = *index;
  if (IsBitView()) {
    PutBit(*index, !rightButton);
    return false;
  }
  // Adding ~0u is adding -1 modulo 2^32, so 0 becomes -1. The unsigned sum avoids signed overflow
  // at either end of the range.
  if (int* cell = ValueCell(*index)) {
    // The left button counts up, any other down; wraps like the 32-bit counter it is.
    *cell =
        static_cast<int32_t>(static_cast<uint32_t>(*cell) + (button == Button::Left ? 1u : ~0u));
  }
  return true;
}

// Leaving the grid ends a drag even while the button is held. Within it a bit is written only when
// the pointer enters another cell; the first cell was written by MouseDown.
void VariableEditor::MouseMove(int x, int y) {
  std::optional<int> index = HitTest(x, y);
  if (!index) {
    EditorDragMode = 0;
    return;
  }
  if (*index == EditorHoverIndex) return;
  EditorHoverIndex = *index;
  hoverLabel_ = NameOf(*index);
  if (IsBitView() && EditorDragMode != 0) PutBit(*index, EditorDragMode == 1);
}

std::string VariableEditor::NameOf(int index) const {
  static constexpr const char* kFormats[] = {"F%03d", "V%03d", "S%03d", "E%03d", "T%03d"};
  // The formats stand in enum order from F to T, so the view number picks its own. Reordering View
  // would mislabel cells.
  if (view_ <= T) return Format(kFormats[view_], index);
  const std::vector<std::string>& names = view_ == R
                                              ? engine_.screens.recollection.RecollectionScriptNames
                                              : engine_.screens.gallery.CgNames;
  size_t at = static_cast<size_t>(index + (view_ == R ? 0 : BitOffset()));
  return at < names.size() ? names[at] : std::string(texts::kUnregistered);
}

namespace {

// The byte sequences of the full-width forms: digits U+FF10..U+FF19, U+FF0B "＋", U+FF0D "－"
// and the ideographic space U+3000; U+2212 "−" is a minus sign as well.
constexpr std::string_view kWidePrefix = "\xEF\xBC";
constexpr std::string_view kWidePlus = "\xEF\xBC\x8B", kWideMinus = "\xEF\xBC\x8D";
constexpr std::string_view kMinusSign = "\xE2\x88\x92", kWideBlank = "\xE3\x80\x80";

// Takes one character of `text` from `at` as its ASCII form ('\0' for any other character).
char TakeAscii(std::string_view text, size_t& at) {
  const std::string_view rest = text.substr(at);
  // The wide signs must be tried before the digit branch: they share its first two bytes and would
  // come out there as '\0'.
  for (auto [wide, ascii] : {std::pair{kWidePlus, '+'}, std::pair{kWideMinus, '-'},
                             std::pair{kMinusSign, '-'}, std::pair{kWideBlank, ' '}}) {
    if (rest.starts_with(wide)) {
      at += wide.size();
      return ascii;
    }
  }
  if (rest.size() >= 3 && rest.starts_with(kWidePrefix)) {
    const auto last = static_cast<unsigned char>(rest[2]);
    at += 3;
    return last >= 0x90 && last <= 0x99 ? static_cast<char>('0' + (last - 0x90)) : '\0';
  }
  // The caller must pass `at` below the text's size, since one byte is read here. Stray bytes are
  // taken one at a time, so the caller's loop still ends.
  const char c = rest[0];
  at += 1;
  return static_cast<unsigned char>(c) < 0x80 ? c : '\0';
}

}  // namespace

VariableEditor::TypedValue VariableEditor::ReadTypedValue(std::string_view text) {
  std::string ascii;
  // A '\0' for an unknown character is kept in the string, and the digit check below then turns
  // the text down instead of skipping over it.
  for (size_t at = 0; at < text.size();) ascii += TakeAscii(text, at);
  // A value pasted with its line's end (from a terminal or an editor) carries a line break.
  constexpr const char* kBlanks = " \t\r\n";
  const size_t first = ascii.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {Typed::Empty};
  const std::string_view number =
      std::string_view(ascii).substr(first, ascii.find_last_not_of(kBlanks) + 1 - first);
  const bool negative = number[0] == '-';
  // One sign is dropped at most, so "+-5", "- 5" and a lone "-" are no numbers.
  const std::string_view digits = number.substr(number[0] == '-' || number[0] == '+' ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return {Typed::NotNumber};
  // Counted in 64 bits, stopping as soon as the count leaves the int32 range.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t magnitude = 0;
  for (const char digit : digits) {
    magnitude = magnitude * 10 + (digit - '0');
    if (magnitude > limit) return {Typed::OutOfRange};
  }
  return {Typed::Number, static_cast<int32_t>(negative ? -magnitude : magnitude)};
}

// The cell is looked up before the text is read, so without a selection even bad text gives
// NoCell. A refused text leaves the old value in place.
VariableEditor::Store VariableEditor::StoreEdit(std::string_view text) {
  int* cell = ValueCell(EditorSelectedIndex);
  if (!cell) return Store::NoCell;
  const TypedValue typed = ReadTypedValue(text);
  switch (typed.kind) {
    case Typed::Number:
      *cell = typed.value;
      return Store::Stored;
    case Typed::Empty:
      return Store::Empty;
    case Typed::NotNumber:
      return Store::NotNumber;
    case Typed::OutOfRange:
      return Store::OutOfRange;
  }
  return Store::NotNumber;
}

std::string VariableEditor::EditText() const {
  const int* cell = ValueCell(EditorSelectedIndex);
  return cell ? std::to_string(*cell) : "";
}

std::string VariableEditor::SelectedCellName() const {
  return ValueCell(EditorSelectedIndex) ? NameOf(EditorSelectedIndex) : "";
}

}  // namespace qrl
