#pragma once
// TGameConfig: everything the game definition script "_config" sets. Unset values are 0 or empty.
// Texts are CP932 bytes as written in the script.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resources/LayoutKeys.h"
#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// A colour with red in the low byte, green in the next and blue in the third (0x0000FF is red).

// NAME: the speakers' names and the colours their names are drawn in.
struct TSpeakerTable {
  static constexpr int kCount = 60;
  std::array<std::string, kCount> names;
  std::array<TColor, kCount> colors{};
  std::array<int32_t, kCount> defined{};
};

// CFG_*: the graphical settings screen, in storage order.
struct TConfigScreenLayout {
  using Int2 = std::array<int32_t, 2>;
  using Int4 = std::array<int32_t, 4>;
  std::array<std::string, 2> Gra;  // CFG_GRA fields 0 and 1
  std::string VolKnob;             // CFG_VOL_KNOB
  std::string AutoKnob;            // CFG_AUTO_KNOB
  Int4 WmWin{}, WmFull{}, GmNormal{}, GmFast{}, TmNormal{}, TmFast{}, MsStop{}, MsNone{}, MwScene{},
      MwLog{}, Close{}, Detail{}, VolCvTest{}, VolDefault{}, Default{};
  Int2 VolBar{};
  // CFG_VOL1..4: field 0 goes to VolFirst[k - 1], field 1 to VolSecond[k - 1].
  Int4 VolFirst{}, VolSecond{};
  Int4 Auto{};
  std::array<int32_t, 12> RightClick{};
  std::array<int32_t, 12> Hse{};
  std::array<int32_t, 10> Sound{};
  Int2 ShaselSize{};
  std::array<std::array<int32_t, 6>, 3> Shasel{};  // CFG_SHASEL1..3
  std::array<int32_t, 6> Voice{};
};

// PANEL_*: the skinned yes/no prompt.
struct TPromptPanel {
  struct Point {
    int32_t x = 0, y = 0;
  };
  int32_t Use = 0;
  Point Base, Yes, No;
};

// LOG_*: the backlog screen.
struct TBacklogLayout {
  using Int4 = std::array<int32_t, 4>;
  Int4 Bar{}, BarInside{}, BarUp{}, BarDown{}, Window{};
  int32_t FontSize = 0, Pitch = 0, Lines = 0;
};

// QB_*: 7 columns of 20 rows, one row per quick button; [column][row]. Column 0 is the kind.
using TQuickButtonTable = std::array<std::array<int32_t, 20>, 7>;

struct TGameConfig {
  // Indexes 51..111 are used (names in lv::); 87 and 89 are texts, kept below.
  std::array<int32_t, 112> LayoutValues{};
  std::string FontName;  // FONT_NAME [87]
  std::string Gaiji;     // GAIJI [89], field 0 of the value

  TSpeakerTable SpeakerTable;

  std::string RegistrySection;  // GAME_ID
  std::string MakerName;        // MAKER
  std::string RegistryKeyPath;  // MAKER_REG
  std::string GameTitle;        // TITLE
  std::array<std::string, 4> DefaultPlayerNames;

  TConfigScreenLayout ConfigScreenLayout;
  TPromptPanel PromptPanel;
  int32_t TachiType = 0;  // 1: sprite picture and mask side by side
  TBacklogLayout BacklogLayout;
  TQuickButtonTable QuickButtonTable{};

  int32_t layout(int index) const {
    return index >= 0 && index < static_cast<int>(LayoutValues.size()) ? LayoutValues[index] : 0;
  }
};

// Reads "_config" into engine.config. A missing "_config" leaves everything as it was.
void ParseConfigScript(Engine& engine);

// The reader itself, over a script's text: NUL-terminated lines (the last NUL may be missing).
void ParseConfigText(TGameConfig& config, std::string_view text);

// The text of a _config number: optional leading blanks, an optional sign and decimal digits.
// Anything else, and a value outside int32, is 0.
int32_t ConfigNumber(std::string_view text);

// How many keys the reader accepts.
size_t ConfigKeyCount();

}  // namespace qrl
