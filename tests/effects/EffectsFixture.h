#pragma once
// An engine with a few pictures and definition scripts packed into its game folder, for the
// script effects and the background animation.
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {

inline Bitmap Solid(int w, int h, Bgr c) {
  Bitmap b(w, h);
  b.fill(c);
  return b;
}

// A picture of one colour with its mask in the right half.
inline Bitmap WithRightMask(int w, int h, Bgr c, uint8_t mask = 255) {
  Bitmap b(2 * w, h);
  b.fill(c);
  b.fillRect({w, 0, w, h}, {mask, mask, mask});
  return b;
}

struct EffectsEngine : TestEngine {
  Stage& s = e.stage;
  ScriptVariables& v = e.script.vars;
  Loop& loop = e.loop;
  RunState& run = e.run;
  Bitmap& pb = e.PB.picture();
  std::vector<gamedata::ArchiveEntry> pictures, scripts;

  void Picture(const std::string& name, const Bitmap& b) {
    pictures.push_back({name, gamedata::EncodePicture(b)});
  }
  void Script(const std::string& name, const std::string& text) {
    scripts.push_back({name, gamedata::EncodeScript(text)});
  }
  // Packs what was added and starts the stage as start-up does.
  void Build() {
    const std::string folder = platform.gameFolder;
    gamedata::WriteFile(files::Join(folder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, pictures));
    gamedata::WriteFile(files::Join(folder, "zv_data.qrl"),
                        gamedata::WriteArchive(IndexLayout::Script, scripts));
    e.archives.LoadDataArchiveIndex();
    e.archives.LoadArchiveIndexes();
    s.scene.CreateLayers();
    s.scene.LoadStartupDefinitions();
    v.S(SysVar::OverlayAfterSprites) = 250;  // no overlay
  }
  // Runs `see` on every present from now on.
  template <typename F>
  void EachPresent(F see) {
    OnPresent([see = std::move(see)](const Bitmap& picture) mutable { see(picture); });
  }
};

}  // namespace qrl::test
