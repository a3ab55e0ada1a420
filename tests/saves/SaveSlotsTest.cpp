// Slot files: the byte layout, a full round trip, the rules of the resume position, and the
// checks that refuse a damaged slot without touching the game.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "platform/Files.h"
#include "screens/PageHistory.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"
#include "stage/Glyphs.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/saves/SaveFixture.h"

namespace qrl::test {
namespace {

using namespace savefmt;

// Each test drives the slot code on the small engine built by SaveFixture, from both of its ends.
// Some tests build the slot bytes in memory with Snap and read them back at fixed offsets; others
// go through SaveSlot and LoadSlot and compare the files or the engine's state. Snap uses a fixed
// clock, so two equal byte strings mean that the saved state did not change between them.
// SetEveryField gives fields recognisable values before a save, and a test then changes the
// running state, so that a field the load skips shows up as a difference.
struct SaveSlotsTest : SaveFixture {};

// The round trip compares whole slot images instead of single fields: the state is written as
// bytes, saved, scrambled, loaded and written as bytes again. A new saved field is covered here
// once SetEveryField gives it a value and Scramble changes it.
TEST_F(SaveSlotsTest, SaveThenLoadGivesTheSameState) {
  SetEveryField();
  const Bytes before = SnapState();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(5, true));
  ASSERT_EQ(files::FileSize(SlotFile(5)), kSlotSize);
  // Without this step a load that did nothing would pass, since the engine would still hold the
  // saved values.
  Scramble();
  ASSERT_NE(Snap(), before);

  // An empty string from CheckSlotFile means that the file is accepted.
  EXPECT_EQ(CheckSlotFile(e, *files::ReadAll(SlotFile(5), files::kAnySize)), "");
  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(5, true));
  EXPECT_EQ(SnapState(), before);
  EXPECT_EQ(e.stage.scene.SpriteListText, std::string(40, 'A'));  // 40 bytes survive whole
  // Scramble left a text choice open and skipping on. The saved state had neither, so the load has
  // to end both.
  EXPECT_EQ(e.run.SelectMode(), SelectMode::None);
  EXPECT_FALSE(e.run.Skipping());
  EXPECT_EQ(e.run.inputLock.Depth(), 0);
  // SetEveryField stored 200 * 7 + 1 = 1401 in V(200) and Scramble overwrote it with -1. After the
  // load G(6) has to agree with the restored V(200), and G(8) with V(202), which is 1415.
  EXPECT_EQ(s.vars.G(6), s.vars.V(200));
  EXPECT_EQ(s.vars.G(8), s.vars.V(202));
  EXPECT_TRUE(t.dialogs.shown.empty());
}

// The colour text is drawn in is the loaded page's, not the one a speaker left selected before
// the load: a narration page saved in the default colour goes on in it.
TEST_F(SaveSlotsTest, LoadSelectsTheTextColourOfTheLoadedPage) {
  // The renderer keeps a selected colour of its own beside the saved default colour. A load that
  // restored the variable alone would go on drawing in the old colour, so the test checks the
  // variable, the selection and the colour cell.
  InitGlyphRenderer(e);
  s.DefaultTextColor() = 0xFFFFFF;
  s.messagePage.TextColorCode = 0;
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(1, true));

  s.DefaultTextColor() = 0x3366CC;  // a speaker's name plate
  // Code 0 selects the default colour, here 0x3366CC. The assertion below proves that the renderer
  // really holds the other colour before the load.
  SelectTextColor(e, 0);
  ASSERT_EQ(e.stage.glyphs.SelectedTextColor, 0x3366CCu);
  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(1, true));
  EXPECT_EQ(s.DefaultTextColor(), 0xFFFFFF);
  EXPECT_EQ(e.stage.glyphs.SelectedTextColor, 0xFFFFFFu);
  EXPECT_EQ(e.stage.glyphs.TextColorCell.pixel(0, 0), (Bgr{255, 255, 255}));
}

// Strings 0 to 2 hold the player names. They are taken from the settings after a load, not from
// the slot, so a rename made after the save stays in force; string 5 still comes from the slot.
TEST_F(SaveSlotsTest, LoadPutsTheCurrentPlayerNamesBack) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(5, true));
  e.settings.PlayerNames[1] = "renamed";
  ASSERT_TRUE(e.screens.saveSlots.LoadSlot(5, true));
  EXPECT_EQ(s.ScriptStrings[1], "renamed");
  // The slot was saved with 0 in this variable, so the 1 comes from the load, which found a name
  // that differs from the stored one.
  EXPECT_EQ(s.vars.S(SysVar::PlayerNamesChanged), 1);
  EXPECT_EQ(s.ScriptStrings[5], "string5");
}

// The slot list reads back what the save wrote, and a short or missing part reads as empty.
TEST_F(SaveSlotsTest, SummaryReadsTheHeaderTheSaveWrote) {
  s.ScriptStrings[9] = "Title";
  s.messagePage.TextGrid.chars[0][0] = 'a';
  s.messagePage.TextGrid.chars[2].fill('z');  // a full row has no NUL
  Bytes f = Snap();
  // Five bytes copy the NUL as well, which ends the comment inside its field.
  std::memcpy(f.data() + kComment, "note", 5);
  const SlotSummary summary = ReadSlotSummary(f);
  EXPECT_EQ(summary.date, "2026/03/04 05:06:07");
  // The date fills bytes 0 to 18 and the description starts at byte 20. The header has two spaces
  // after the date, so the second one belongs to the description.
  EXPECT_EQ(summary.description, " Title");
  EXPECT_EQ(summary.comment, "note");
  // Row 1 is empty and is left out, so rows 0 and 2 become the two entries. The full row has to
  // stop at 100 characters, because no NUL ends it.
  EXPECT_EQ(ReadSlotPageText(f), (std::vector<std::string>{"a", std::string(100, 'z')}));

  // The first 24 bytes hold the date and bytes 20 to 23 of the description, which are a space and
  // "Tit". The comment at byte 96 is out of reach and reads as empty.
  const SlotSummary cut = ReadSlotSummary(std::span(f).first(24));
  EXPECT_EQ(cut.date, "2026/03/04 05:06:07");
  EXPECT_EQ(cut.description, " Tit");
  EXPECT_EQ(cut.comment, "");
  // One byte of the grid is present. A grid that is cut short gives no rows at all, not a partial
  // first row.
  EXPECT_TRUE(ReadSlotPageText(std::span(f).first(kGridChars + 1)).empty());
}

// The offsets are written as plain numbers, not taken from the savefmt constants, so a change to a
// constant or to the order of fields fails here. Existing slot files depend on this layout, so a
// failure means that old saves would be read wrongly.
TEST_F(SaveSlotsTest, FieldsSitAtTheirOffsets) {
  SetEveryField();
  s.vars.V(0) = 0x04030201;
  s.vars.V(999) = 0x0A0B0C0D;
  s.vars.S(199) = 0x11223344;
  e.screens.pageHistory.Pages.HistoryVoices[49][0] = 'Q';
  e.screens.pageHistory.Pages.HistoryNovelMode[49] = 0x55;
  e.screens.pageHistory.Pages.HistorySpriteY[49][9] = 0x66;
  s.ScriptStrings[9] = "Title";
  const Bytes f = Snap();
  // The thumbnail starts at 163138 and takes 160 * 120 * 3 = 57600 bytes, which gives 220738.
  ASSERT_EQ(f.size(), 220738u);
  auto text = [&](size_t at) { return std::string(reinterpret_cast<const char*>(f.data() + at)); };
  auto i32 = [&](size_t at) { return ReadI32(f.data() + at); };

  EXPECT_EQ(text(0), "2026/03/04 05:06:07  Title");
  EXPECT_EQ(f[94], 0);
  EXPECT_EQ(f[95], 0);
  EXPECT_EQ(f[128], 1 << 3);         // FlagBitsF bit 3
  // Bit n sits in byte n / 8 at bit n % 8, lowest bit first: 1000 / 8 = 125 and 1000 % 8 = 0.
  EXPECT_EQ(f[128 + 125], 1 << 0);   // bit 1000
  EXPECT_EQ(f[256], 1);              // the choice record
  EXPECT_EQ(i32(1280), 0x04030201);  // V000, little-endian
  EXPECT_EQ(f[1280], 0x01);
  // The variables are 4 bytes each, so V(999) lies 999 * 4 = 3996 bytes into the block.
  EXPECT_EQ(i32(1280 + 3996), 0x0A0B0C0D);
  EXPECT_EQ(i32(5280 + 4 * 161), 1);
  EXPECT_EQ(i32(5280 + 796), 0x11223344);
  EXPECT_EQ(f[6080 + 12345 / 8], 1 << (12345 % 8));
  EXPECT_EQ(f[16320 + 1249], 1 << 7);  // FlagBitsT bit 9999
  EXPECT_EQ(i32(17570), 2);            // CallDepth
  // The nine return positions follow CallDepth as fields 1 to 9. SetEveryField gave them 11, 22
  // and so on up to 99.
  EXPECT_EQ(i32(17570 + 4), 11);
  EXPECT_EQ(i32(17570 + 4 * 9), 99);
  EXPECT_EQ(i32(17570 + 4 * 12), 3);   // CharDelay
  EXPECT_EQ(i32(17570 + 4 * 17), 12);  // TextCursorColumn
  EXPECT_EQ(i32(17570 + 4 * 21), 1);   // BacklogLineCount
  // The write position counts bytes in rows of 70. One committed line takes the first row, and the
  // two double-byte characters of the unfinished line add 4, which gives 74.
  EXPECT_EQ(i32(17570 + 4 * 22), 70 + 4);
  EXPECT_EQ(i32(17570 + 4 * 26), static_cast<int32_t>(After(41)));
  EXPECT_EQ(i32(17570 + 4 * 30), 57);  // PageHistoryCount
  EXPECT_EQ(i32(17570 + 4 * 31), 0);
  EXPECT_EQ(text(17826), "first line");
  EXPECT_EQ(text(31826), "line 41");
  EXPECT_EQ(text(33874), "caller0");
  EXPECT_EQ(text(33874 + 240), "caller8");
  EXPECT_EQ(text(33874 + 270), "main");
  EXPECT_EQ(text(33874 + 300), "main");
  EXPECT_EQ(text(33874 + 330), "bg_hill");
  EXPECT_EQ(text(33874 + 360), std::string(40, 'A'));
  EXPECT_EQ(text(33874 + 420), "ovr1");
  EXPECT_EQ(text(33874 + 450), "recorded");
  EXPECT_EQ(text(33874 + 510), "v001");
  EXPECT_EQ(text(33874 + 540), J("葵"));
  EXPECT_EQ(text(34898 + 64 * 9), "Title");
  // The grid is stored row by row with 100 cells a row, so row 1, column 2 is cell 102. The
  // colours repeat the same order in the next block, where row 19, column 99 is the last cell,
  // 1999.
  EXPECT_EQ(f[35538 + 100 + 2], 'x');
  EXPECT_EQ(f[37538 + 100 + 2], 3);
  EXPECT_EQ(f[37538 + 1999], 5);
  // The 57th page (number 56) went round the ring into slot 6.
  EXPECT_EQ(f[39538 + 2000 * 6], 'a' + 56 % 26);
  EXPECT_EQ(i32(139538 + 4 * 6), s.vars.S(SysVar::OverlayAlpha));
  // SetEveryField put the page number into the first sprite X before each push, so slot 6 holds
  // 56. Ten 4-byte values a page make the stride of 40.
  EXPECT_EQ(i32(139738 + 40 * 6), 56);
  EXPECT_EQ(i32(141738 + 40 * 49 + 36), 0x66);
  EXPECT_EQ(text(143738 + 128 * 6), "bg_hill," + std::string(40, 'A'));
  EXPECT_EQ(text(150138 + 256 * 6), "voice56 ");
  EXPECT_EQ(f[150138 + 256 * 49], 'Q');
  EXPECT_EQ(i32(162938 + 4 * 49), 0x55);
  EXPECT_EQ(f[163138], 10);  // thumbnail: blue, green, red
  EXPECT_EQ(f[163138 + 2], 30);
  // This is the last byte of the file, the red of the last thumbnail pixel.
  EXPECT_EQ(f[220737], 30);
}

// In the story without a selection, a slot resumes at the current script position. During a
// selection it resumes at SaveResumePosition, or at the start of the current line when that is 0.
// On the map and in the roll the start of the line is used whatever the other two say.
TEST_F(SaveSlotsTest, ResumePositionAndScreenModeFollowTheSavedSituation) {
  struct Case {
    SelectMode selectMode;
    int s010;
    ScreenMode screenMode;
    uint32_t resume;
    int storedMode;
    bool map;
  };
  const uint32_t position = After(41), lineStart = After(40);
  const Case cases[] = {
      {SelectMode::None, 0, ScreenMode::Story, position, 0, false},
      {SelectMode::None, 77, ScreenMode::Story, position, 0, false},
      {SelectMode::TextChoice, 0, ScreenMode::Story, lineStart, 0, false},
      {SelectMode::TextChoice, 77, ScreenMode::Story, 77, 0, false},
      {SelectMode::NovelChoice, 77, ScreenMode::Story, 77, 0, false},
      {SelectMode::None, 0, ScreenMode::Map, lineStart, 0, true},
      {SelectMode::TextChoice, 77, ScreenMode::Map, lineStart, 0, true},
      // a save during a staff roll loads and plays the roll again
      {SelectMode::None, 0, ScreenMode::Roll, lineStart, 0, false},
  };
  SetEveryField();
  s.ScriptStrings[9] = "Title";
  for (const Case& c : cases) {
    e.run.BeginSelection(c.selectMode);
    s.vars.S(SysVar::SaveResumePosition) = c.s010;
    e.run.EnterScreen(c.screenMode);
    const Bytes f = Snap();
    EXPECT_EQ(static_cast<uint32_t>(ReadI32(f.data() + kEngineState + 4 * 26)), c.resume);
    // The stored screen mode is 0 in each case. Map and roll are not entered directly by a load;
    // running the line again brings them back.
    EXPECT_EQ(ReadI32(f.data() + kEngineState + 4 * 14), c.storedMode);
    EXPECT_EQ(CheckSlotFile(e, f), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())),
              std::string("2026/03/04 05:06:07  Title") + (c.map ? "(Map)" : ""));
  }
}

// Thirty lines of text and empty lines on one page, more rows than the grid has.
TEST_F(SaveSlotsTest, APageLongerThanTheGridSavesAndLoads) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(i % 2 ? "" : "text");
  Start(lines);
  // The page starts from an empty grid, so the thirty lines, against 20 rows, are sure to run past
  // its end.
  s.messagePage.ClearTextGrid();
  Run(30);
  // This shows that text reached the grid, so the save below is not one of a blank page.
  EXPECT_EQ(Row(1), "  text");
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(5, true));
  // The check refuses a cursor outside its range, so this passes only if the cursor stayed in
  // range on the overfull page.
  EXPECT_EQ(CheckSlotFile(e, *files::ReadAll(SlotFile(5), files::kAnySize)), "");
  EXPECT_TRUE(e.screens.saveSlots.LoadSlot(5, true));
  EXPECT_TRUE(t.dialogs.shown.empty());
}

// The file has room for 200 lines: a full backlog's half-written line must survive a load.
TEST_F(SaveSlotsTest, AFullBacklogKeepsTheLineBeingWritten) {
  SetEveryField();
  TBacklog& b = s.messagePage.BacklogText;
  // The empty string is the edge case: the backlog is full and the current line exists but has no
  // text. It must come back empty, not as the last committed line.
  for (const char* half : {"half", ""}) {
    b.Clear();
    // 205 lines are more than the file's 200 rows, so the oldest ones have to go and not the
    // newest: "line204" must still be the last committed line after the load.
    for (int i = 0; i < 205; ++i) {
      ASSERT_TRUE(b.Append("line" + std::to_string(i)));
      b.Commit();
    }
    ASSERT_TRUE(b.Append(half));
    ASSERT_TRUE(e.screens.saveSlots.SaveSlot(5, true));
    b.Clear();
    ASSERT_TRUE(e.screens.saveSlots.LoadSlot(5, true));
    EXPECT_EQ(b.Current(), half);
    EXPECT_EQ(b.Line(b.LineCount - 1), "line204") << half;
    // Appending after the load proves that the write position was restored along with the text. A
    // wrong position would start a new line or write into an old one.
    ASSERT_TRUE(b.Append(" more"));
    EXPECT_EQ(b.Current(), std::string(half) + " more");
    b.Commit();
    EXPECT_EQ(b.LineCount, TBacklog::kKept);
    EXPECT_EQ(b.Line(TBacklog::kKept - 1), std::string(half) + " more");
  }
}

TEST_F(SaveSlotsTest, OnlySlotsUpTo60AreRemembered) {
  SetEveryField();
  for (int slot : {5, 60, 61, 99}) {
    // Resetting to 1 tells a save that leaves the number alone, as 61 and 99 must, from one that
    // stores a new number.
    e.settings.LastSaveSlot = 1;
    ASSERT_TRUE(e.screens.saveSlots.SaveSlot(slot, true));
    EXPECT_EQ(e.settings.LastSaveSlot, slot <= 60 ? slot : 1) << slot;
  }
  // The stored setting got 60 from the second save, and the saves to 61 and 99 did not touch it.
  EXPECT_EQ(t.store.readInt(e.config.RegistryKeyPath, e.config.RegistrySection, "LastSaveSlot", 0),
            60);
  EXPECT_FALSE(e.screens.saveSlots.SaveSlot(0, true));
  EXPECT_FALSE(e.screens.saveSlots.SaveSlot(100, true));
}

// A save folder of another case holds the slots: a save goes there too, so the slots already
// in it still load afterwards, where a new "save" folder beside it would have hidden them.
TEST_F(SaveSlotsTest, ASaveFolderOfAnyCaseKeepsEverySlot) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(2, true));
  const std::string game = t.platform.gameFolder;
  // Slot 2 now lies in the renamed folder, so loading it at the end shows that the folder is also
  // found for reading.
  std::filesystem::rename(files::Join(game, "save"), files::Join(game, "SAVE"));
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(5, true));
  EXPECT_FALSE(files::Present(files::Join(game, "save")));
  EXPECT_TRUE(files::FileSize(files::Join(game, "SAVE/save05.dat")));
  EXPECT_TRUE(e.screens.saveSlots.LoadSlot(2, true));
}

// A damaged slot is refused with a message and the game goes on exactly as it was.
TEST_F(SaveSlotsTest, DamagedSlotsAreRefusedWithTheStateUnchanged) {
  // Each case changes one thing in a good file, writes it to slot 8 and tries to load it. The file
  // must be checked in full before the first field is applied, because a refusal halfway would
  // leave a mixture of two games.
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(7, true));
  const Bytes good = *files::ReadAll(SlotFile(7), files::kAnySize);
  // Engine state fields are numbered 4-byte integers, so field n lies at kEngineState + 4 * n.
  auto setState = [](Bytes& f, int field, int32_t v) {
    WriteI32(f.data() + kEngineState + 4 * static_cast<size_t>(field), v);
  };
  auto setS = [](Bytes& f, int n, int32_t v) { WriteI32(f.data() + kSysVars + 4 * n, v); };
  // Filling a text field over its whole width removes its NUL. Reading such a field as a C string
  // would run on into the next one.
  auto fill = [](Bytes& f, size_t at, size_t n) { std::memset(f.data() + at, 'Z', n); };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"truncated", [](Bytes& f) { f.resize(f.size() - 1); }},
      {"too long", [](Bytes& f) { f.push_back(0); }},
      {"empty", [](Bytes& f) { f.clear(); }},
      {"CallDepth 10", [&](Bytes& f) { setState(f, kCallDepth, 10); }},
      {"CallDepth -1", [&](Bytes& f) { setState(f, kCallDepth, -1); }},
      {"column", [&](Bytes& f) { setState(f, kTextCursorColumn, 101); }},
      {"row", [&](Bytes& f) { setState(f, kTextCursorRow, -1); }},
      {"backlog lines", [&](Bytes& f) { setState(f, kBacklogLineCount, 201); }},
      {"backlog write", [&](Bytes& f) { setState(f, kBacklogWritePos, 14000 * 10); }},
      {"backlog write behind", [&](Bytes& f) { setState(f, kBacklogWritePos, 3); }},
      {"LineReadIndex", [&](Bytes& f) { setState(f, kLineReadIndex, 2048); }},
      // Past the NUL of "line 41": the output would read on behind the line.
      {"LineReadIndex past the line", [&](Bytes& f) { setState(f, kLineReadIndex, 8); }},
      {"LineReadIndex at the buffer's end",
       [&](Bytes& f) {
         // Index 2047 is still inside the 2048-byte buffer, but the byte there is now '[' and no
         // NUL follows it within the buffer. A range check on the index alone would let this
         // through.
         f[kLineBuffer + 2047] = '[';
         setState(f, kLineReadIndex, 2047);
       }},
      {"position past script", [&](Bytes& f) { setState(f, kResumePosition, 0x40001); }},
      {"position negative", [&](Bytes& f) { setState(f, kResumePosition, -5); }},
      {"position past loaded script",
       [&](Bytes& f) {
         // The position is below the length that the file claims, but far beyond the script of 200
         // short lines. It has to be compared with the script that is really loaded, not with the
         // stored length.
         setState(f, kScriptLength, 0x30000);
         setState(f, kResumePosition, 0x20000);
       }},
      {"ScreenMode", [&](Bytes& f) { setState(f, kScreenMode, 9); }},
      {"PageHistoryCount", [&](Bytes& f) { setState(f, kPageHistoryCount, -1); }},
      // Accepted, it would overflow at the next page.
      {"PageHistoryCount at the int end",
       [&](Bytes& f) { setState(f, kPageHistoryCount, INT32_MAX); }},
      {"choice count", [&](Bytes& f) { setS(f, 162, 1025); }},
      {"choice replay", [&](Bytes& f) { setS(f, 163, -1); }},
      {"choice mode", [&](Bytes& f) { setS(f, 161, 7); }},
      {"call-stack name", [&](Bytes& f) { fill(f, kNames + 30 * 4, 30); }},
      {"script name", [&](Bytes& f) { fill(f, kNames + kNameScript, 30); }},
      {"sprite list", [&](Bytes& f) { fill(f, kNames + kNameSpriteList, 60); }},
      {"speaker", [&](Bytes& f) { fill(f, kNames + kNameSpeaker, 20); }},
      {"script string", [&](Bytes& f) { fill(f, kScriptStrings + 64 * 9, 64); }},
      {"backlog line", [&](Bytes& f) { fill(f, kBacklog + 70 * 199, 70); }},
      {"line buffer", [&](Bytes& f) { fill(f, kLineBuffer, 2048); }},
      {"history scene", [&](Bytes& f) { fill(f, kHistScenes + 128 * 3, 128); }},
      {"history voices", [&](Bytes& f) { fill(f, kHistVoices + 256 * 49, 256); }},
      {"missing script",
       [&](Bytes& f) { std::memcpy(f.data() + kNames + kNameLoadedScript, "nosuch", 7); }},
      {"no script", [&](Bytes& f) { f[kNames + kNameLoadedScript] = 0; }},
  };
  // The running game differs from the slot, so a partial load would show.
  s.vars.V(3) = 12345;
  // These values differ from the slot's, so they would change in the comparison below if any of
  // the slot had been applied.
  e.stage.scene.BackgroundName = "now";
  e.stage.messageWindow.SetWindowShown(true);
  e.run.ResumeInterpreter();
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    ASSERT_TRUE(files::WriteAtomic(SlotFile(8), bad));
    const Bytes before = Snap();
    const std::string loadedBefore = e.archives.LoadedScriptName;
    const size_t shown = t.dialogs.shown.size();
    EXPECT_FALSE(e.screens.saveSlots.LoadSlot(8, false)) << c.what;
    EXPECT_EQ(Snap(), before) << c.what;
    // The script name is compared on its own as well, because the check has to look at the named
    // script to judge the position, and the running one must stay loaded.
    EXPECT_EQ(e.archives.LoadedScriptName, loadedBefore) << c.what;
    EXPECT_TRUE(e.run.InterpreterEnabled()) << c.what;
    EXPECT_EQ(e.run.inputLock.Depth(), 0) << c.what;
    // One message for each refused file, neither none nor several.
    ASSERT_EQ(t.dialogs.shown.size(), shown + 1) << c.what;
    EXPECT_EQ(t.dialogs.shown.back().text, texts::kLoadRefused);
  }
  // The good slot still loads.
  EXPECT_TRUE(e.screens.saveSlots.LoadSlot(7, true));
  EXPECT_FALSE(e.screens.saveSlots.LoadSlot(9, true));  // missing: nothing, no message
}

// A write that fails half-way (the file-size limit hit mid-file) keeps the old slot whole,
// says so, and is not taken for a save.
TEST_F(SaveSlotsTest, AnInterruptedWriteLeavesTheOldSlot) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(3, true));
  const Bytes old = *files::ReadAll(SlotFile(3), files::kAnySize);
  // The new state has to differ from the file, or an overwritten slot would look the same as a
  // kept one.
  s.vars.V(1) = 999;
  e.settings.LastSaveSlot = 1;

  struct sigaction ignore {
  }, saved{};
  // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
  // an error that the save can handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit limit{}, savedLimit{};
  getrlimit(RLIMIT_FSIZE, &savedLimit);
  limit.rlim_cur = 100000;  // about half a slot
  // The hard limit stays as it is, since an ordinary process that lowers it cannot raise it again.
  limit.rlim_max = savedLimit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
  const bool saved3 = e.screens.saveSlots.SaveSlot(3, true);
  // The limit goes back before the signal's action, and both before the first expectation. In the
  // other order a large write in between could end the test program.
  setrlimit(RLIMIT_FSIZE, &savedLimit);
  sigaction(SIGXFSZ, &saved, nullptr);

  EXPECT_FALSE(saved3);
  EXPECT_EQ(*files::ReadAll(SlotFile(3), files::kAnySize), old);
  EXPECT_EQ(e.settings.LastSaveSlot, 1);
  ASSERT_FALSE(t.dialogs.shown.empty());
  EXPECT_EQ(t.dialogs.shown.back().text, texts::kSaveFailed);
  // The failed attempt must not leave a temporary file in the save folder.
  for (const auto& entry : std::filesystem::directory_iterator(e.platform.gameFolder + "/save"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

// A slot the player made read-only is refused as a full disk is, and stays as it was.
TEST_F(SaveSlotsTest, AReadOnlySlotIsNotReplaced) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(2, true));
  const Bytes old = *files::ReadAll(SlotFile(2), files::kAnySize);
  // Replacing a file by a rename needs write permission on the folder, not on the file. The mode
  // alone would not stop such a save, so the save has to respect it by itself.
  ASSERT_EQ(::chmod(SlotFile(2).c_str(), 0444), 0);
  s.vars.V(1) = 999;
  EXPECT_FALSE(e.screens.saveSlots.SaveSlot(2, true));
  EXPECT_FALSE(e.screens.saveSlots.WriteSlotComment(2, "new comment"));
  EXPECT_EQ(*files::ReadAll(SlotFile(2), files::kAnySize), old);
  ASSERT_FALSE(t.dialogs.shown.empty());
  EXPECT_EQ(t.dialogs.shown.back().text, texts::kSaveFailed);
}

// The comment field runs from byte 96 to 127. At most 30 bytes are stored, which leaves room for
// the NUL, and a double-byte character is kept whole or dropped.
TEST_F(SaveSlotsTest, CommentsAreCutOnACharacterWithin30Bytes) {
  SetEveryField();
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(4, true));
  struct Case {
    std::string comment, stored;
  };
  // Twenty characters of two bytes make 40 bytes. Cut to 30 they leave 15 characters; with an "a"
  // in front, 14 characters fit and give 29 bytes.
  const std::string wide20 = J("あいうえおかきくけこさしすせそたちつてと");
  const Case cases[] = {
      {"short", "short"},
      {std::string(31, 'c'), std::string(30, 'c')},
      {wide20, wide20.substr(0, 30)},
      {"a" + wide20, "a" + wide20.substr(0, 28)},  // the 15th character would be split
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(e.screens.saveSlots.WriteSlotComment(4, c.comment));
    const Bytes f = *files::ReadAll(SlotFile(4), files::kAnySize);
    ASSERT_EQ(f.size(), kSlotSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 96)), c.stored);
    // The rest of the field is zeroed, so nothing of a longer earlier comment remains: the last
    // case writes 29 bytes over 30.
    for (size_t i = 96 + c.stored.size(); i < 128; ++i) EXPECT_EQ(f[i], 0);
  }
  // A comment needs an existing slot. The call fails and must not create a file that holds nothing
  // else.
  EXPECT_FALSE(e.screens.saveSlots.WriteSlotComment(44, "no slot"));
  EXPECT_FALSE(files::Exists(SlotFile(44)));
}

// The slot is written once, whole: a kill during the banner leaves slot 99 with its comment.
TEST_F(SaveSlotsTest, QuickSaveWritesSlot99WithItsComment) {
  SetEveryField();
  e.settings.LastSaveSlot = 2;
  std::vector<std::string> duringBanner;
  // The callback runs at each presented frame and notes the comment on disk at that moment. Frames
  // before the file exists are passed over.
  t.OnPresent([&](const Bitmap&) {
    if (const auto f = files::ReadAll(SlotFile(99), files::kAnySize))
      duringBanner.emplace_back(reinterpret_cast<const char*>(f->data() + 96));
  });
  e.screens.saveSlots.QuickSave();
  // Without this the loop below could pass with nothing to look at. It also proves that the file
  // was there while frames were still being shown.
  ASSERT_FALSE(duringBanner.empty());
  for (const std::string& comment : duringBanner) EXPECT_EQ(comment, "Quick Save");
  const Bytes f = *files::ReadAll(SlotFile(99), files::kAnySize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 96)), "Quick Save");
  EXPECT_EQ(e.settings.LastSaveSlot, 2);
}

TEST_F(SaveSlotsTest, LoopingEffectClassesFollowTheirSwitches) {
  // The class check only decides; it must not read outside the switches for odd names.
  SetEveryField();
  // The name is in place for the save and is still set when the load replaces the state, so the
  // class check meets it on both paths.
  e.sound.LoopSeName = "SEH9X";
  ASSERT_TRUE(e.screens.saveSlots.SaveSlot(6, true));
  EXPECT_TRUE(e.screens.saveSlots.LoadSlot(6, true));
  EXPECT_EQ(e.sound.LoopSeName.substr(0, 3), "SEH");
}

TEST_F(SaveSlotsTest, PushFillsTheRingAndTheProvisionalPushReusesItsSlot) {
  s.messagePage.TextGrid.Put(0, 0, 'p', 0);
  e.stage.scene.BackgroundName = "bg";
  e.stage.scene.SpriteListText = "A,B";
  s.interpreter.PageVoiceNames = "v1 v2 ";
  s.vars.S(SysVar::OverlayAlpha) = 128;
  s.vars.S(SysVar::SpriteLayoutX, 5) = 42;
  s.vars.S(SysVar::SpriteLayoutY, 9) = 43;
  // A count of 49 aims the push at the last slot, so one more push has to wrap: 50 % 50 = 0.
  e.screens.pageHistory.PageHistoryCount = 49;
  s.PageProvisional() = 1;
  e.screens.pageHistory.PushPageHistory();
  const TPageHistory& h = e.screens.pageHistory.Pages;
  EXPECT_EQ(e.screens.pageHistory.PageHistoryCount, 50);
  EXPECT_EQ(s.PageProvisional(), 0);
  EXPECT_EQ(h.HistoryText[49][0], 'p');
  EXPECT_EQ(std::string(h.HistorySceneNames[49].data()), "bg,A,B");
  EXPECT_EQ(std::string(h.HistoryVoices[49].data()), "v1 v2 ");
  // The push hands the voice names over to the history and clears them, so the next page does not
  // inherit them.
  EXPECT_TRUE(s.interpreter.PageVoiceNames.empty());
  EXPECT_EQ(h.HistoryOverlayLevel[49], 128);
  EXPECT_EQ(h.HistorySpriteX[49][5], 42);
  EXPECT_EQ(h.HistorySpriteY[49][9], 43);
  e.screens.pageHistory.PushPageHistory();  // wraps to slot 0
  EXPECT_EQ(std::string(h.HistorySceneNames[0].data()), "bg,A,B");
  // A count taken below zero by outside data still lands inside the ring.
  e.screens.pageHistory.PageHistoryCount = -3;
  e.screens.pageHistory.PushPageHistory();
  // In C++ -3 % 50 is -3, which would index before the array. The slot has to be brought back into
  // 0 to 49: -3 + 50 = 47.
  EXPECT_EQ(PageHistory::HistorySlot(-3), 47);
}

}  // namespace
}  // namespace qrl::test
