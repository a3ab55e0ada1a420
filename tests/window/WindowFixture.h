#pragma once
// An engine with the demo's window layout: a 760x160 window at (20, 420), text from (30, 14)
// inside it, a name plate of type 0, and a glyph renderer on the fake glyph source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/PictureDecoder.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "stage/ClickWait.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/QuickButtons.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {

struct WindowFixture : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  Stage& stage = e.stage;
  ScriptRuntime& s = e.script;

  static constexpr int kWindowX = 20, kWindowY = 420;

  WindowFixture() {
    auto& v = e.config.LayoutValues;
    v[lv::TXW_OFS_X] = kWindowX;
    v[lv::TXW_OFS_Y] = kWindowY;
    v[lv::TXW_OFS_Y2] = 20;
    v[lv::TXW_SIZE_X] = 760;
    v[lv::TXW_SIZE_Y] = 160;
    v[lv::TX_OFS_X] = 30;
    v[lv::TX_OFS_Y] = 14;
    v[lv::TX_PITCH_X] = 12;
    v[lv::TX_PITCH_Y] = 34;
    v[lv::MOJI_MAX_X] = 56;
    v[lv::MOJI_MAX_Y] = 4;
    v[lv::NP_SZ_X] = 240;
    v[lv::NP_SZ_Y] = 30;
    v[lv::NP_OFS_X] = 30;
    v[lv::NP_OFS_Y] = 12;
    v[lv::SPD_MAX] = 8;
    v[lv::CLICK_WAIT_OFS_X] = 720;
    v[lv::CLICK_WAIT_OFS_Y] = 124;
    v[lv::CLICK_WAIT_SIZE_X] = 8;
    v[lv::CLICK_WAIT_SIZE_Y] = 8;
    s.vars.S(SysVar::DefaultTextColor) = 0xFFFFFF;
  }

  // Packs the pictures into the first picture archive and reads the indexes.
  void Pictures(const std::vector<std::pair<std::string, Bitmap>>& pictures) {
    std::vector<gamedata::ArchiveEntry> entries;
    for (const auto& [name, picture] : pictures)
      entries.push_back({name, gamedata::EncodePicture(picture)});
    gamedata::WriteFile(files::Join(t.platform.gameFolder, "zv_gra.qrl"),
                        gamedata::WriteArchive(IndexLayout::Resource, entries));
    e.archives.LoadArchiveIndexes();
  }

  // The window's start-up steps, as InitEngine runs them.
  void StartWindow() {
    stage.messageWindow.LoadNamePlates();
    stage.messageWindow.CreateWindowLayers();
    stage.messageWindow.BuildWindowSkin();
    InitGlyphRenderer(e);
    stage.quickButtons.LoadQuickButtons();
    stage.quickButtons.LoadAutoGauge();
    stage.clickWait.LoadClickWaitCursor();
  }

  static Bitmap Solid(int w, int h, Bgr c) {
    Bitmap b(w, h);
    b.fill(c);
    return b;
  }
};

}  // namespace qrl::test
