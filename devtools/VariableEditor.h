#pragma once
// The variable editor's logic: views of the script variables and flag sets as grids, cell
// hit tests, mouse editing and typed values. The form only draws and forwards events.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class VariableEditor {
 public:
  enum View { F, V, S, E, T, G, R, G2, G3 };
  static constexpr int kBitRows = 20, kBitColumns = 50;
  static constexpr int kValueRows = 25, kValueColumns = 20;

  explicit VariableEditor(Engine& engine) : engine_(engine) {}

  // RadioGroup2 and RadioGroup1: a change drops the selected cell, which belonged to the old grid.
  void SetView(int view);
  void SetPage(int item);
  int view() const { return view_; }
  int page() const { return page_; }
  [[nodiscard]] bool IsBitView() const { return view_ == F || view_ == E || view_ >= G; }

  // The drawn text: the header lines, then one line a row.
  std::vector<std::string> Lines() const;
  [[nodiscard]] bool CellBit(int row, int column) const;
  int CellValue(int row, int column) const;

  // The cell index under (x, y) of the grid picture, or nullopt outside the drawn cells.
  [[nodiscard]] std::optional<int> HitTest(int x, int y) const;
  enum class Button { Left, Right, Middle };
  // Returns true when Edit1 should be enabled, with EditText() to show.
  bool MouseDown(Button button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp() { EditorDragMode = 0; }
  // What typed text (UTF-8) says as a value of a V or S cell, an int32: decimal digits with
  // an optional sign and blanks or line breaks around them. Full-width digits, signs and blanks
  // count as their ASCII forms, as an input method gives them for the same number.
  enum class Typed { Number, Empty, NotNumber, OutOfRange };
  struct TypedValue {
    Typed kind = Typed::Empty;
    int32_t value = 0;
  };
  [[nodiscard]] static TypedValue ReadTypedValue(std::string_view text);
  // Button2, Return and leaving Edit1: the typed number goes into the selected V or S cell.
  // Anything else stores nothing and says why; NoCell when no value cell is selected.
  enum class Store { Stored, NoCell, Empty, NotNumber, OutOfRange };
  [[nodiscard]] Store StoreEdit(std::string_view text);
  // The selected cell's value as the box shows it, or "" without a value cell.
  std::string EditText() const;
  // "V012" or "S512": the selected value cell's name, or "" without one.
  std::string SelectedCellName() const;
  // Label2: the name of the cell under the mouse (CP932).
  const std::string& HoverLabel() const { return hoverLabel_; }

  // Bit accessors with the engine's bounds; out-of-range indexes read false and store nothing.
  [[nodiscard]] bool GetBitF(int n) const;
  void SetBitF(int n);
  void ClearBitF(int n);
  [[nodiscard]] bool GetBitE(int n) const;
  void SetBitE(int n);
  void ClearBitE(int n);
  [[nodiscard]] bool GetBitCg(int n) const;
  void SetBitCg(int n);
  void ClearBitCg(int n);
  [[nodiscard]] bool GetBitScene(int n) const;
  void SetBitScene(int n);
  void ClearBitScene(int n);

  int EditorDragMode = 0;  // 0 none, 1 setting, 2 clearing
  int EditorSelectedIndex = -1;
  int EditorHoverIndex = -1;

 private:
  int BitOffset() const { return view_ == G2 ? 1000 : view_ == G3 ? 2000 : 0; }
  int* ValueCell(int index) const;
  [[nodiscard]] bool GetBit(int n) const;
  void PutBit(int n, bool on);
  std::string NameOf(int index) const;

  Engine& engine_;
  int view_ = F;
  int page_ = 0;
  std::string hoverLabel_;
};

}  // namespace qrl
