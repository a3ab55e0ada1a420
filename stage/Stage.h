#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "stage/Glyphs.h"

namespace qrl {

class Engine;

class Stage {
 public:
  explicit Stage(Engine& engine) : engine_(engine) {}

  // Scene composition (StageStubs.cpp until built).
  void ShowPicture(std::string_view arguments);
  void ShowBackground(std::string_view arguments);
  void ClearSprites(std::string_view arguments);
  // The message page's pictures: the novel-mode backdrop into ScreenImage (keeping the old
  // picture in PreviousScreen when asked), the empty window restored over the page, ScreenImage
  // copied to the paint box.
  void ShowNovelBackdrop(bool keepPrevious);
  void RestoreEmptyWindow();
  void PresentScreenImage();
  // Transitions.
  void CrossFadePreset(int preset);
  // Glyphs and the message window.
  void ApplyMessageFont();
  void SelectTextColor(int code);
  void PrepareCharGlyph(const char* character);
  void DrawGlyphOnScreen(int x, int y);
  void DrawNamePlate(std::string_view name);
  void DrawQuickButtons(int state);
  void DrawMessageWindow();
  // Canvas text: drawn on ScreenImage and the paint box, transparent background; with
  // rightAligned the text ends at x.
  void DrawCanvasText(std::string_view text, int x, int y, int height, uint32_t color,
                      bool rightAligned = false);
  // Picture commands and transitions.
  void DrawShakeFrame(int dx, int dy);
  void SepiaFadeScene();

  // Layers composed by the scene and shown by the loop.
  Bitmap SceneImage{800, 600};
  Bitmap ScreenImage{800, 600};
  std::string BackgroundName;
  std::string SpriteListText;
  // Start-up: layers and the fixed pictures of the window and its controls.
  void CreateLayers();
  void LoadNamePlates();
  void CreateWindowLayers();
  void BuildWindowSkin();
  void LoadQuickButtons();
  void LoadAutoGauge();
  void LoadClickWaitCursor();
  void MoveSprites(std::string_view layout);
  void ResetObjects();
  void LoadStartupDefinitions();
  // Idle and tick steps.
  void StepBackgroundAnimation();
  void StepSymbolAnimation();
  bool HoverControlChanged();
  void ResetQuickButtonHover();
  void AnimateClickWaitCursor();
  // The video player's countdown (20 when a video starts) and its stop.
  int32_t VideoTag = 0;
  bool VideoPlaying();
  void Panel2Click();

  // Glyph renderer: cells, cache and colour; the symbol picture "sys_gaiji" and the name plate.
  GlyphRenderer glyphs;
  Bitmap GaijiImage;
  Bitmap NamePlateImage, NamePlateBackdrop, NamePlatePicture;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
