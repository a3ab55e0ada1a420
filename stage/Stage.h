#pragma once
// The stage: the layers the scene is composed into and shown from, and the feature
// components that draw on them (scene, transitions, message window, movies, effects...). The
// components are held out of line, so a change to one component's header rebuilds only its
// users; a file includes the component headers it uses.
#include <memory>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;
class GlyphRenderer;
class FramePacer;
class Pixels;
class Transitions;
class Scene;
class CanvasText;
class MessageWindow;
class QuickButtons;
class ClickWait;
class SpriteObjects;
class FrameMovie;
class Video;
class BackgroundAnimation;
class Effects;

class Stage {
 public:
  explicit Stage(Engine& engine);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Layers, 800x600 each; scene composition fills them.
  static constexpr int kLayerWidth = 800;
  static constexpr int kLayerHeight = 600;
  Bitmap SceneImage{kLayerWidth, kLayerHeight};
  Bitmap ScreenImage{kLayerWidth, kLayerHeight};
  Bitmap PreviousScreen{kLayerWidth, kLayerHeight};
  Bitmap WorkImage{kLayerWidth, kLayerHeight};
  Bitmap WipeMask{kLayerWidth, kLayerHeight};

  // The symbol picture "sys_gaiji" of the glyph renderer.
  Bitmap GaijiImage;

  // Shows the screen again after the window was exposed (Repaint.cpp).
  void PBPaint();
  // The screen image keeps an open menu, question and scene tree unlit: the answer a click
  // would take is lit on the paint box over it, so what shows and what a click takes stay one.
  // Nothing while a system screen covers the story.
  void LightAnswers();
  // A screen or a dialog that gives the story back: the pointer may have moved meanwhile, so
  // what is lit, and what a click takes, is what lies under it now (FollowPointer.cpp).
  void FollowPointer();

 private:
  Engine& engine_;
  std::unique_ptr<GlyphRenderer> glyphs_;
  // Made in this order, destroyed in the reverse.
  std::unique_ptr<FramePacer> framePacer_;
  std::unique_ptr<Pixels> pixels_;
  std::unique_ptr<Transitions> transitions_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<CanvasText> canvasText_;
  std::unique_ptr<MessageWindow> messageWindow_;
  std::unique_ptr<QuickButtons> quickButtons_;
  std::unique_ptr<ClickWait> clickWait_;
  std::unique_ptr<SpriteObjects> spriteObjects_;
  std::unique_ptr<FrameMovie> frameMovie_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<BackgroundAnimation> backgroundAnimation_;
  std::unique_ptr<Effects> effects_;

 public:
  // Glyph renderer: cells, cache and colour; the message window, the canvas text and the
  // screens draw with it.
  GlyphRenderer& glyphs;
  FramePacer& framePacer;
  Pixels& pixels;
  Transitions& transitions;
  Scene& scene;
  CanvasText& canvasText;
  MessageWindow& messageWindow;
  QuickButtons& quickButtons;
  ClickWait& clickWait;
  SpriteObjects& spriteObjects;
  FrameMovie& frameMovie;
  Video& video;
  BackgroundAnimation& backgroundAnimation;
  Effects& effects;
};

}  // namespace qrl
