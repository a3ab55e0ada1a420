#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"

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

  // Layers, 800x600 each; scene composition fills them.
  static constexpr int kLayerWidth = 800;
  static constexpr int kLayerHeight = 600;
  Bitmap SceneImage{kLayerWidth, kLayerHeight};
  Bitmap ScreenImage{kLayerWidth, kLayerHeight};
  Bitmap PreviousScreen{kLayerWidth, kLayerHeight};
  Bitmap WorkImage{kLayerWidth, kLayerHeight};
  Bitmap WipeMask{kLayerWidth, kLayerHeight};

  // Entry points and state the script commands use (CommandStubs.cpp until built).
  Bitmap PartsImage;
  uint8_t TransitionDeferred = 0;
  uint8_t WindowBackdropValid = 0;
  std::string SpriteListText;
  int32_t SpriteCount = 0;
  std::string EditorSpriteList;
  int32_t EditorSpriteMark = 0;
  int32_t EditorSpriteCount = 0;
  void StartFramePacer();
  // Waits for the next frame of `period` ms and returns how many periods have passed (>= 1).
  int WaitFrame(int32_t period);
  void DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture);
  void DrawTextCentered(std::string_view text, int x, int y, int colorCode, Bitmap& target);
  int SetSpriteList(std::string_view list);
  void UpdateScreen(int transition);
  void ComposeScreen();
  void DrawPartsRect(std::string_view arguments);
  void LoadPartsPicture(std::string_view arguments);
  void DrawPictureDirect(std::string_view arguments);
  void ScrollPicture(std::string_view arguments);
  void SetOverlay(std::string_view arguments);
  void OpenMessageWindow();
  void CloseMessageWindow();
  void ResetQuickButtonHover();
  void RunBgAnim(std::string_view arguments);
  void PlayEffectScript(std::string_view label);
  void StartManpu(std::string_view arguments);
  void MoveSprites(std::string_view groups);
  void PlayEfxAnim(std::string_view arguments);
  void RunObjectCommand(std::string_view command);
  void PlayFrameMovie(std::string_view arguments, int mode);
  void PlayScaledFrameMovie(std::string_view arguments);
  // Opens a video file in the media player and starts it in the video panel; false when the
  // file cannot be opened.
  bool StartVideo(const std::string& path);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
