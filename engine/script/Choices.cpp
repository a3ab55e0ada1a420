// The player's decisions: text choices ("select"), click maps ("clickmap "), the timed click-map
// option, recording and replay of answers, and the script-side branch "switch".
#include "engine/script/Choices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Expressions.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/script/TextScan.h"
#include "platform/TextCodec.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "stage/FramePacer.h"
#include "stage/GlyphText.h"
#include "stage/MessageWindow.h"
#include "stage/Pixels.h"
#include "stage/QuickButtons.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// BlinkChoice shows even frames unlit and odd frames lit, so an even count such as 4 or 14 ends
// with the option lit.
constexpr int kBlinkFrames = 4;
constexpr int kReplayBlinkFrames = 14;
constexpr int kBlinkPeriod = 100;
// A timed click-map option written "@5" runs for 5 * 20 = 100 ticks of ChoiceTimerTick.
constexpr int kTicksPerTimedUnit = 20;
constexpr int kCursorBase = 29;

// The lines of the main script from `from` on.
class LineWalker {
 public:
  // Lines in the buffer are separated by NUL bytes. The length is capped at the buffer's capacity,
  // so a larger stored length cannot lead the walk past the array.
  LineWalker(const TScriptBuffer& script, uint32_t from)
      : text_(script.text.data()),
        length_(std::min(script.length, TScriptBuffer::kCapacity)),
        at_(from) {}
  bool done() const { return at_ >= length_; }
  uint32_t position() const { return at_; }
  std::string_view line() const { return {text_ + at_, strnlen(text_ + at_, length_ - at_)}; }
  // Steps over the line's NUL. For a last line without one this gives length + 1, which is why
  // done() tests with >= and not with ==.
  uint32_t next() const { return at_ + static_cast<uint32_t>(line().size()) + 1; }
  void advance() { at_ = next(); }
  uint32_t length() const { return length_; }

 private:
  const char* text_;
  uint32_t length_;
  uint32_t at_;
};

// A character that is not a hex digit counts as 0, so a badly written colour still yields a
// number.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Fields of a map line split at ",".
std::vector<std::string_view> SplitCommas(std::string_view line) {
  // The result has at least one field even for an empty line, which lets LoadClickMap read f[0]
  // without a check. Empty fields are kept: "a,,b" gives three.
  std::vector<std::string_view> fields;
  for (;;) {
    size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// "(" condition ")" at the start of `rest`: the text after it and whether it holds.
struct Conditional {
  std::string_view rest;
  bool holds = true;
};

// Options store two corners while Rect takes a size: x1 = 100 and x2 = 260 give a width of 160.
Rect RectOf(const TChoiceOption& o) {
  return {o.x1, o.y1, o.x2 - o.x1, o.y2 - o.y1};
}

void CopyRect(Bitmap& dst, const Bitmap& src, Rect r) {
  dst.copyFrom(src, r.x, r.y, r.x, r.y, r.w, r.h);
}

// A click map entry named "*..." or "#..." has a highlight piece.
bool IsLitEntry(const TChoiceOption& o) {
  return !o.text.empty() && (o.text.view()[0] == '*' || o.text.view()[0] == '#');
}

}  // namespace

// ---- Option blocks ----

namespace {

// Text without a leading "(" has no condition and holds. If the ")" is missing, the condition is
// still evaluated but the text left over is empty.
Conditional ReadCondition(ScriptRuntime& s, std::string_view rest) {
  if (rest.empty() || rest[0] != '(') return {rest, true};
  size_t close = rest.find(')');
  bool holds = s.expressions.EvaluateCondition(rest);
  return {close == std::string_view::npos ? std::string_view() : rest.substr(close + 1), holds};
}

}  // namespace

// Reads the "{" lines of the block that starts at ScriptPosition into ChoiceOptions; returns
// how many options count.
int Choices::ParseChoiceBlock() {
  // The script position itself is not moved here; JumpToChosenOption moves it once an answer is
  // known. Options whose condition fails take no slot, so the numbers are those the player sees:
  // with three "{" lines and the second one false, the third becomes option 2. ReadClickMapOptions
  // numbers differently.
  const TScriptBuffer& script = engine_.archives.ScriptText;
  int count = 0;
  LineWalker walk(script, script.position);
  for (; !walk.done(); walk.advance()) {
    std::string_view line = walk.line();
    if (!line.empty() && line[0] == '}') break;
    // Once the table is full, further options are passed over, but the walk goes on because the
    // "}" line still has to be found for entry 0.
    if (line.empty() || line[0] != '{' || count >= kMaxChoices) continue;
    Conditional option = ReadCondition(engine_.script, line.substr(1));
    if (!option.holds) continue;
    TChoiceOption& o = ChoiceOptions[static_cast<size_t>(count + 1)];
    // The slot may hold an option of an earlier menu or click map, whose rectangles and colour
    // entry must not survive.
    o = TChoiceOption{};
    o.enabled = 1;
    if (!option.rest.empty() && option.rest[0] == '$') {
      char digit = option.rest.size() > 1 ? option.rest[1] : '0';
      o.text = engine_.script.ScriptStrings[digit >= '0' && digit <= '9' ? digit - '0' : 0].view();
      // The option's lines start right after the digit.
      size_t after = static_cast<size_t>(option.rest.data() - line.data()) + 2;
      // For "{$3" the rest starts at offset 1, so the option starts at offset 3, just behind the
      // digit. The limit matters for a bare "{$": offset 3 equals line size 2 plus 1, the start of
      // the next line, and nothing beyond that is skipped.
      o.position = walk.position() + static_cast<uint32_t>(std::min(after, line.size() + 1));
    } else {
      if (option.rest.size() >= 64) continue;  // too long for the option's text
      o.text = option.rest;
      o.position = walk.next();
    }
    // Counted only at the end, so a line given up above leaves its slot to the next option.
    ++count;
  }
  // Without a "}" line the block is taken to end where the script ends.
  ChoiceOptions[0].position = walk.done() ? walk.length() : walk.position();
  return count;
}

// ---- Text choices ----

void Choices::LoadChoicePictures() {
  Archives& archives = engine_.archives;
  archives.LoadPicture("sys_sw", ChoiceBox);
  archives.LoadPicture("sys_sw2", ChoiceBoxLit);
  archives.LoadPicture("sys_sww", ChoiceBoxWide);
  archives.LoadPicture("sys_sww2", ChoiceBoxWideLit);
}

// With 5 options at most 600 / 5 = 120 fits, so a configured pitch of 150 becomes 120. The max()
// avoids a division by zero for an empty menu, and with at most 32 options the upper limit stays
// at 18 or more, above the lower limit of 1 that clamp needs.
int Choices::ChoicePitch() {
  // Rows spaced so far apart that some leave the screen could not all be answered.
  const int fits = kScreenHeight / std::max(ChoiceCount, 1);
  return std::clamp(engine_.config.LayoutValues[lv::SELECT_Y_PITCH], 1, fits);
}

// Opens the menu in one of two layouts. Novel mode gives each option its own rectangle on the text
// rows; otherwise DrawTextChoices computes one centred column. Both keep an unlit menu in
// ScreenImage and a lit one in ChoiceHighlightImage, so lighting an option later is just a copy of
// its rectangle.
void Choices::ShowChoices(int32_t preselect) {
  Engine& e = engine_;
  RunState& run = e.run;
  Stage& stage = e.stage;
  const auto& values = e.config.LayoutValues;
  static const std::string kOpenSound = "SSE02";
  engine_.script.sounds.PlayNamedSound(kOpenSound);
  // Input stays locked while the table and the pictures are half built. Each return below has to
  // unlock it.
  run.inputLock.Lock();
  bool novel = engine_.script.InNovelMode();
  run.BeginSelection(novel ? SelectMode::NovelChoice : SelectMode::TextChoice);

  ChoiceCount = ParseChoiceBlock();
  ChoiceRow = engine_.script.messagePage.TextCursorRow;
  if (novel) {
    int w = ChoiceBoxWide.width(), h = ChoiceBoxWide.height();
    for (int k = 1; k <= ChoiceCount; ++k) {
      TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
      o.x1 = (kScreenWidth - w) / 2;
      o.x2 = o.x1 + w;
      // The option's place comes from its text row: row 3 with a pitch of 30 and an offset of 40
      // gives y1 = 130.
      o.y1 = ChoiceRow * values[lv::TX2_PITCH_Y] + values[lv::TX2_OFS_Y];
      // Half the picture's height, because its lower half is the mask.
      o.y2 = o.y1 + h / 2;
      ++ChoiceRow;
    }
  }

  // A preselected option is taken at once, with nothing drawn; one the block does not have
  // opens the menu as usual.
  if (preselect >= 1 && preselect <= ChoiceCount) {
    // This path does not go through CommitChoice, so the answer is neither recorded nor blinked.
    run.inputLock.Unlock();
    SelectedChoice = preselect;
    run.EndSelection();
    JumpToChosenOption();
    return;
  }

  // Taken before any option is drawn: RestoreChoiceBackground and HideChoices bring this picture
  // back.
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  if (novel) {
    ChoiceHighlightImage.copyFrom(stage.ScreenImage);
    for (int k = 1; k <= ChoiceCount; ++k) {
      const TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
      int x = (o.x1 + o.x2) / 2, y = o.y1 + 5;
      stage.pixels.DrawSpriteLowerMask(stage.ScreenImage, o.x1, o.y1, ChoiceBoxWide);
      DrawTextCentered(engine_, o.text.view(), x, y, 7, stage.ScreenImage);
      stage.pixels.DrawSpriteLowerMask(ChoiceHighlightImage, o.x1, o.y1, ChoiceBoxWideLit);
      DrawTextCentered(engine_, o.text.view(), x, y, 4, ChoiceHighlightImage);
    }
    stage.messageWindow.SelectTextColor(0);
  } else {
    DrawTextChoices();
    if (run.SelectMode() == SelectMode::None) {  // a replayed answer closed the menu already
      run.inputLock.Unlock();
      return;
    }
  }
  // The hit test yields 0 or more, so -1 differs from any result and the call below is sure to
  // repaint the options. In novel mode that repaint is what first brings them onto the paint box.
  SelectedChoice = -1;
  ChoiceMouseMove(run.LastMouseX, run.LastMouseY);
  run.inputLock.Unlock();
}

// Lays out and draws the column menu, then, in replay mode, answers it at once through
// CommitChoice. The selection may therefore be over when this returns, and ShowChoices checks for
// that.
void Choices::DrawTextChoices() {
  Engine& e = engine_;
  Stage& stage = e.stage;
  const auto& values = e.config.LayoutValues;
  int pitch = ChoicePitch();
  // SELECT_Y_POS is the middle of the menu: at 300, with a pitch of 60 and 4 options, the top is
  // 300 - 30 * 4 = 180 and the last row ends at 420.
  ChoiceMenuTop = values[lv::SELECT_Y_POS] - (pitch / 2) * ChoiceCount;
  // A menu placed off the screen could not be answered: it is moved onto it.
  ChoiceMenuTop = std::clamp(ChoiceMenuTop, 0, kScreenHeight - pitch * ChoiceCount);
  stage.PreviousScreen.copyFrom(stage.ScreenImage);
  ChoiceHighlightImage.copyFrom(stage.ScreenImage);

  size_t longest = 0;
  for (int k = 1; k <= ChoiceCount; ++k)
    longest = std::max(longest, ChoiceOptions[static_cast<size_t>(k)].text.size());
  // The length is counted in bytes and the longest option decides for all: with SELECT_EXPAND at
  // 10, one text of 20 bytes gives every row the wide box. The 64-bit product cannot overflow for
  // a large setting.
  bool narrow = static_cast<int64_t>(longest) < 2 * int64_t{values[lv::SELECT_EXPAND]};
  const Bitmap& box = narrow ? ChoiceBox : ChoiceBoxWide;
  const Bitmap& boxLit = narrow ? ChoiceBoxLit : ChoiceBoxWideLit;
  ChoiceBoxWidth = box.width();
  ChoiceMenuLeft = (kScreenWidth - ChoiceBoxWidth) / 2;

  // The visible box is the upper half of the picture, so its middle lies at a quarter of the
  // height. A picture 80 high, a font size of 24 and an offset of 2 give 20 - 12 - 2 = 6.
  int textOffset = ChoiceBox.height() / 4 - values[lv::FONT_SIZE] / 2 - values[lv::SELECT_TXT_OY];
  for (int k = 0; k < ChoiceCount; ++k) {
    std::string_view text = ChoiceOptions[static_cast<size_t>(k + 1)].text.view();
    int y = k * pitch + ChoiceMenuTop;
    stage.pixels.DrawSpriteLowerMask(stage.ScreenImage, ChoiceMenuLeft, y, box);
    stage.pixels.DrawSpriteLowerMask(ChoiceHighlightImage, ChoiceMenuLeft, y, boxLit);
    DrawTextCentered(engine_, text, kScreenWidth / 2, y + textOffset, 0, stage.ScreenImage);
    DrawTextCentered(engine_, text, kScreenWidth / 2, y + textOffset, 2, ChoiceHighlightImage);
  }
  stage.messageWindow.SelectTextColor(0);
  e.PB.picture().copyFrom(stage.ScreenImage);
  e.PB.present();

  if (engine_.script.ChoiceRecordMode() != 2) return;
  // Replay: the next recorded answer is chosen for the player. An answer this menu does not
  // have, or none left, hands the choice back to the player and recording goes on from here.
  int32_t count = std::clamp(engine_.script.ChoiceRecordCount(), 0, kChoiceRecordSize);
  int32_t index = engine_.script.ChoiceReplayIndex();
  // 0 is not a valid option number, so it can stand for "no answer left" and fails the range check
  // below.
  int32_t answer = index >= 0 && index < count ? ChoiceRecord[static_cast<size_t>(index)] : 0;
  if (answer < 1 || answer > ChoiceCount) {
    engine_.script.ChoiceReplayIndex() = std::clamp(index, 0, count);
    e.script.EndChoiceReplay();
    return;
  }
  SelectedChoice = answer;
  // Moved on before the commit, so the test after it already counts this answer: with 3 recorded
  // answers, index 2 becomes 3 and the replay ends.
  engine_.script.ChoiceReplayIndex() = index + 1;
  CommitChoice(MouseButton::Left);
  // Switched back only now, so the replayed answer is not recorded a second time.
  if (engine_.script.ChoiceReplayIndex() >= count) e.script.EndChoiceReplay();
}

// In novel mode a number outside the menu gives an empty rectangle. In the column layout n is not
// checked and the row is a full pitch high, so neighbouring rows touch: with top 180 and pitch 60,
// option 2 starts at 240.
Rect Choices::ChoiceRect(int32_t n) {
  if (engine_.run.SelectMode() == SelectMode::NovelChoice)
    return n >= 1 && n <= ChoiceCount ? RectOf(ChoiceOptions[static_cast<size_t>(n)]) : Rect{};
  int pitch = ChoicePitch();
  return {kScreenWidth / 2 - ChoiceBoxWidth / 2, ChoiceMenuTop + (n - 1) * pitch, ChoiceBoxWidth,
          pitch};
}

void Choices::PresentChoiceRects(int32_t lit) {
  Engine& e = engine_;
  // Every option is copied, not just the lit one, so the one lit before goes dark without being
  // remembered. With lit = 0 all are shown unlit.
  for (int k = 1; k <= ChoiceCount; ++k)
    CopyRect(e.PB.picture(), k == lit ? ChoiceHighlightImage : e.stage.ScreenImage, ChoiceRect(k));
  e.PB.present();
}

void Choices::ChoiceMouseMove(int x, int y) {
  const SelectMode mode = engine_.run.SelectMode();
  if (mode != SelectMode::TextChoice && mode != SelectMode::NovelChoice) return;
  int32_t hit = 0;
  if (mode == SelectMode::NovelChoice) {
    for (int k = 1; k <= ChoiceCount && hit == 0; ++k) {
      const TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
      // The edges themselves do not count as a hit, and the first option that matches wins.
      if (o.x1 < x && x < o.x2 && o.y1 < y && y < o.y2) hit = k;
    }
  } else {
    int pitch = ChoicePitch();
    int half = ChoiceBoxWidth / 2;
    if (kScreenWidth / 2 - half < x && x < kScreenWidth / 2 + half && ChoiceMenuTop < y &&
        int64_t{y} < ChoiceMenuTop + int64_t{pitch} * ChoiceCount)
      hit = (y - ChoiceMenuTop) / pitch + 1;
  }
  // Repaints only when the option changes, not on each mouse move.
  if (hit != SelectedChoice) HighlightChoice(hit);
}

void Choices::HighlightChoice(int32_t n) {
  PresentChoiceRects(n);
  SelectedChoice = n;
}

// Takes SelectedChoice, which the mouse handlers or the replay have set, as the answer. Each mode
// then clears its own display, and the three option modes move the script through
// JumpToChosenOption.
void Choices::CommitChoice(MouseButton button) {
  Engine& e = engine_;
  RunState& run = e.run;
  Stage& stage = e.stage;
  const SelectMode mode = run.SelectMode();
  // The scene tree is let through without a valid option because it works out the click itself in
  // SelTreeClick.
  if (mode != SelectMode::SceneTree && (SelectedChoice < 1 || SelectedChoice > ChoiceCount)) return;
  static const std::string kChooseSound = "SSE01";
  engine_.script.sounds.PlayNamedSound(engine_.script.ScriptStrings[7].empty()
                                           ? std::string_view(kChooseSound)
                                           : engine_.script.ScriptStrings[8].view());
  // Only mode 1 records; mode 2 is the replay. The number fits in a byte, as a menu has at most 32
  // options.
  if (engine_.script.ChoiceRecordMode() == 1) {
    // A full record keeps its answers and records no more.
    int32_t at = engine_.script.ChoiceRecordCount();
    if (at >= 0 && at < kChoiceRecordSize) {
      ChoiceRecord[static_cast<size_t>(at)] = static_cast<uint8_t>(SelectedChoice);
      engine_.script.ChoiceRecordCount() = at + 1;
    }
  }
  // Stops a running countdown, so ChoiceTimerTick cannot give a second answer on top of this one.
  AutoSelectTicks = 0;
  AutoSelectOption = 0;
  switch (mode) {
    case SelectMode::TextChoice:
      // A game loaded during the blink is left as it was loaded.
      if (!BlinkChoice()) return;
      engine_.script.PartsPairLoaded() = 0;
      run.EndSelection();
      // This overwrites the whole screen image, so it has to come before StartNewPage, or anything
      // the new page drew there would be lost.
      RestoreChoiceBackground();
      if (engine_.stage.messageWindow.WindowShown()) engine_.script.messagePage.StartNewPage();
      JumpToChosenOption();
      break;
    case SelectMode::NovelChoice:
      engine_.script.PartsPairLoaded() = 0;
      engine_.script.messagePage.StartNewPage();
      JumpToChosenOption();
      run.EndSelection();
      break;
    case SelectMode::ClickMap:
      if (engine_.script.PartsPairLoaded()) {
        // With a parts pair loaded, the chosen entry's rectangle is taken from WorkImage and also
        // stored in ScreenImage, so it stays when the screen is next shown from there.
        Rect r = RectOf(ChoiceOptions[static_cast<size_t>(SelectedChoice)]);
        CopyRect(e.PB.picture(), stage.WorkImage, r);
        CopyRect(stage.ScreenImage, stage.WorkImage, r);
        e.PB.present();
      } else {
        CloseChoiceDisplay();
      }
      engine_.script.PartsPairLoaded() = 0;
      ShowClickMapCursor(0);  // the map's cursor goes with the map
      JumpToChosenOption();
      run.EndSelection();
      break;
    case SelectMode::SceneTree:
      e.screens.sceneTree.SelTreeClick(button);
      stage.quickButtons.ResetQuickButtonHover();
      break;
    default:
      break;
  }
}

// Both the player's answers and the timed one end here. Without a valid option the countdown is
// still cleared but the script stays where it was.
void Choices::JumpToChosenOption() {
  AutoSelectTicks = 0;
  AutoSelectOption = 0;
  if (SelectedChoice < 1 || SelectedChoice > ChoiceCount) return;
  TScriptBuffer& script = engine_.archives.ScriptText;
  // Limited to the end of the script text, since an option on the last line may point one byte
  // past it.
  script.position = std::min(ChoiceOptions[static_cast<size_t>(SelectedChoice)].position,
                             std::min(script.length, TScriptBuffer::kCapacity));
  engine_.script.vars.S(SysVar::SaveResumePosition) = 0;
  engine_.script.interpreter.FetchNextLine = 1;
}

bool Choices::BlinkChoice() {
  Engine& e = engine_;
  Stage& stage = e.stage;
  // Created before the first wait, so a load during any frame of the blink is noticed both by the
  // loop and by the result.
  const RunState::GameWatch game(e.run);
  e.run.inputLock.Lock();
  stage.framePacer.StartFramePacer();
  int frames = engine_.script.ChoiceRecordMode() == 2 ? kReplayBlinkFrames : kBlinkFrames;
  Rect r = ChoiceRect(SelectedChoice);
  for (int f = 0; f < frames && !game.Replaced(); ++f) {
    CopyRect(e.PB.picture(), f % 2 == 0 ? stage.ScreenImage : ChoiceHighlightImage, r);
    e.PB.present();
    stage.framePacer.WaitFrame(kBlinkPeriod);
  }
  e.run.inputLock.Unlock();
  return !game.Replaced();
}

// The countdown fires on the tick that brings it from 1 to 0, so 100 ticks mean the hundredth
// call. The answer is taken without a sound, a blink or a record entry.
void Choices::ChoiceTimerTick() {
  if (AutoSelectTicks <= 0 || AutoSelectOption == 0) return;
  if (--AutoSelectTicks > 0) return;
  // Copied first, because JumpToChosenOption clears AutoSelectOption.
  SelectedChoice = AutoSelectOption;
  engine_.script.PartsPairLoaded() = 0;
  JumpToChosenOption();
  engine_.run.EndSelection();
}

void Choices::SelectionTimerStep() {
  const RunState& run = engine_.run;
  // While a prompt is up the countdown stands still and later goes on from the same tick.
  if (run.SelectMode() != SelectMode::None && run.PromptKind() == PromptKind::None)
    ChoiceTimerTick();
}

void Choices::RestoreChoiceBackground() {
  Engine& e = engine_;
  e.stage.ScreenImage.copyFrom(e.stage.PreviousScreen);
  e.PB.picture().copyFrom(e.stage.PreviousScreen);
  e.PB.present();
}

void Choices::HideChoices() {
  const SelectMode mode = engine_.run.SelectMode();
  if (mode != SelectMode::TextChoice && mode != SelectMode::NovelChoice) return;
  Stage& stage = engine_.stage;
  // Needs to be paired with ShowChoicesAgain: ScreenImage is about to lose the menu, so a second
  // call in a row would keep a screen without it.
  HiddenMenuScreen = stage.ScreenImage;
  MenuHidden = true;
  stage.ScreenImage.copyFrom(stage.PreviousScreen);
  engine_.PB.picture().copyFrom(stage.ScreenImage);
  engine_.PB.present();
}

void Choices::ShowChoicesAgain() {
  if (!MenuHidden) return;
  MenuHidden = false;
  // Moved out and emptied before the mode is tested, so the full-screen copy is released even when
  // the menu is no longer open.
  Bitmap menu = std::move(HiddenMenuScreen);
  HiddenMenuScreen = {};
  Engine& e = engine_;
  // A menu answered or closed while the prompt was up is not drawn back.
  const SelectMode mode = e.run.SelectMode();
  if (mode != SelectMode::TextChoice && mode != SelectMode::NovelChoice) return;
  e.stage.ScreenImage.copyFrom(menu);
  e.PB.picture().copyFrom(e.stage.ScreenImage);
  e.PB.present();
  SelectedChoice = -1;  // none is lit: the move lights the option under the pointer afresh
  ChoiceMouseMove(e.run.LastMouseX, e.run.LastMouseY);
}

void Choices::CloseChoiceDisplay() {
  Engine& e = engine_;
  if (engine_.script.InNovelMode()) return;
  e.PB.picture().copyFrom(e.stage.ScreenImage);
  e.PB.present();
}

// ---- Click maps ----

// Finds the map in the data script "map"; a map that is missing or has no entries opens
// nothing, so the script goes on past its option block.
void Choices::LoadClickMap(std::string_view name) {
  Engine& e = engine_;
  // The count is cleared first and the selection begins only after a successful read. On any early
  // return ReadClickMapOptions finds another mode and does nothing.
  ChoiceCount = 0;
  SelectedChoice = 0;
  if (name.empty() || !engine_.script.commands.LoadScriptBuffer("map", 2)) return;
  const TScriptBuffer& aux = e.archives.AuxScriptText;
  const char* text = aux.text.data();
  uint32_t length = std::min(aux.length, TScriptBuffer::kCapacity);
  // The end of the text stands for "not found" until the search hits. A map is found by ":" and
  // its name, ignoring case; the name is matched as a prefix and the first match wins.
  uint32_t at = length;
  for (uint32_t p = 0; p < length; ++p)
    if (text[p] == ':' &&
        StartsWithNoCase({text + p + 1, strnlen(text + p + 1, length - p - 1)}, name)) {
      at = p;
      break;
    }
  auto readLine = [&]() -> std::string_view {
    // Past the end each read gives an empty line. A map with fewer lines than its count promises
    // thus gets entries with empty rectangles, which the mouse cannot hit.
    if (at >= length) return {};
    std::string_view line(text + at, strnlen(text + at, length - at));
    at += static_cast<uint32_t>(line.size()) + 1;
    return line;
  };
  if (at >= length) return;
  readLine();  // the ":" line
  int count = std::clamp(ReadNumber(readLine()), 0, kMaxChoices);
  if (count == 0) return;

  for (int k = 1; k <= count; ++k) {
    std::vector<std::string_view> f = SplitCommas(readLine());
    auto number = [&](size_t i) { return i < f.size() ? ReadNumber(f[i]) : 0; };
    TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
    o = TChoiceOption{};
    o.enabled = 1;
    o.text = f[0];
    if (!f[0].empty() && f[0][0] == '$') {
      std::string_view rgb = f[0].substr(1);
      auto nibble = [&](size_t i) { return i < rgb.size() ? HexDigit(rgb[i]) : 0; };
      // One hex digit per channel goes into that channel's upper four bits: "$F80" becomes
      // 0xF08000, the form ClickMapMouseMove reduces a pixel to.
      o.colorKey = nibble(0) * 0x100000 + nibble(1) * 0x1000 + nibble(2) * 0x10;
      o.cursor = number(1);
      o.y1 = kColorEntry;
      continue;
    }
    o.x1 = number(1);
    o.y1 = number(2);
    o.x2 = number(3);
    o.y2 = number(4);
    // The corners may be given in either order; the hit test needs the smaller one first.
    if (o.x1 > o.x2) std::swap(o.x1, o.x2);
    if (o.y1 > o.y2) std::swap(o.y1, o.y2);
    if (!f[0].empty() && f[0][0] == '#') {
      o.sx1 = number(5);
      o.sy1 = number(6);
      o.sx2 = number(7);
      o.sy2 = number(8);
      // Without a target in fields 9 and 10 the piece appears at the same place it is cut from.
      o.dx = f.size() > 9 ? number(9) : o.sx1;
      o.dy = f.size() > 10 ? number(10) : o.sy1;
    }
  }
  ChoiceCount = count;
  e.run.BeginSelection(SelectMode::ClickMap);
  ClickMapCursor = 0;
  // Set directly, because ShowClickMapCursor would skip the call now that ClickMapCursor is
  // already 0.
  e.window->SetMouseCursor(0);
}

void Choices::ShowClickMapCursor(int32_t cursor) {
  if (cursor == ClickMapCursor) return;
  ClickMapCursor = cursor;
  engine_.window->SetMouseCursor(cursor);
}

// Second half of opening a map: LoadClickMap has filled the table from the map, and this joins the
// script's n-th "{" line to entry n. A false condition therefore disables its entry instead of
// dropping it, which would shift all later ones.
void Choices::ReadClickMapOptions() {
  Engine& e = engine_;
  if (e.run.SelectMode() != SelectMode::ClickMap) return;
  const TScriptBuffer& script = e.archives.ScriptText;
  int k = 0;
  LineWalker walk(script, script.position);
  for (; !walk.done(); walk.advance()) {
    std::string_view line = walk.line();
    if (!line.empty() && line[0] == '}') break;
    if (line.empty() || line[0] != '{') continue;
    if (++k > ChoiceCount) continue;  // no map entry for it
    TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
    Conditional option = ReadCondition(engine_.script, line.substr(1));
    if (!option.holds) o.enabled = 0;
    o.position = walk.next();
    if (!option.rest.empty() && option.rest[0] == '@') {
      // Computed in 64 bits and then capped, so a huge number cannot wrap. Zero or a negative
      // number gives 0 ticks, with which the countdown does not fire.
      int64_t ticks = int64_t{std::max(0, ReadNumber(option.rest.substr(1)))} * kTicksPerTimedUnit;
      AutoSelectTicks = static_cast<int32_t>(std::min<int64_t>(ticks, INT32_MAX));
      AutoSelectOption = k;
      // Keeps the mouse from hitting the timed option; the countdown still takes it, since
      // JumpToChosenOption does not look at enabled.
      o.enabled = 0;
    } else if (!option.rest.empty()) {
      // This replaces the text from the map, so from here on its first character decides in
      // IsLitEntry whether the entry has a highlight.
      o.text = option.rest;
    }
  }
  ChoiceOptions[0].position = walk.done() ? walk.length() : walk.position();
  // Lights the entry already under a resting pointer without waiting for a move.
  ClickMapMouseMove(e.run.LastMouseX, e.run.LastMouseY);
}

void Choices::ClickMapMouseMove(int x, int y) {
  Engine& e = engine_;
  Stage& stage = e.stage;
  if (e.run.SelectMode() != SelectMode::ClickMap) return;
  int32_t hit = 0;
  for (int k = 1; k <= ChoiceCount && hit == 0; ++k) {
    const TChoiceOption& o = ChoiceOptions[static_cast<size_t>(k)];
    if (!o.enabled) continue;
    if (o.y1 == kColorEntry) {
      const Bitmap& parts = stage.scene.PartsImage;
      // PartsImage may be smaller than the screen, so the pointer is checked before the pixel is
      // read.
      if (x < 0 || y < 0 || x >= parts.width() || y >= parts.height()) continue;
      Bgr c = parts.pixel(x, y);
      // Keeps the upper four bits of each channel, so near shades match too: a pixel of F7, 83, 05
      // becomes 0xF08000 and hits the entry "$F80".
      int32_t colour = (c.r << 16 | c.g << 8 | c.b) & 0xF0F0F0;
      if (colour != o.colorKey) continue;
      hit = k;
      ShowClickMapCursor(o.cursor + kCursorBase);
    } else if (o.x1 < x && x < o.x2 && o.y1 < y && y < o.y2) {
      hit = k;
    }
  }
  if (hit == 0) ShowClickMapCursor(0);
  if (hit == SelectedChoice) return;

  if (SelectedChoice >= 1 && SelectedChoice <= ChoiceCount) {
    const TChoiceOption& old = ChoiceOptions[static_cast<size_t>(SelectedChoice)];
    if (IsLitEntry(old) && old.y1 != kColorEntry) {
      CopyRect(e.PB.picture(), stage.ScreenImage, RectOf(old));
      if (old.text.view()[0] == '#')
        CopyRect(e.PB.picture(), stage.ScreenImage,
                 {old.dx, old.dy, old.sx2 - old.sx1, old.sy2 - old.sy1});
    }
  }
  if (hit != 0) {
    if (!engine_.script.ScriptStrings[6].empty())
      engine_.script.sounds.PlayNamedSound(engine_.script.ScriptStrings[7].view());
    LightClickMapEntry(hit);
  } else {
    e.PB.picture().copyFrom(stage.ScreenImage);
  }
  e.PB.present();
  SelectedChoice = hit;
}

void Choices::LightClickMapEntry(int32_t n) {
  Stage& stage = engine_.stage;
  const TChoiceOption& o = ChoiceOptions[static_cast<size_t>(n)];
  // Starts from the unlit screen each time, so nothing of the previously lit entry remains.
  ChoiceHighlightImage.copyFrom(stage.ScreenImage);
  // A colour entry has no usable rectangle. The y1 test is needed besides IsLitEntry because the
  // script's text, which may start with "*" or "#", can have replaced the entry's "$" text.
  if (IsLitEntry(o) && o.y1 != kColorEntry) {
    CopyRect(ChoiceHighlightImage, stage.scene.PartsImage, RectOf(o));
    if (o.text.view()[0] == '#')
      ChoiceHighlightImage.copyFrom(stage.scene.PartsImage, o.dx, o.dy, o.sx1, o.sy1, o.sx2 - o.sx1,
                                    o.sy2 - o.sy1);
  }
  engine_.PB.picture().copyFrom(ChoiceHighlightImage);
}

void Choices::ShowLitChoice() {
  const RunState& run = engine_.run;
  // The lit option is left off while the menu is hidden or another screen is up, where it would be
  // painted over foreign content. This method draws on the paint box but does not present it.
  if (MenuHidden || run.SystemScreenUp() || run.ScreenMode() != ScreenMode::Story) return;
  if (SelectedChoice < 1 || SelectedChoice > ChoiceCount) return;
  switch (run.SelectMode()) {
    case SelectMode::TextChoice:
    case SelectMode::NovelChoice:
      CopyRect(engine_.PB.picture(), ChoiceHighlightImage, ChoiceRect(SelectedChoice));
      break;
    case SelectMode::ClickMap:
      LightClickMapEntry(SelectedChoice);
      break;
    default:
      break;
  }
}

// ---- "switch" ----

void Choices::SwitchBlock(std::string_view label) {
  // Moves the script to the line after the first branch that is taken. Branches start with "{", or
  // with "{:" and the label when one is given. If none is taken, the script goes to the block's
  // end.
  TScriptBuffer& script = engine_.archives.ScriptText;
  uint32_t length = std::min(script.length, TScriptBuffer::kCapacity);
  uint32_t end = label.empty() ? engine_.script.interpreter.FindLineStart(script.position, '}')
                               : engine_.script.interpreter.FindBlockEnd(script.position, label);
  if (end == Interpreter::kNotFound) end = length;
  engine_.script.interpreter.FetchNextLine = 1;
  // The walk stops at the block's end, so branches of a later block are not tried.
  for (LineWalker walk(script, script.position); !walk.done() && walk.position() < end;
       walk.advance()) {
    std::string_view line = walk.line();
    std::string_view rest;
    if (label.empty()) {
      if (line.empty() || line[0] != '{') continue;
      rest = line.substr(1);
    } else {
      if (line.size() < 2 || line[0] != '{' || line[1] != ':') continue;
      if (!StartsWithNoCase(line.substr(2), label)) continue;
      rest = line.substr(2 + label.size());
    }
    bool taken =
        rest.empty() || (rest[0] == '(' && engine_.script.expressions.EvaluateCondition(rest));
    if (taken) {
      script.position = walk.next();
      return;
    }
  }
  script.position = end;
}

}  // namespace qrl
