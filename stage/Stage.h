#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MediaPlayer.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"

namespace qrl {

class Engine;

class Stage {
 public:
  explicit Stage(Engine& engine) : engine_(engine) {}

  // Layers, 800x600 each; scene composition fills them.
  static constexpr int kLayerWidth = 800;
  static constexpr int kLayerHeight = 600;
  Bitmap SceneImage{kLayerWidth, kLayerHeight};
  Bitmap ScreenImage{kLayerWidth, kLayerHeight};
  Bitmap PreviousScreen{kLayerWidth, kLayerHeight};
  Bitmap WorkImage{kLayerWidth, kLayerHeight};
  Bitmap WipeMask{kLayerWidth, kLayerHeight};

  // Frame pacer (stage/FramePacer.cpp).
  uint32_t FramePacerBase = 0;
  void StartFramePacer();
  // Waits for the next frame of `period` ms and returns how many periods have passed (>= 1).
  int WaitFrame(int32_t period);
  void SleepUntilTick(uint32_t tick);

  // Primitives that use stage state (stage/Blend.h has the pure ones).
  void SetBlendAlpha(int alpha);
  void BlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, int groups);
  void BlendBlock(int x, int y, int alpha);
  void DarkenImage(const Bitmap& src, Bitmap& dst, int v);
  void DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture);

  // Transitions (stage/Transitions.cpp).
  void RunTransition(int32_t n);
  void CrossFade(int step, int interval);
  void CrossFadePreset(int type);
  void DrawMosaic(const Bitmap& bitmap, int size);
  void SepiaFadeScene();
  void SepiaCrossFade();
  int32_t& TransitionSpeed();  // S016
  int32_t& WaitCutByClick();   // S019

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
  // Glyphs and the message window.
  void ApplyMessageFont();
  void SelectTextColor(int code);
  void PrepareCharGlyph(const char* character);
  void DrawGlyphOnScreen(int x, int y);
  void DrawNamePlate(std::string_view name);
  void DrawQuickButtons(int state);
  // Quick buttons and the click-wait cursor, for the input routing.
  void HoverQuickButtons(int x, int y);
  bool ClickQuickButton();
  void EraseClickWaitCursor();
  void AutoModeHook(int flag);
  // The window over the scene and its position.
  void ComposeWindowBackdrop();
  void ToggleWindowPosition(int toggle);
  void DrawMessageWindow();
  // Canvas text: drawn on ScreenImage and the paint box, transparent background; with
  // rightAligned the text ends at x.
  void DrawCanvasText(std::string_view text, int x, int y, int height, uint32_t color,
                      bool rightAligned = false);
  // Picture commands.
  void DrawShakeFrame(int dx, int dy);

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

  // The message window's pictures and state (stage/MessageWindow*.cpp, QuickButtons.cpp,
  // ClickWait.cpp).
  MessageWindowState window;
  bool WindowShown() const;
  void RedrawMessageText();
  void FadeWindow(const Bitmap& from, const Bitmap& to);
  void CaptureAutoGaugeBackground(const Bitmap& screenSource);
  void DrawAutoGauge(int target);
  // The placed button under (x, y), 0 for none; whether the hover rules allow it now.
  int QuickButtonAt(int x, int y);
  bool QuickButtonEnabled(int id);
  void FlashQuickButton(int id);
  void ClickWaitPosition(int& x, int& y);

  // Glyph renderer: cells, cache and colour; the symbol picture "sys_gaiji" and the name plate.
  GlyphRenderer glyphs;
  Bitmap GaijiImage;
  Bitmap NamePlateImage, NamePlateBackdrop, NamePlatePicture;

  // Video ("movie "), stage/Video.cpp.
  // Plays a video file of the game folder in place of the paint box.
  void PlayMovie(std::string_view file);
  // The video stop: the end of play, or a click on the video.
  void Panel2Click();
  // The timer's video step: true while a video is up (the tick ends there).
  bool VideoTimerStep();
  // Shows the picture that has come due; the idle pass and the timer call it while a video is up.
  void VideoStep();
  // Input routing: while the video is shown a click or key goes to it (true: taken).
  bool VideoInput();
  // The media player plays (its mode is playing).
  bool VideoPlaying();

  // Input routing reads these: a background animation runs (the effects set it), and the auto
  // gauge's work picture, whose size is the gauge's hit area.
  bool BgAnimRunning = false;
  Bitmap AutoGaugeWork;

  // The media player and its tag: 20 when a video starts, counted down by the timer.
  std::unique_ptr<MediaPlayer> MPCD;
  int32_t VideoTag = 0;
  // The video is shown and the paint box hidden.
  bool Panel2Visible = false;

  // Entry points and state the script commands use (CommandStubs.cpp until built).
  Bitmap PartsImage;
  uint8_t TransitionDeferred = 0;
  uint8_t WindowBackdropValid = 0;
  int32_t SpriteCount = 0;
  std::string EditorSpriteList;
  int32_t EditorSpriteMark = 0;
  int32_t EditorSpriteCount = 0;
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
  void RunBgAnim(std::string_view arguments);
  void PlayEffectScript(std::string_view label);
  void StartManpu(std::string_view arguments);
  void PlayEfxAnim(std::string_view arguments);
  void RunObjectCommand(std::string_view command);
  void PlayFrameMovie(std::string_view arguments, int mode);
  void PlayScaledFrameMovie(std::string_view arguments);

 private:
  [[maybe_unused]] Engine& engine_;
  int blendAlpha_ = 0;
  // What the paint box showed when the video covered it.
  Bitmap videoCoveredPB_;
};

}  // namespace qrl
