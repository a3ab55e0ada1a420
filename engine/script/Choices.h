#pragma once
// Selections: text choices, novel-mode choice buttons and click maps, with the option table
// they share.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/run/Modes.h"
#include "engine/script/FixedStr.h"
#include "platform/Bitmap.h"

namespace qrl {

struct TChoiceOption {
  FixedStr<65> text;      // 64 bytes and a NUL
  uint32_t position = 0;  // where the option's lines start (entry 0: the block's "}" line)
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Click maps: the highlight piece of a "#" entry and where it goes.
  int32_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0, dx = 0, dy = 0;
  // Click maps: colour entries (y1 == kColorEntry) hit by a key colour and set a cursor.
  int32_t colorKey = 0;
  int32_t cursor = 0;
  uint8_t enabled = 0;
};

constexpr int kMaxChoices = 32;
constexpr int32_t kColorEntry = -999;
// Entry 0 holds the block end; options are 1..kMaxChoices.
using TChoiceOptions = std::array<TChoiceOption, kMaxChoices + 1>;
// The recorded answers: as many as the save slots keep.
constexpr int kChoiceRecordSize = 1024;

class Engine;

class Choices {
 public:
  explicit Choices(Engine& engine) : engine_(engine) {}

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

  // Start-up: the choice box pictures (the wide pair always, so any layout finds them).
  void LoadChoicePictures();
  void ShowChoices(int32_t preselect);
  void DrawTextChoices();
  void HighlightChoice(int32_t n);
  // The option a click takes, lit on the paint box again after the screen was shown anew (the
  // screen image keeps the unlit menu).
  void ShowLitChoice();
  // Input: mouse moves while a text choice is open, and while a click map is.
  void ChoiceMouseMove(int x, int y);
  void ClickMapMouseMove(int x, int y);
  // Shows a click map's cursor (0 the default) when it differs from the one shown.
  void ShowClickMapCursor(int32_t cursor);
  // Input: a click while a selection is open.
  void CommitChoice(MouseButton button);
  void JumpToChosenOption();
  // The chosen option blinks; false when a load replaced the game meanwhile, which then
  // draws nothing more of it.
  [[nodiscard]] bool BlinkChoice();
  void ChoiceTimerTick();
  // The tick's step while a selection is open.
  void SelectionTimerStep();
  void RestoreChoiceBackground();
  void CloseChoiceDisplay();
  // While a prompt is asked over an open menu, the screen shows as it was before the options
  // were drawn; ShowChoicesAgain puts them back, the one under the pointer lit.
  void HideChoices();
  void ShowChoicesAgain();
  void LoadClickMap(std::string_view name);
  void ReadClickMapOptions();
  void SwitchBlock(std::string_view label);
  // The spacing of the open menu's rows, and option n's row on the screen.
  int ChoicePitch();
  Rect ChoiceRect(int32_t n);

 private:
  int ParseChoiceBlock();
  void PresentChoiceRects(int32_t lit);
  // The click map's screen with entry n's highlight piece, onto the paint box.
  void LightClickMapEntry(int32_t n);

  // The screen with the open menu, kept while HideChoices has it off the screen.
  Bitmap HiddenMenuScreen;
  bool MenuHidden = false;

  Engine& engine_;
};

}  // namespace qrl
