#include "screens/Screens.h"

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Backlog.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/MapControl.h"
#include "screens/NameEntry.h"
#include "screens/PageHistory.h"
#include "screens/PanicScreen.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/SceneTree.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "screens/SystemData.h"
#include "screens/WindowErase.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/Stage.h"
#include "stage/Video.h"

namespace qrl {

Screens::Screens(Engine& engine)
    : engine_(engine),
      backlog_(std::make_unique<Backlog>(engine)),
      pageHistory_(std::make_unique<PageHistory>(engine)),
      windowErase_(std::make_unique<WindowErase>(engine)),
      panicScreen_(std::make_unique<PanicScreen>(engine)),
      saveSlots_(std::make_unique<SaveSlots>(engine)),
      systemData_(std::make_unique<SystemData>(engine)),
      nameEntry_(std::make_unique<NameEntry>(engine)),
      configScreen_(std::make_unique<ConfigScreen>(engine)),
      staffRoll_(std::make_unique<StaffRoll>(engine)),
      sequenceRoll_(std::make_unique<SequenceRoll>(engine)),
      gallery_(std::make_unique<Gallery>(engine)),
      recollection_(std::make_unique<Recollection>(engine)),
      sceneTree_(std::make_unique<SceneTree>(engine)),
      mapControl_(std::make_unique<MapControl>(engine)),
      backlog(*backlog_),
      pageHistory(*pageHistory_),
      windowErase(*windowErase_),
      panicScreen(*panicScreen_),
      saveSlots(*saveSlots_),
      systemData(*systemData_),
      nameEntry(*nameEntry_),
      configScreen(*configScreen_),
      staffRoll(*staffRoll_),
      sequenceRoll(*sequenceRoll_),
      gallery(*gallery_),
      recollection(*recollection_),
      sceneTree(*sceneTree_),
      mapControl(*mapControl_) {}

// The components go in the reverse of the order they were made.
Screens::~Screens() {
  mapControl_.reset();
  sceneTree_.reset();
  recollection_.reset();
  gallery_.reset();
  sequenceRoll_.reset();
  staffRoll_.reset();
  configScreen_.reset();
  nameEntry_.reset();
  systemData_.reset();
  saveSlots_.reset();
  panicScreen_.reset();
  windowErase_.reset();
  pageHistory_.reset();
  backlog_.reset();
}

void Screens::LoadStartupDefinitions() {
  gallery.LoadGalleryCgNames("VIEW_1");
  gallery.LoadGallerySceneNames("VIEW_2");
  sceneTree.LoadSelTree();
  recollection.LoadRecollectionList();
  mapControl.LoadStatusImages();
}

void Screens::EndWhatRuns() {
  // The count ends the script's pass and every wait and loop of a command that runs; the
  // rest keeps state of its own to stop.
  engine_.run.ReplaceGame();
  staffRoll.StaffRollRequest(1);
  sequenceRoll.StopSequenceRoll();
  engine_.stage.backgroundAnimation.StopBackgroundAnimation();
  engine_.stage.effects.DropManpu();
  // The story's own waits, counted by passes and ticks or held for the voice's end, and the
  // video with its hold on input.
  Interpreter& in = engine_.script.interpreter;
  in.WaitCounter = 0;
  in.TextWaitTicks = 0;
  in.VoiceWait = false;
  engine_.stage.video.StopVideo();
}

}  // namespace qrl
