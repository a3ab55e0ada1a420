#pragma once
// Drawing of the message page: one character as the interpreter outputs it, the whole page
// again from the text grid, and the speaker-name plate.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/PaintSurface.h"
#include "stage/Glyphs.h"

namespace qrl {

class Engine;

// Indexes of the game definition's layout values used here.
namespace glyph_keys {
constexpr int WINDOW_X = 51, WINDOW_Y = 52;  // MessageWindowPos
constexpr int TX_OFS_X = 58, TX_OFS_Y = 59, TX_PITCH_X = 60, TX_PITCH_Y = 61, MOJI_MAX_X = 62,
              MOJI_MAX_Y = 63;
constexpr int TX2_OFS_X = 64, TX2_OFS_Y = 65, TX2_PITCH_X = 66, TX2_PITCH_Y = 67, MOJI_MAX2_X = 68,
              MOJI_MAX2_Y = 69;
constexpr int NP_SZ_X = 70, NP_SZ_Y = 71, NP_OFS_X = 72, NP_OFS_Y = 73, NP_TYPE = 74;
}  // namespace glyph_keys

// Where the characters of the page stand. In window mode the origin is the window position
// plus the text offset and row 0 is the speaker's name; in novel mode it is the screen offset.
struct TextPageLayout {
  bool novelMode = false;
  int originX = 0, originY = 0;
  int pitchX = 0, pitchY = 0;
  int columns = 0, rows = 0;  // MOJI_MAX_X / MOJI_MAX_Y of the mode
};
TextPageLayout MessageTextLayout(Engine& engine);

// The page: characters and colour codes, 20 rows of 100 bytes each.
struct TextGridView {
  static constexpr int kRows = 20, kColumns = 100;
  std::span<const uint8_t, kRows * kColumns> chars;
  std::span<const uint8_t, kRows * kColumns> colors;
  bool empty = false;  // TextGridEmpty
};

// The pictures a character of the page goes into: the screen picture, the background
// animation's frames while one runs, and the paint box, which shows the drawn area from the
// frame on display (the screen picture when none is given).
struct ScreenTargets {
  Bitmap& screen;
  PaintSurface* pb = nullptr;
  std::span<Bitmap* const> animFrames = {};
  const Bitmap* shownFrame = nullptr;
};

// Draws the prepared glyph at (x, y) on the screen (and animation frames) and shows it.
void DrawGlyphOnScreen(GlyphRenderer& glyphs, ScreenTargets& targets, int x, int y);
// One character of the page at (x, y); in window mode (x, y) are taken from the text origin.
// The caller clears TextGridEmpty.
void DrawMessageChar(GlyphRenderer& glyphs, const TextPageLayout& layout, std::string_view ch,
                     int x, int y, ScreenTargets& targets);
// The whole page again. In window mode drawNamePlate gets row 0 first when it holds a name; it
// may change the default colour, which is read after it.
void RedrawMessageText(GlyphRenderer& glyphs, const TextPageLayout& layout,
                       const TextGridView& grid, const int32_t& defaultTextColor,
                       const std::function<void(std::string_view)>& drawNamePlate,
                       ScreenTargets& targets);

// Speaker colour: the first defined entry 1..59 with that name, else white; yellow in page rewind.
TColor SpeakerNameColor(std::span<const std::string> names, std::span<const TColor> colors,
                        std::span<const int32_t> defined, std::string_view name, bool pageRewind);
constexpr TColor kPageRewindNameColor = 0x00FFFF;

struct NamePlate {
  int type = 0;      // NP_TYPE: 0 backdrop only, 1 with the plate picture
  int x = 0, y = 0;  // window position + NP_OFS
  Bitmap& image;     // NamePlateImage
  const Bitmap& backdrop;
  const Bitmap& picture;  // plate on top, its mask below
};
// Draws the name in nameColor onto the plate and shows the plate on the screen.
void DrawNamePlate(GlyphRenderer& glyphs, const NamePlate& plate, std::string_view name,
                   TColor nameColor, int pitch, ScreenTargets& targets);

}  // namespace qrl
