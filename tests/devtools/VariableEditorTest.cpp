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

// The editor works on the same engine the tests hold, so a click can be checked directly in
// e.script, and values set there show up in the editor.
struct VariableEditorTest : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  VariableEditor ed{e};
};

TEST_F(VariableEditorTest, HitTestCoversOnlyTheDrawnCells) {
  // Bit views start at (32,40) with 16x16 cells, 50 to a row and 20 rows, so y 359 is row 19 and
  // gives 19 * 50 = 950. Value views start at (32,20) with 40x16 cells, 20 to a row and 25 rows;
  // page 1 adds 500, so (831,419) is 500 + 24 * 20 + 19 = 999.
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
    // View and page are both set for every case, so no case depends on the one before it.
    ed.SetView(c.view);
    ed.SetPage(c.page);
    auto hit = ed.HitTest(c.x, c.y);
    EXPECT_EQ(hit.value_or(-1), c.index) << c.view << " " << c.x << "," << c.y;
  }
}

TEST_F(VariableEditorTest, ClicksAndDragsSetAndClearBitsOfEachView) {
  ed.SetView(VE::G3);
  // The view's cells are offset into the shared bit set: index 3 of G3 is bit 2003.
  ed.MouseDown(Left, 32 + 16 * 3, 40);  // index 3
  EXPECT_TRUE(e.script.CgSeenBits.Test(2003));
  ed.MouseUp();
  // Set beforehand so that the right-button drag has a second bit to clear.
  e.script.CgSeenBits.Set(2004);
  ed.MouseDown(Right, 32 + 16 * 3, 40);
  ed.MouseMove(32 + 16 * 4 + 2, 40);
  ed.MouseMove(32 + 16 * 4 + 9, 41);  // same cell: acts once
  ed.MouseUp();
  EXPECT_FALSE(e.script.CgSeenBits.Test(2003));
  EXPECT_FALSE(e.script.CgSeenBits.Test(2004));

  ed.SetView(VE::F);
  ed.MouseDown(Left, 32, 40);
  // The press sets bit 0 and the four moves set bits 1 to 4, which makes the five counted below.
  // The move to cell 6 would make it six if the drag were still going on.
  for (int k = 1; k < 5; ++k) ed.MouseMove(32 + 16 * k, 40);
  ed.MouseMove(900, 40);  // leaving the grid ends the drag
  ed.MouseMove(32 + 16 * 6, 40);
  EXPECT_EQ(e.script.FlagBitsF.Count(0, 1023), 5);

  ed.SetView(VE::R);
  ed.MouseDown(Left, 32 + 16, 56);  // 51
  EXPECT_TRUE(e.script.SceneSeenBits.Test(51));
  // No MouseUp comes between the two presses; the new press acts by its own button and clears the
  // bit.
  ed.MouseDown(Right, 32 + 16, 56);
  EXPECT_FALSE(e.script.SceneSeenBits.Test(51));
  EXPECT_FALSE(ed.GetBitE(1024));
  ed.SetBitE(-1);  // out of range: nothing
  EXPECT_EQ(e.script.FlagBitsE.Count(0, 1023), 0);
}

TEST_F(VariableEditorTest, ValueCellsStepWithTheButtonsAndTakeNoTypingWithoutACell) {
  ed.SetView(VE::S);
  ed.SetPage(1);
  // Column 2 of row 1 is cell 22, and page 1 adds 500. One press selects the cell, steps it from 0
  // to 1 and refreshes the edit text.
  EXPECT_TRUE(ed.MouseDown(Left, 32 + 40 * 2, 36));  // S522
  EXPECT_EQ(e.script.vars.S(522), 1);
  EXPECT_EQ(ed.EditText(), "1");
  ed.MouseDown(Right, 32 + 40 * 2, 36);
  ed.MouseDown(Right, 32 + 40 * 2, 36);
  EXPECT_EQ(e.script.vars.S(522), -1);
  // Stepping wraps round at both ends of the int32 range: up from the maximum gives the minimum,
  // and down from there gives the maximum again.
  e.script.vars.S(522) = INT32_MAX;
  ed.MouseDown(Left, 32 + 40 * 2, 36);
  EXPECT_EQ(e.script.vars.S(522), INT32_MIN);
  ed.MouseDown(Middle, 32 + 40 * 2, 36);  // any button but the left counts down
  EXPECT_EQ(e.script.vars.S(522), INT32_MAX);

  // A selection made in another view or page never reaches the value cells.
  ed.SetView(VE::F);
  // Index 999 would also be a valid S cell, so a selection carried over from the F view would let
  // the typed 5 through.
  ed.MouseDown(Left, 831, 359);  // bit 999
  ed.SetView(VE::S);
  EXPECT_EQ(ed.StoreEdit("5"), VE::Store::NoCell);
  ed.SetView(VE::T);
  // A press in the T view hits a cell but selects nothing to type into, and V(0) stays untouched.
  EXPECT_TRUE(ed.MouseDown(Left, 32, 20));
  EXPECT_EQ(ed.StoreEdit("5"), VE::Store::NoCell);
  EXPECT_EQ(ed.SelectedCellName(), "");
  EXPECT_EQ(e.script.vars.V(0), 0);
}

// Typed text stores a whole number in the int32 range of a V or S cell, written with ASCII or
// full-width digits and signs; anything else is refused and the cell keeps its value. What is
// stored is what the box then shows.
TEST_F(VariableEditorTest, TypedValueIsStoredOnlyWhenItIsANumberInRange) {
  using S = VE::Store;
  struct Case {
    // UTF-8 bytes, written as escapes where they are not ASCII. A hex escape takes in every hex
    // digit that follows, so "abc" stands in a literal of its own and the 9 after the minus sign
    // is written \x39.
    const char* text;
    S result;
    // The value is judged, not the length of the text: 21 digits that amount to 1 are stored,
    // while 2147483648 is one too large and refused.
    const char* shown;  // the box afterwards: the cell's value
  } cases[] = {
      {"42", S::Stored, "42"},
      {"-7", S::Stored, "-7"},
      {"+3", S::Stored, "3"},
      {" 8 ", S::Stored, "8"},
      {"007", S::Stored, "7"},
      {"\xEF\xBC\x91\xEF\xBC\x92", S::Stored, "12"},      // １２
      {"\xEF\xBC\x8D\xEF\xBC\x95", S::Stored, "-5"},      // －５
      {"\xE2\x88\x92\x39\xE3\x80\x80", S::Stored, "-9"},  // −9 and an ideographic space
      {"12\n", S::Stored, "12"},                          // pasted with its line's end
      {"\r\n-4\r\n", S::Stored, "-4"},
      {"2147483647", S::Stored, "2147483647"},
      {"-2147483648", S::Stored, "-2147483648"},
      {"000000000000000000001", S::Stored, "1"},
      {"", S::Empty, "1"},
      {" \xE3\x80\x80", S::Empty, "1"},
      {"-", S::NotNumber, "1"},
      {"+", S::NotNumber, "1"},
      {"abc", S::NotNumber, "1"},
      {"12abc", S::NotNumber, "1"},
      {"\xEF\xBC\x91\xEF\xBC\x92"
       "abc",
       S::NotNumber, "1"},
      {"0x10", S::NotNumber, "1"},
      {"1 2", S::NotNumber, "1"},
      {"12\n34", S::NotNumber, "1"},
      {"1.5", S::NotNumber, "1"},
      {"+-3", S::NotNumber, "1"},
      {"\xEF\xBC", S::NotNumber, "1"},  // a cut character
      {"2147483648", S::OutOfRange, "1"},
      {"-2147483649", S::OutOfRange, "1"},
      {"99999999999", S::OutOfRange, "1"},
      {"99999999999999999999999999", S::OutOfRange, "1"},
  };
  ed.SetView(VE::V);
  // The press selects the cell that StoreEdit writes to and also steps it from 0 to 1.
  ed.MouseDown(Left, 32 + 40 * 2, 36);  // V022 := 1
  EXPECT_EQ(ed.SelectedCellName(), "V022");
  for (const Case& c : cases) {
    // Only the cases that store start again from 1. The refused ones expect "1" because the last
    // stored case leaves 1 in the cell, so they must stay after it, and a new storing case placed
    // between them must leave 1 too.
    if (c.result == S::Stored) e.script.vars.V(22) = 1;
    EXPECT_EQ(ed.StoreEdit(c.text), c.result) << c.text;
    EXPECT_EQ(ed.EditText(), c.shown) << c.text;
    EXPECT_EQ(std::to_string(e.script.vars.V(22)), c.shown) << c.text;
  }
}

TEST_F(VariableEditorTest, LinesAndHoverNamesShowTheViewedData) {
  ed.SetView(VE::V);
  ed.SetPage(1);
  e.script.vars.V(501) = 1234;
  auto lines = ed.Lines();
  // One heading line and 25 rows of 20 values; the last row starts at 500 + 24 * 20 = 980.
  ASSERT_EQ(lines.size(), 26u);
  // The row label takes four characters and each value is right-aligned in five, so headings and
  // numbers line up.
  EXPECT_EQ(lines[0].substr(0, 15), "VAL    +0   +1 ");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "  +19");
  EXPECT_EQ(lines[1].substr(0, 14), "500     0 1234");
  EXPECT_EQ(ed.Lines().back().substr(0, 4), "980 ");

  ed.SetView(VE::E);
  // Bit 51 is the second cell of the row labelled 50, which is the fourth line because two heading
  // lines come before row 0.
  e.script.FlagBitsE.Set(51);
  lines = ed.Lines();
  ASSERT_EQ(lines.size(), 22u);
  // The row is in CP932, two bytes to a cell: 81 A0 is an empty square for a clear bit and 81 A1 a
  // filled one for a set bit. One clear, one set and 48 clear cells make up the 50.
  EXPECT_EQ(
      lines[3], " 50:\x81\xa0\x81\xa1" + [] {
        std::string rest;
        for (int i = 0; i < 48; ++i) rest += "\x81\xa0";
        return rest;
      }());
  ed.SetView(VE::T);
  EXPECT_TRUE(ed.Lines().empty());

  // With only two gallery names, index 2 of G and the first cell of G2 have none and show the
  // placeholder label, which is CP932 like the other text.
  e.screens.gallery.CgNames = {"CG_A", "CG_B"};
  e.screens.recollection.RecollectionScriptNames = {"REC0"};
  // Page 1 is still set from above, so cell 21 of S reads S521, while the page does not shift the
  // bit views and F stays at F007.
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
    // No button is down, so the move only updates the hover label.
    ed.MouseMove(c.x, c.y);
    EXPECT_EQ(ed.HoverLabel(), c.label) << c.view;
  }
}

}  // namespace
}  // namespace qrl::test
