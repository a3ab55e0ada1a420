// The variable editor's grids, hit tests, mouse editing and typed values.
#include <gtest/gtest.h>

#include "devtools/VariableEditor.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/Gallery.h"
#include "screens/Recollection.h"
#include "screens/Screens.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {
namespace {

using VE = VariableEditor;
constexpr auto Left = VE::Button::Left, Right = VE::Button::Right, Middle = VE::Button::Middle;

struct VariableEditorTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  VariableEditor ed{e};
};

TEST_F(VariableEditorTest, HitTestCoversOnlyTheDrawnCells) {
  struct Case {
    int view, page, x, y, index;  // index -1: outside
  } cases[] = {
      {VE::F, 0, 31, 40, -1},  {VE::F, 0, 32, 40, 0},   {VE::F, 0, 832, 40, -1},
      {VE::F, 0, 831, 40, 49}, {VE::F, 0, 32, 39, -1},  {VE::F, 0, 32, 359, 950},
      {VE::F, 0, 32, 360, -1},  // rows below the twenty drawn ones are not reachable
      {VE::V, 0, 32, 20, 0},   {VE::V, 1, 32, 20, 500}, {VE::V, 1, 831, 419, 999},
      {VE::S, 1, 832, 20, -1}, {VE::S, 1, 32, 420, -1}, {VE::V, 0, 32, 19, -1},
      {VE::T, 0, 72, 36, 21},
  };
  for (const Case& c : cases) {
    ed.SetView(c.view);
    ed.SetPage(c.page);
    auto hit = ed.HitTest(c.x, c.y);
    EXPECT_EQ(hit.value_or(-1), c.index) << c.view << " " << c.x << "," << c.y;
  }
}

TEST_F(VariableEditorTest, ClicksAndDragsSetAndClearBitsOfEachView) {
  ed.SetView(VE::G3);
  ed.MouseDown(Left, 32 + 16 * 3, 40);  // index 3
  EXPECT_TRUE(e.script.CgSeenBits.Test(2003));
  ed.MouseUp();
  e.script.CgSeenBits.Set(2004);
  ed.MouseDown(Right, 32 + 16 * 3, 40);
  ed.MouseMove(32 + 16 * 4 + 2, 40);
  ed.MouseMove(32 + 16 * 4 + 9, 41);  // same cell: acts once
  ed.MouseUp();
  EXPECT_FALSE(e.script.CgSeenBits.Test(2003));
  EXPECT_FALSE(e.script.CgSeenBits.Test(2004));

  ed.SetView(VE::F);
  ed.MouseDown(Left, 32, 40);
  for (int k = 1; k < 5; ++k) ed.MouseMove(32 + 16 * k, 40);
  ed.MouseMove(900, 40);  // leaving the grid ends the drag
  ed.MouseMove(32 + 16 * 6, 40);
  EXPECT_EQ(e.script.FlagBitsF.Count(0, 1023), 5);

  ed.SetView(VE::R);
  ed.MouseDown(Left, 32 + 16, 56);  // 51
  EXPECT_TRUE(e.script.SceneSeenBits.Test(51));
  ed.MouseDown(Right, 32 + 16, 56);
  EXPECT_FALSE(e.script.SceneSeenBits.Test(51));
  EXPECT_FALSE(ed.GetBitE(1024));
  ed.SetBitE(-1);  // out of range: nothing
  EXPECT_EQ(e.script.FlagBitsE.Count(0, 1023), 0);
}

TEST_F(VariableEditorTest, ValueCellsStepWithTheButtonsAndTakeTypedNumbers) {
  ed.SetView(VE::S);
  ed.SetPage(1);
  EXPECT_TRUE(ed.MouseDown(Left, 32 + 40 * 2, 36));  // S522
  EXPECT_EQ(e.script.vars.S(522), 1);
  EXPECT_EQ(ed.EditText(), "1");
  ed.MouseDown(Right, 32 + 40 * 2, 36);
  ed.MouseDown(Right, 32 + 40 * 2, 36);
  EXPECT_EQ(e.script.vars.S(522), -1);
  e.script.vars.S(522) = INT32_MAX;
  ed.MouseDown(Left, 32 + 40 * 2, 36);
  EXPECT_EQ(e.script.vars.S(522), INT32_MIN);
  ed.MouseDown(Middle, 32 + 40 * 2, 36);  // any button but the left counts down
  EXPECT_EQ(e.script.vars.S(522), INT32_MAX);

  struct Case {
    const char* text;
    bool stored;
    int value;
  } cases[] = {{"42", true, 42},
               {"-7", true, -7},
               {"", false, -7},
               {"12a", false, -7},
               {"abc", false, -7},
               {"2147483648", false, -7},
               {"-2147483648", true, INT32_MIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(ed.StoreEdit(c.text), c.stored) << c.text;
    EXPECT_EQ(e.script.vars.S(522), c.value) << c.text;
  }
  // A selection made in another view or page never reaches the value cells.
  ed.SetView(VE::F);
  ed.MouseDown(Left, 831, 359);  // bit 999
  ed.SetView(VE::S);
  EXPECT_FALSE(ed.StoreEdit("5"));
  ed.SetView(VE::T);
  EXPECT_TRUE(ed.MouseDown(Left, 32, 20));
  EXPECT_FALSE(ed.StoreEdit("5"));
  EXPECT_EQ(e.script.vars.V(0), 0);
}

TEST_F(VariableEditorTest, LinesAndHoverNamesShowTheViewedData) {
  ed.SetView(VE::V);
  ed.SetPage(1);
  e.script.vars.V(501) = 1234;
  auto lines = ed.Lines();
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0].substr(0, 15), "VAL    +0   +1 ");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "  +19");
  EXPECT_EQ(lines[1].substr(0, 14), "500     0 1234");
  EXPECT_EQ(ed.Lines().back().substr(0, 4), "980 ");

  ed.SetView(VE::E);
  e.script.FlagBitsE.Set(51);
  lines = ed.Lines();
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(
      lines[3], " 50:\x81\xa0\x81\xa1" + [] {
        std::string rest;
        for (int i = 0; i < 48; ++i) rest += "\x81\xa0";
        return rest;
      }());
  ed.SetView(VE::T);
  EXPECT_TRUE(ed.Lines().empty());

  e.screens.gallery.CgNames = {"CG_A", "CG_B"};
  e.screens.recollection.RecollectionScriptNames = {"REC0"};
  struct Case {
    int view, x, y;
    std::string label;
  } cases[] = {{VE::F, 32 + 16 * 7, 40, "F007"},
               {VE::S, 32 + 40, 36, "S521"},
               {VE::G, 32 + 16, 40, "CG_B"},
               {VE::G, 32 + 32, 40, Utf8ToCp932("未登録")},
               {VE::G2, 32, 40, Utf8ToCp932("未登録")},
               {VE::R, 32, 40, "REC0"}};
  for (const Case& c : cases) {
    ed.SetView(c.view);
    ed.MouseMove(c.x, c.y);
    EXPECT_EQ(ed.HoverLabel(), c.label) << c.view;
  }
}

}  // namespace
}  // namespace qrl::test
