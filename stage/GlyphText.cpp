/*
 * Draws a byte string as a row of glyphs, left-aligned or centred, on a grid whose column is one
 * byte wide. The engine forms fetch the pitch and default colour from the configuration and script
 * variables and pass them to the renderer forms, which cut the text at its NUL and work out the
 * origin. The shared loop then selects the colour once and prepares and draws each character in
 * turn; the pair must stay together, because the renderer holds a single prepared glyph.
 */
#include "stage/GlyphText.h"

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Glyphs.h"
#include "stage/MessageDrawing.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// The text up to its first NUL, as a C string would end.
std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Walks the string by 1-based byte index; each character is drawn at originX + i * pitch.
void DrawTextFrom(GlyphRenderer& glyphs, std::string_view text, int originX, int y, int colorCode,
                  Bitmap& target, int pitch, TColor defaultColor) {
  glyphs.SelectTextColor(colorCode, defaultColor);
  for (size_t i = 1; i <= text.size();) {
    const auto c = static_cast<unsigned char>(text[i - 1]);
    // A high byte at the very end of the text has no partner and is taken alone, so the substring
    // and the step stay inside the text.
    const size_t len = c >= 0x80 && i < text.size() ? 2 : 1;
    glyphs.PrepareCharGlyph(text.substr(i - 1, len));
    // The position follows bytes, not characters: with originX 100 and pitch 10, a one-byte, a
    // two-byte and a one-byte character are drawn at 110, 120 and 140.
    glyphs.DrawGlyph(target, originX + static_cast<int>(i) * pitch, y);
    i += len;
  }
}

}  // namespace

void DrawTextLeft(GlyphRenderer& glyphs, std::string_view text, int x, int y, int colorCode,
                  Bitmap& target, int pitch, TColor defaultColor) {
  DrawTextFrom(glyphs, UpToNul(text), x, y, colorCode, target, pitch, defaultColor);
}

void DrawTextCentered(GlyphRenderer& glyphs, std::string_view text, int x, int y, int colorCode,
                      Bitmap& target, int pitch, TColor defaultColor) {
  // The cut comes before the measuring, or bytes behind the NUL would push the text to the left.
  text = UpToNul(text);
  // Four bytes at pitch 12 make a width of 48, so the origin is x - 24 and the first glyph stands
  // at x - 12.
  const int width = static_cast<int>(text.size()) * pitch;
  DrawTextFrom(glyphs, text, x - width / 2, y, colorCode, target, pitch, defaultColor);
}

void DrawTextLeft(Engine& engine, std::string_view text, int x, int y, int colorCode,
                  Bitmap& target) {
  DrawTextLeft(engine.stage.glyphs, text, x, y, colorCode, target,
               engine.config.LayoutValues[glyph_keys::TX_PITCH_X],
               static_cast<TColor>(engine.script.vars.S(SysVar::DefaultTextColor)));
}

void DrawTextCentered(Engine& engine, std::string_view text, int x, int y, int colorCode,
                      Bitmap& target) {
  DrawTextCenteredPitch(engine, text, x, y, colorCode, target,
                        engine.config.LayoutValues[glyph_keys::TX_PITCH_X]);
}

void DrawTextCenteredPitch(Engine& engine, std::string_view text, int x, int y, int colorCode,
                           Bitmap& target, int pitch) {
  DrawTextCentered(engine.stage.glyphs, text, x, y, colorCode, target, pitch,
                   static_cast<TColor>(engine.script.vars.S(SysVar::DefaultTextColor)));
}

}  // namespace qrl
