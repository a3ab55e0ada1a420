/*
 * Makes the components on the heap and publishes each as a plain reference, while ownership stays
 * in the private pointers. Stage.h only forward-declares their types, so the full headers are
 * needed here, where they are made and deleted. A new component needs a pointer, a reference and a
 * place in both sequences below.
 */
#include "stage/Stage.h"

#include "stage/BackgroundAnimation.h"
#include "stage/CanvasText.h"
#include "stage/ClickWait.h"
#include "stage/Effects.h"
#include "stage/FrameMovie.h"
#include "stage/FramePacer.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/Pixels.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/SpriteObjects.h"
#include "stage/Transitions.h"
#include "stage/Video.h"

namespace qrl {

// Members initialise in the order Stage.h declares them, whatever the order here. The references
// come last there, so a component's constructor must not reach another through them: they are not
// bound yet.
Stage::Stage(Engine& engine)
    : engine_(engine),
      glyphs_(std::make_unique<GlyphRenderer>()),
      framePacer_(std::make_unique<FramePacer>(engine)),
      pixels_(std::make_unique<Pixels>(engine)),
      transitions_(std::make_unique<Transitions>(engine)),
      scene_(std::make_unique<Scene>(engine)),
      canvasText_(std::make_unique<CanvasText>(engine)),
      messageWindow_(std::make_unique<MessageWindow>(engine)),
      quickButtons_(std::make_unique<QuickButtons>(engine)),
      clickWait_(std::make_unique<ClickWait>(engine)),
      spriteObjects_(std::make_unique<SpriteObjects>(engine)),
      frameMovie_(std::make_unique<FrameMovie>(engine)),
      video_(std::make_unique<Video>(engine)),
      backgroundAnimation_(std::make_unique<BackgroundAnimation>(engine)),
      effects_(std::make_unique<Effects>(engine)),
      glyphs(*glyphs_),
      framePacer(*framePacer_),
      pixels(*pixels_),
      transitions(*transitions_),
      scene(*scene_),
      canvasText(*canvasText_),
      messageWindow(*messageWindow_),
      quickButtons(*quickButtons_),
      clickWait(*clickWait_),
      spriteObjects(*spriteObjects_),
      frameMovie(*frameMovie_),
      video(*video_),
      backgroundAnimation(*backgroundAnimation_),
      effects(*effects_) {}

// The components go in the reverse of the order they were made.
Stage::~Stage() {
  // The layers outlive these resets, as members go only after the destructor body.
  effects_.reset();
  backgroundAnimation_.reset();
  video_.reset();
  frameMovie_.reset();
  spriteObjects_.reset();
  clickWait_.reset();
  quickButtons_.reset();
  messageWindow_.reset();
  canvasText_.reset();
  scene_.reset();
  transitions_.reset();
  pixels_.reset();
  framePacer_.reset();
  // Every pointer is null from here on, so the members' own destruction deletes nothing twice.
  glyphs_.reset();
}

}  // namespace qrl
