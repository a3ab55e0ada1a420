#pragma once
// The message window: its pictures at start-up, the skin recoloured with the player's colour,
// the window blended over the scene, its place on the screen, the fades in and out, the
// message text and the speaker's name plate drawn into it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class MessageWindow {
 public:
  explicit MessageWindow(Engine& engine) : engine_(engine) {}

  // Start-up: the name plates, the window's layers and its skin.
  void LoadNamePlates();
  void CreateWindowLayers();
  void BuildWindowSkin();
  // Whether the window stands on the screen. A screen drawn without it (a gallery, a replay,
  // a background animation, an overlay) forgets it; the page and the script put it back.
  [[nodiscard]] bool WindowShown() const { return MessageWindowShown; }
  void SetWindowShown(bool shown) { MessageWindowShown = shown; }
  void ForgetWindow() { MessageWindowShown = false; }
  void ComposeWindowBackdrop();
  void DrawMessageWindow();
  // While a background animation runs: the frame on display as the screen picture, with what
  // stands on the screen outside the window drawn over it.
  void ShowAnimationFrame(const Bitmap& frame);
  void RestoreEmptyWindow();
  void ToggleWindowPosition(int toggle);
  void OpenMessageWindow();
  void CloseMessageWindow();
  // Glyphs and the text in the window.
  void ApplyMessageFont();
  void SelectTextColor(int code);
  void PrepareCharGlyph(const char* character);
  void DrawGlyphOnScreen(int x, int y);
  void DrawNamePlate(std::string_view name);

  // The cached window backdrop no longer matches the screen (the scene, a sprite, the layout
  // or a setting changed); the next compose blends the window again.
  void InvalidateBackdrop() { WindowBackdropValid = false; }
  [[nodiscard]] bool BackdropValid() const { return WindowBackdropValid; }

  // Upper half the window's colour, lower half its opacity.
  Bitmap WindowSkin;
  // The window over the scene, and its copy reused while the backdrop stays valid.
  Bitmap WindowFrame, WindowFrameCache;
  // The scene darkened under the window in novel mode.
  Bitmap NovelBackdrop{800, 600};

 private:
  // False when another game replaced the one it ran in meanwhile.
  [[nodiscard]] bool FadeWindow(const Bitmap& from, const Bitmap& to);
  // The window over the scene (or the animation's frames) as it is now, when the kept one is
  // out of date or was composed without its buttons (inside an effect); in window mode.
  void ComposeInvalidBackdrop();
  void RedrawMessageText();
  void CaptureAutoGaugeBackground(const Bitmap& screenSource);
  // The day picture over the screen picture, where the story shows it.
  void DrawDayOverlayInStory();

  bool MessageWindowShown = false;
  // WindowFrameCache holds the whole window (skin, buttons, gauge) over the current scene.
  bool WindowBackdropValid = false;

  // The speakers' plate pictures "np01", "np02", ...
  std::vector<Bitmap> NamePlatePictures;

  // The speaker's name plate.
  Bitmap NamePlateImage, NamePlateBackdrop, NamePlatePicture;

  Engine& engine_;
};

}  // namespace qrl
