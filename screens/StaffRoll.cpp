// The staff roll: a script of pictures, text blocks in a box and music changes on a time line
// of 100 ms units, run inside its script command. The window's close question pauses it; a
// stop (the close, a load) ends it after the wait it comes in, drawing nothing more: the
// screen may be the loaded game's by then.
#include "screens/StaffRoll.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "stage/Blend.h"
#include "stage/CanvasText.h"
#include "stage/FramePacer.h"
#include "stage/Glyphs.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

// Bounds on script numbers: no time or size in a roll comes near them.
constexpr int64_t kNumberCap = 1000000;

// Leading decimal digits of text; none gives 0.
int LenientNumber(std::string_view text) {
  // The cap is applied at every digit, so v never exceeds 1000000 and a long run of digits cannot
  // overflow. "12ab" gives 12; a leading space or minus sign gives 0.
  int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    v = std::min<int64_t>(v * 10 + (c - '0'), kNumberCap);
  }
  return static_cast<int>(v);
}

// Time left until `target`; signed, so it holds across the wrap of the tick count.
int32_t Remaining(uint32_t target, uint32_t now) {
  // With target 0x10 and now 0xFFFFFFF0 the difference is 32, although target is the smaller
  // number. This holds while the two are less than 2^31 ms apart.
  return static_cast<int32_t>(target - now);
}

void Present(Engine& engine, const Bitmap& picture, int x = 0, int y = 0) {
  engine.PB.picture().copyFrom(picture, x, y);
  engine.PB.present();
}

bool IsKeywordEnd(char c) {
  return c == '\t' || c == ' ' || c == '\r';
}

}  // namespace

// Sets flags only; the loops of the running roll act on them. Other numbers are ignored, and an
// abort also ends a pause.
void StaffRoll::ControlStaffRoll(int request) {
  if (request == 1) RollAbort = true;
  if (request == 2) RollPaused = true;
  if (request == 3) RollPaused = false;
}

void StaffRoll::StaffRollRequest(int request) {
  ControlStaffRoll(request);
}

// Takes "name,mode". Without a comma the mode is 1; a comma with no digits after it gives 0. Modes
// 1 and 2 fade, the others switch at once.
void StaffRoll::ShowRollPicture(std::string_view args) {
  Stage& stage = engine_.stage;
  std::string name;
  size_t i = 0;
  for (; i < args.size() && name.size() < 64; ++i) {
    const char c = args[i];
    if (IsKeywordEnd(c) || c == ',') break;
    name += c;  // LoadPicture upper-cases it
  }
  const size_t comma = args.find(',', i);
  const int mode = comma == std::string_view::npos ? 1 : LenientNumber(args.substr(comma + 1));

  // A picture of another size is placed on a black screen, so the blends stay inside it.
  Bitmap loaded;
  // When loading fails SceneImage keeps the last picture, and the fade or switch below goes to
  // that one.
  if (engine_.archives.LoadPicture(name, loaded)) {
    stage.SceneImage.fill({});
    stage.SceneImage.copyFrom(loaded);
  }
  if (mode == 1 || mode == 2) {
    const int step = mode == 1 ? 16 : 8;
    stage.framePacer.StartFramePacer();
    // At one frame per wait mode 1 blends at 0, 16 .. 240, 16 steps, and mode 2 takes 32. A larger
    // return from WaitFrame skips steps. The loop ends short of the full picture, which the copy
    // after it puts up.
    for (int v = 0; v < 255;) {
      BlendImages(stage.SceneImage, stage.ScreenImage, stage.WorkImage, v);
      Present(engine_, stage.WorkImage);
      v += step * stage.framePacer.WaitFrame(30);
      if (RollAbort) return;
    }
  }
  stage.ScreenImage.copyFrom(stage.SceneImage);
  Present(engine_, stage.ScreenImage);
}

void StaffRoll::SetRollTextBox(std::string_view args) {
  int v[4] = {};
  for (int n = 0; n < 4; ++n) v[n] = LenientNumber(GetCommaField(args, n));
  // The box is kept on the screen; an empty one leaves the box as it was.
  const int left = std::min(v[0], Stage::kLayerWidth), top = std::min(v[1], Stage::kLayerHeight);
  // Right and bottom are exclusive: 200,200,600,600 makes a box of 400 x 400. LenientNumber gives
  // no negatives, so only the upper bounds need a limit.
  const int right = std::min(v[2], Stage::kLayerWidth);
  const int bottom = std::min(v[3], Stage::kLayerHeight);
  if (right <= left || bottom <= top) return;
  RollBoxLeft = left, RollBoxTop = top, RollBoxRight = right, RollBoxBottom = bottom;
  RollBoxWidth = right - left, RollBoxHeight = bottom - top;
  // Both pictures must match the box, because the fades walk RollBoxHeight rows of RollBoxWidth
  // pixels in them.
  RollTextPicture.resize(RollBoxWidth, RollBoxHeight);
  RollFadePicture.resize(RollBoxWidth, RollBoxHeight);
}

// Draws the collected lines over a cut of SceneImage, which holds no text, so a new block replaces
// the one shown in the box. Mode 0 shows it at once, mode 1 fades it in; any other mode only
// presents the screen again.
void StaffRoll::PutRollText(int mode) {
  Stage& stage = engine_.stage;
  if (mode == 0 || mode == 1) {
    RollTextPicture.copyFrom(stage.SceneImage, 0, 0, RollBoxLeft, RollBoxTop, RollBoxWidth,
                             RollBoxHeight);
    const int count = static_cast<int>(RollTextLines.size());
    // Three lines in a box 400 high start at (400 - 96) / 2 = 152. A block taller than the box
    // gets a negative start: 20 lines begin at -120, and drawing stops before the 18th, at 424.
    const int y0 = RollCenterY != 0 ? (RollBoxHeight - count * kRollLineHeight) / 2 : 0;
    for (int i = 0; i < count; ++i) {
      const int y = y0 + i * kRollLineHeight;
      if (y >= RollBoxHeight) break;
      const std::string& line = RollTextLines[static_cast<size_t>(i)];
      const int width = stage.canvasText.CanvasTextWidth(line, kRollLineHeight);
      const int x = RollAlignX == 0   ? 0
                    : RollAlignX == 1 ? (RollBoxWidth - width) / 2
                                      : RollBoxWidth - width;
      // The black shadow, 2 pixels right and down, goes first so that the white text covers it.
      stage.canvasText.DrawCanvasTextOn(RollTextPicture, line, x + 2, y + 2, kRollLineHeight,
                                        0x000000);
      stage.canvasText.DrawCanvasTextOn(RollTextPicture, line, x, y, kRollLineHeight, kWhiteColor);
    }
  }
  if (mode == 0) stage.ScreenImage.copyFrom(RollTextPicture, RollBoxLeft, RollBoxTop);
  if (mode == 1) {
    RollFadePicture.copyFrom(stage.ScreenImage, 0, 0, RollBoxLeft, RollBoxTop, RollBoxWidth,
                             RollBoxHeight);
    stage.framePacer.StartFramePacer();
    for (int s = 0; s < 255;) {
      for (int y = 0; y < RollBoxHeight; ++y) {
        // Pixels are 3 bytes wide. The screen row is offset to the box, while the two box pictures
        // start at their own column 0.
        BlendPixelsAlpha(stage.ScreenImage.row(RollBoxTop + y) + RollBoxLeft * 3,
                         RollTextPicture.row(y), RollFadePicture.row(y), s, RollBoxWidth);
      }
      Present(engine_, RollFadePicture, RollBoxLeft, RollBoxTop);
      s += 8 * stage.framePacer.WaitFrame(30);
      if (RollAbort) return;
    }
    stage.ScreenImage.copyFrom(RollTextPicture, RollBoxLeft, RollBoxTop);
  }
  Present(engine_, stage.ScreenImage);
}

// Mode 0 brings back the whole scene, mode 1 fades only the current box, so text put in an earlier
// box elsewhere stays on the screen.
void StaffRoll::EraseRollText(int mode) {
  Stage& stage = engine_.stage;
  if (mode == 0) stage.ScreenImage.copyFrom(stage.SceneImage);
  if (mode == 1) {
    RollFadePicture.copyFrom(stage.ScreenImage, 0, 0, RollBoxLeft, RollBoxTop, RollBoxWidth,
                             RollBoxHeight);
    stage.framePacer.StartFramePacer();
    for (int s = 0; s < 255;) {
      for (int y = 0; y < RollBoxHeight; ++y) {
        const size_t at = static_cast<size_t>(RollBoxLeft) * 3;
        BlendPixelsAlpha(stage.ScreenImage.row(RollBoxTop + y) + at,
                         stage.SceneImage.row(RollBoxTop + y) + at, RollFadePicture.row(y), s,
                         RollBoxWidth);
      }
      Present(engine_, RollFadePicture, RollBoxLeft, RollBoxTop);
      s += 8 * stage.framePacer.WaitFrame(30);
      if (RollAbort) return;
    }
    stage.ScreenImage.copyFrom(stage.SceneImage, RollBoxLeft, RollBoxTop, RollBoxLeft, RollBoxTop,
                               RollBoxWidth, RollBoxHeight);
  }
  Present(engine_, stage.ScreenImage);
}

void StaffRoll::WaitRollMark(int n) {
  Clock& clock = engine_.platform.clock;
  if (RollTimeMarked) {
    // The wait counts from the last mark, so time spent in fades is included: mark 5000 and n 30
    // give 8000, and a fade of 1000 ms leaves 2000. The cap on n keeps the product at 100000000,
    // within the range of Remaining.
    const uint32_t target = RollTimeBase + static_cast<uint32_t>(n) * 100u;
    while (!RollAbort && Remaining(target, clock.tickCount()) > 0) {
      engine_.platform.pump.PumpMessages();
      // Pumping messages can take time, so the rest is measured again before sleeping.
      const int32_t left = Remaining(target, clock.tickCount());
      if (left <= 0) break;
      if (left < 100) {
        clock.sleep(static_cast<uint32_t>(left));
        break;
      }
      clock.sleep(100);
    }
  }
  // The new mark is the present time, not the target, so a late wait shifts what follows. Without
  // an earlier mark the call only sets one.
  RollTimeBase = clock.tickCount();
  RollTimeMarked = true;
}

void StaffRoll::PlayStaffRoll(std::string_view name) {
  Archives& archives = engine_.archives;
  // Leaves before EnterScreen, so that each EnterScreen here is matched by the LeaveScreen at the
  // end.
  if (!engine_.script.LoadScript(name, 2)) return;
  RunState& run = engine_.run;
  Clock& clock = engine_.platform.clock;
  run.EnterScreen(ScreenMode::Roll);
  // These fields outlive a roll, so each one starts again from the defaults.
  RollAbort = false, RollPaused = false;
  RollBoxLeft = 200, RollBoxTop = 200, RollBoxRight = 600, RollBoxBottom = 600;
  RollBoxWidth = 400, RollBoxHeight = 400;
  RollAlignX = 1, RollCenterY = 1;
  RollTimeBase = 0, RollTimeMarked = false;
  RollTextPicture = Bitmap(RollBoxWidth, RollBoxHeight);
  RollFadePicture = Bitmap(RollBoxWidth, RollBoxHeight);
  RollTextLines.clear();

  // The first text line after a command starts a new block and later ones add to it. The block is
  // kept until then, so it can be put again. Blank lines count as text and take a row.
  bool afterCommand = true;
  uint32_t position = 0;
  while (position < archives.AuxScriptText.length) {
    const std::string line = archives.ReadAuxLine(position);
    if (!line.empty() && (line[0] == '*' || line[0] == '@')) {
      afterCommand = true;
      std::string keyword;
      size_t i = 1;
      for (; i < line.size() && !IsKeywordEnd(line[i]); ++i) {
        // The cut to 9 characters cannot create a false match, since the longest keyword has 6.
        if (keyword.size() < 9) keyword += UpperAscii(line[i]);
      }
      // Just one separator is skipped; a second space would make LenientNumber return 0.
      const std::string_view arg =
          i < line.size() ? std::string_view(line).substr(i + 1) : std::string_view();
      if (keyword == "MUSIC") {
        engine_.script.sounds.ChangeBgm(LenientNumber(arg));
      } else if (keyword == "GRA") {
        ShowRollPicture(arg);
      } else if (keyword == "WIN") {
        SetRollTextBox(arg);
      } else if (keyword == "PUT") {
        PutRollText(LenientNumber(arg));
      } else if (keyword == "ERA") {
        EraseRollText(LenientNumber(arg));
      } else if (keyword == "RESET" || keyword == "HOOK") {
        RollTimeBase = clock.tickCount();
        RollTimeMarked = true;
      } else if (keyword == "WAIT") {
        WaitRollMark(LenientNumber(arg));
      } else if (keyword == "CENTER") {
        // Both are cleared first, so no letters means left and top. "xy" centres both ways; of x
        // and r the last one counts.
        RollAlignX = 0, RollCenterY = 0;
        for (const char c : arg) {
          if (c == 'x' || c == 'X') RollAlignX = 1;
          if (c == 'y' || c == 'Y') RollCenterY = 1;
          if (c == 'r' || c == 'R') RollAlignX = 2;
        }
      }
    } else {
      if (afterCommand) RollTextLines.clear();
      afterCommand = false;
      std::string text = line;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      RollTextLines.push_back(std::move(text));
    }
    // A pause takes hold between script lines, after the current command has finished.
    while (RollPaused && !RollAbort) {
      engine_.platform.pump.PumpMessages();
      clock.sleep(100);
    }
    // Leaves by break, not return, so the pictures are released and the screen mode is left on an
    // abort too.
    if (RollAbort != 0) break;
  }
  RollTextPicture = Bitmap();
  RollFadePicture = Bitmap();
  RollTextLines.clear();
  run.LeaveScreen();
}

}  // namespace qrl
