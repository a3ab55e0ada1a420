#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // Canvas text on any picture, transparent background, `height` pixels to the em, in the
  // message font's face; and the width that text takes (stage/CanvasText.cpp).
  void DrawCanvasTextOn(Bitmap& target, std::string_view text, int x, int y, int height,
                        TColor color);
  int CanvasTextWidth(std::string_view text, int height);
  // Picture commands.
  void DrawShakeFrame(int dx, int dy);
  // Stops a running background animation (stage/ServicesStubs.cpp until built).
  void StopBackgroundAnimation();

  std::string BackgroundName;
  std::string SpriteListText;

  // ---- Scene composition (stage/Scene*.cpp) ----
  // Longest texts of the fixed name fields, without their NUL; longer ones are refused.
  static constexpr size_t kBackgroundNameMax = 29;
  static constexpr size_t kSpriteListTextMax = 59;
  static constexpr size_t kOverlayNameMax = 59;
  static constexpr int kSpriteSlots = 5;
  // The scene's own layers: the background takes the size of each picture loaded into it.
  Bitmap BackgroundLayer{kLayerWidth, kLayerHeight};
  Bitmap OverlayImage{kLayerWidth, kLayerHeight};
  Bitmap NovelBackdrop{kLayerWidth, kLayerHeight};
  Bitmap SpriteSplitImage{kLayerWidth, kLayerHeight};
  // The five most recent sprite pictures with their masks, filled round robin.
  struct TSpriteCache {
    std::array<Bitmap, kSpriteSlots> mask, picture;
    std::array<std::string, kSpriteSlots> name{"0", "0", "0", "0", "0"};
    int32_t next = 0;
  };
  TSpriteCache SpriteCache;
  std::array<int32_t, kSpriteSlots> SpriteSlots{};
  std::array<std::string, kSpriteSlots> SpriteNames;
  std::string OverlayName = "OFF";
  uint8_t PictureChanged = 0;
  int32_t SpriteChangeCount = 0;
  std::vector<std::string> SpriteSetList, BackgroundSetList;
  std::string EditorBackgroundName;
  int32_t EditorBackgroundMark = 0;

  void ComposeScene();
  void LoadBackground(std::string_view name);
  // Any scene picture by name: "#" composite, "S" colour or archive picture; 1 when nothing
  // was found.
  int LoadScenePicture(std::string_view name, Bitmap& bitmap);
  void LoadSpriteSets();
  void LoadBackgroundSets();
  void DrawCompositeSprite(std::string_view name, int x, int y);
  void DrawOverlay();
  void ApplySceneFilter();
  void FinishSceneReload() {}
  void StopManpu();
  // The cache entry of a sprite picture, loading it into the next entry when it is not there.
  int FindOrLoadSprite(const std::string& name);
  // A sprite picture with its mask: split side by side (TACHI_TYPE 1) or with its "M" mask.
  void LoadSpritePicture(std::string_view name, Bitmap& picture, Bitmap& mask);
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

  // ---- Sprite objects, "obj_" (stage/SpriteObjects.cpp) ----
  static constexpr int kObjectSlotCount = 32;
  struct TObjectSlot {
    Bitmap picture;  // the object over its mask (lower half)
    Bitmap work;     // the screen area under the object, then the object blended over it
    bool used = false;
  };
  std::array<TObjectSlot, kObjectSlotCount> ObjectSlots;
  Bitmap ObjectBatchCanvas;
  bool ObjectBatchActive = false;

 private:
  [[maybe_unused]] Engine& engine_;
  int blendAlpha_ = 0;
  // What the paint box showed when the video covered it.
  Bitmap videoCoveredPB_;
};

// One colour digit of an "S" name: '0'..'9' and 'a'..'f' give 16 x the value, 'g' 255, else 0.
int ColorDigitValue(char c);
// The index just after the first "," or " " of the text, 0 when there is none.
size_t SkipFirstArg(std::string_view text);

}  // namespace qrl
