#pragma once
// Strings drawn glyph by glyph into a picture, for the game screens. A byte of 0x80 or above
// starts a two-byte character; the first character stands one pitch right of x.
#include <string_view>

#include "platform/Bitmap.h"
#include "stage/Glyphs.h"

namespace qrl {

class Engine;

// pitch is the column pitch of one byte; defaultColor is what colour code 0 draws.
void DrawTextLeft(GlyphRenderer& glyphs, std::string_view text, int x, int y, int colorCode,
                  Bitmap& target, int pitch, TColor defaultColor);
void DrawTextCentered(GlyphRenderer& glyphs, std::string_view text, int x, int y, int colorCode,
                      Bitmap& target, int pitch, TColor defaultColor);

// The engine's forms: pitch TX_PITCH_X (or the given one), default colour S037.
void DrawTextLeft(Engine& engine, std::string_view text, int x, int y, int colorCode,
                  Bitmap& target);
void DrawTextCentered(Engine& engine, std::string_view text, int x, int y, int colorCode,
                      Bitmap& target);
void DrawTextCenteredPitch(Engine& engine, std::string_view text, int x, int y, int colorCode,
                           Bitmap& target, int pitch);

}  // namespace qrl
