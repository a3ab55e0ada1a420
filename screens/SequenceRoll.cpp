// The sequence roll: pictures cross-faded by the tick count and text written over them with
// the large glyphs, run inside its script command; a click stops it.
#include "screens/SequenceRoll.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Blend.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Longest fade step (ms per alpha step) and longest single wait (100 ms units) a script gets.
constexpr int kMaxFadeStep = 1000;
// At 100 ms a unit, 36000 lets one line ask for an hour at most; the waits of a roll still add up
// without a cap, so their sum is kept in 64 bits.
constexpr int kMaxWait = 36000;
// Window, size and pitch values beyond this lie far off the screen anyway.
constexpr int kMaxPlacement = 10000;

// The whole text as a decimal integer; a bad number makes the line one to skip.
std::optional<int> StrictNumber(std::string_view text) {
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Refuses an empty text, a value too large for int and anything left after the digits: "12"
  // passes, "12x" does not.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A number out of range is pulled to the limit (20000 becomes 10000), while text that is no number
// still gives nullopt.
std::optional<int> Placement(std::string_view text) {
  const auto v = StrictNumber(text);
  if (!v) return std::nullopt;
  return std::clamp(*v, -kMaxPlacement, kMaxPlacement);
}

const std::string_view kFontFaces[] = {texts::kMinchoFace, texts::kGothicFace};

}  // namespace

// Draws the state of the cross-fade for the present tick and shows it. SeqBusy turns away a call
// that arrives while another is still drawing. Progress comes from elapsed time, not from the
// number of calls, so the wait loop, the idle step and the tick step can all call it without
// speeding up the fade.
void SequenceRoll::RenderSequenceFade() {
  if (SeqBusy != 0) return;
  SeqBusy = 1;
  Stage& stage = engine_.stage;
  if (SeqFadeStep > 0 && !SeqFrames[0].empty() && !SeqFrames[1].empty()) {
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps.
    const uint32_t elapsed = engine_.platform.clock.tickCount() - SeqFadeStart;
    uint32_t k = elapsed / static_cast<uint32_t>(SeqFadeStep);
    // Holding k at 255 makes the last blend complete, and clearing the step ends the wait in Show.
    // With a step of 10 ms this comes 2560 ms after the start.
    if (k > 255) {
      k = 255;
      SeqFadeStep = 0;  // the fade is over
    }
    // The alpha counts toward frame 1, so it rises when frame 1 is the new one and falls when
    // frame 0 is.
    const int alpha = SeqShownFrame == 1 ? static_cast<int>(k) : 255 - static_cast<int>(k);
    BlendImages(SeqFrames[1], SeqFrames[0], stage.ScreenImage, alpha);
  }
  engine_.PB.picture().copyFrom(stage.ScreenImage);
  engine_.PB.present();
  SeqBusy = 0;
}

void SequenceRoll::RollIdleStep() {
  RenderSequenceFade();
}

void SequenceRoll::RollTickStep() {
  RenderSequenceFade();
}

// Only raises a flag. The loops in Show, Wait and PlaySequenceRoll test it and run out, and
// PlaySequenceRoll then does the clean-up.
void SequenceRoll::AbortSequenceRoll() {
  SeqAbort = 1;
}

void SequenceRoll::StopSequenceRoll() {
  AbortSequenceRoll();
}

// Turns script lines into actions on the roll's state. Text lines gather in SeqTextBlock until
// "@MOJ" draws them; each picture or text block is built in the frame not shown and then brought
// in by Show.
class SequenceRoll::Reader {
 public:
  Reader(Engine& engine, SequenceRoll& s) : e_(engine), s_(s) {}

  // Runs one line; false when the roll ends.
  bool Line(const std::string& line) {
    const std::string_view l = line;
    if (l.empty()) {
      // A blank line is kept as an empty row, so the rows after it stay one line pitch lower.
      s_.SeqTextBlock.emplace_back();
    } else if (l[0] == '{') {
      s_.SeqTextBlock.clear();
    } else if (l[0] == '}') {
    } else if (l.starts_with("@GRA ")) {
      Picture(l.substr(5));
    } else if (l.starts_with("@WAIT ")) {
      if (const auto n = StrictNumber(GetField(l.substr(6), 0))) Wait(std::clamp(*n, 0, kMaxWait));
    } else if (l.starts_with("@MOJ")) {
      // A bare "@MOJ" fades with 1 ms per alpha step; "@MOJ 0" shows the text at once.
      const std::string_view rest = l.size() > 5 ? l.substr(5) : std::string_view();
      const auto fade = rest.empty() ? std::optional<int>(1) : StrictNumber(rest);
      if (fade) Text(*fade);
    } else if (l.starts_with("@FONT ")) {
      const auto n = StrictNumber(GetField(l.substr(6), 0));
      if (n == 1 || n == 2) {
        FontSpec font = e_.stage.glyphs.MessageFont();
        font.face = kFontFaces[*n - 1];
        e_.stage.glyphs.SetMessageFont(font);
      }
    } else if (l.starts_with("@DARK ")) {
      if (const auto n = StrictNumber(GetField(l.substr(6), 0))) s_.SeqDark = *n;
    } else if (l.starts_with("@SIZE ")) {
      const std::string_view a = l.substr(6);
      const auto size = Placement(GetField(a, 0)), pitch = Placement(GetField(a, 1));
      const auto linePitch = Placement(GetField(a, 2));
      // The three values change together or not at all; one bad field leaves the former size and
      // pitches.
      if (size && pitch && linePitch)
        s_.SeqFontSize = *size, s_.SeqPitch = *pitch, s_.SeqLinePitch = *linePitch;
    } else if (l.starts_with("@WIN ")) {
      const std::string_view a = l.substr(5);
      const auto x = Placement(GetField(a, 0)), y = Placement(GetField(a, 1));
      const auto w = Placement(GetField(a, 2)), h = Placement(GetField(a, 3));
      if (x && y && w && h)
        s_.SeqWindowX = *x, s_.SeqWindowY = *y, s_.SeqWindowWidth = *w, s_.SeqWindowHeight = *h;
    } else if (l.starts_with("@END")) {
      return false;
    } else if (l[0] != '@') {
      std::string text = line;
      // Text widths are counted in bytes, so a carriage return left on the line would push centred
      // and right-aligned rows off their place.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      s_.SeqTextBlock.push_back(std::move(text));
    }
    return true;
  }

 private:
  void Picture(std::string_view args) {
    const std::string fadeField = GetField(args, 1);
    std::optional<int> fade = 1;
    if (!fadeField.empty()) fade = StrictNumber(fadeField);
    // A bad fade number leaves before the frames are swapped, so the line changes nothing.
    if (!fade) return;
    const std::string name = GetField(args, 0);
    s_.SeqShownFrame = 1 - s_.SeqShownFrame;
    if (name == "S000") {
      s_.SeqPicture.fill({});
    } else {
      // A picture of another size is placed on black; a missing one leaves the last picture.
      Bitmap loaded;
      if (e_.archives.LoadPicture(name, loaded)) {
        s_.SeqPicture.fill({});
        s_.SeqPicture.copyFrom(loaded);
      }
    }
    if (s_.SeqDark < 255) DarkenImage(s_.SeqPicture, s_.SeqPicture, s_.SeqDark);
    // SeqPicture keeps the picture without text, so that Text can lay each new block on a fresh
    // background.
    Frame().copyFrom(s_.SeqPicture);
    Show(*fade, true);
  }

  // Draws the gathered rows over the last picture, replacing any earlier text. It does not wait
  // for its fade: the script runs on while the fade advances.
  void Text(int fade) {
    s_.SeqShownFrame = 1 - s_.SeqShownFrame;
    Bitmap& frame = Frame();
    frame.copyFrom(s_.SeqPicture);
    GlyphRenderer& glyphs = e_.stage.glyphs;
    SelectTextColor(e_, 0);
    const int64_t pitch = s_.SeqPitch;
    for (size_t i = 0; i < s_.SeqTextBlock.size(); ++i) {
      std::string_view text = s_.SeqTextBlock[i];
      if (text.empty()) continue;
      const int64_t y = s_.SeqWindowY + static_cast<int64_t>(i) * s_.SeqLinePitch;
      if (y >= frame.height()) break;  // later rows lie lower still (or the pitch is odd)
      int64_t x0 = 0;
      if (text[0] == '<') {
        text.remove_prefix(1);
      } else if (text[0] == '>') {
        text.remove_prefix(1);
        // The pitch is counted per byte, so a two-byte character takes two pitches. In a window
        // 400 wide with pitch 16, ten bytes start at 240 when right-aligned and at 120 when
        // centred.
        x0 = s_.SeqWindowWidth - static_cast<int64_t>(text.size()) * pitch;
      } else {
        x0 = (s_.SeqWindowWidth - static_cast<int64_t>(text.size()) * pitch) / 2;
      }
      for (size_t b = 0; b < text.size();) {
        // A byte of 0x80 or above is taken together with the next one as a single character; at
        // the end of the row it stands alone.
        const size_t n = static_cast<uint8_t>(text[b]) >= 0x80 && b + 1 < text.size() ? 2 : 1;
        // The b + 1 sets the row one pitch further right: with window x 200, x0 120 and pitch 16
        // the first glyph lands at 336.
        const int64_t x = s_.SeqWindowX + x0 + static_cast<int64_t>(b + 1) * pitch;
        if (x > -GlyphRenderer::kLargeWidth && x < frame.width() &&
            y > -GlyphRenderer::kLargeHeight) {
          glyphs.PrepareLargeGlyph(text.substr(b, n), s_.SeqFontSize);
          glyphs.DrawLargeGlyph(frame, static_cast<int>(x), static_cast<int>(y));
        }
        b += n;
      }
    }
    s_.SeqTextBlock.clear();
    Show(fade, false);
  }

  // A positive fade starts the cross-fade (and waits for it when asked); 0 or less shows the
  // new frame at once.
  void Show(int fade, bool waitForFade) {
    if (fade > 0) {
      s_.SeqFadeStep = std::min(fade, kMaxFadeStep);
      s_.SeqFadeStart = e_.platform.clock.tickCount();
      while (waitForFade && s_.SeqFadeStep != 0 && s_.SeqAbort == 0) {
        e_.platform.pump.PumpMessages();
        // The fade runs on the tick count; stepping it here as well keeps the wait finite
        // even when no timer reaches this loop.
        s_.RenderSequenceFade();
        if (s_.SeqFadeStep != 0) e_.platform.clock.sleep(1);
      }
      return;
    }
    // Stops a fade still running; otherwise its next step would blend over the frame shown here.
    s_.SeqFadeStep = 0;
    e_.stage.ScreenImage.copyFrom(Frame());
    e_.PB.picture().copyFrom(e_.stage.ScreenImage);
    e_.PB.present();
  }

  // Waits are measured from the start of the roll, not from this line, so time spent loading and
  // fading is absorbed. After "@WAIT 30" and "@WAIT 20" the targets lie 3000 and 5000 ms after the
  // start; a target already past returns at once.
  void Wait(int n) {
    Clock& clock = e_.platform.clock;
    s_.SeqWaitTotal += n;
    const uint32_t target = s_.SeqStartTime + static_cast<uint32_t>(s_.SeqWaitTotal * 100);
    // The signed difference keeps the comparison right across a wrap of the tick count.
    while (s_.SeqAbort == 0 && static_cast<int32_t>(target - clock.tickCount()) > 0) {
      e_.platform.pump.PumpMessages();
      clock.sleep(1);
    }
  }

  Bitmap& Frame() { return s_.SeqFrames[static_cast<size_t>(s_.SeqShownFrame)]; }

  Engine& e_;
  SequenceRoll& s_;
};

void SequenceRoll::PlaySequenceRoll(std::string_view name) {
  Archives& archives = engine_.archives;
  // A script that cannot be loaded returns before any screen or font state is touched.
  if (!engine_.script.LoadScript(name, 2)) return;
  RunState& run = engine_.run;
  run.EnterSystemScreen();
  run.UpdateMenuState();
  // "@FONT" changes the message font the story uses too, so it is saved here and put back after
  // the roll.
  SeqSavedFont = engine_.stage.glyphs.MessageFont();
  for (Bitmap& frame : SeqFrames) frame = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  SeqPicture = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
  SeqShownFrame = 0;
  SeqFadeStart = SeqStartTime = engine_.platform.clock.tickCount();
  // Clearing the abort flag here keeps an earlier stop from ending this roll.
  SeqAbort = 0, SeqBusy = 0, SeqWaitTotal = 0, SeqFadeStep = 0;
  run.EnterScreen(ScreenMode::Roll);
  SeqWindowX = 200, SeqWindowY = 100, SeqWindowWidth = 400, SeqWindowHeight = 200;
  SeqFontSize = 20, SeqPitch = 16, SeqLinePitch = 40;
  SeqTextBlock.clear();

  Reader roll(engine_, *this);
  uint32_t position = 0;
  // The end of the text, "@END" and an abort all leave through the clean-up below, which undoes
  // the entered screens in reverse order.
  while (position < archives.AuxScriptText.length && SeqAbort == 0) {
    if (!roll.Line(archives.ReadAuxLine(position))) break;
  }

  run.LeaveScreen();
  SeqFadeStep = 0;  // no fade outlives the roll
  run.LeaveSystemScreen();
  run.UpdateMenuState();
  engine_.stage.glyphs.SetMessageFont(SeqSavedFont);
  // Empty frames also make RenderSequenceFade skip its blend when a late step still calls it.
  for (Bitmap& frame : SeqFrames) frame = Bitmap();
  SeqPicture = Bitmap();
  SeqTextBlock.clear();
}

}  // namespace qrl
