// Frame-sequence movies ("anim" and "animq"): they block the engine while they play, keep to
// the movie's clock by dropping frames, play the soundtrack alongside and end early on a click
// when the script allows it.
#include "stage/FrameMovie.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "engine/resources/PictureDecoder.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/FramePacer.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "stage/sound/SoundSource.h"

namespace qrl {
namespace {

// One movie while it plays: its entry, record and where frames go.
struct MovieRun {
  std::shared_ptr<MemorySource> entry;
  TFrameMovie movie;
  Bitmap picture;  // the frame just decoded, reused for every frame
};

std::optional<MovieRun> OpenMovie(Engine& e, const std::string& name) {
  std::optional<Bytes> bytes = ReadEntry(e.archives.AnimArchiveIndex, name);
  if (!bytes) bytes = ReadEntry(e.archives.AnimArchive2Index, name);
  if (!bytes) return std::nullopt;
  std::optional<TFrameMovie> movie = ParseFrameMovie(*bytes);
  if (!movie) return std::nullopt;  // a malformed record plays as a missing one
  return MovieRun{std::make_shared<MemorySource>(std::move(*bytes)), std::move(*movie), {}};
}

// Decodes frame `i` (JPEG or the engine's own format) into run.picture; false when it has no
// data or does not decode.
bool DecodeFrame(MovieRun& run, int i) {
  const TFrameMovie& m = run.movie;
  if (m.size[i] == 0) return false;
  const std::span<const uint8_t> data(run.entry->bytes().data() + m.offset[i], m.size[i]);
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, run.picture);
  return DecodePicture(data, run.picture);
}

// Plays the soundtrack; returns whether it was streamed.
bool StartSoundtrack(Engine& e, MovieRun& run) {
  const TFrameMovie& m = run.movie;
  if (m.soundSize == 0) return false;
  if (m.soundSize >= TFrameMovie::kStreamedSoundSize) {
    e.sound.StartFrameMovieSoundStream(run.entry, m.soundOffset);
    return true;
  }
  e.sound.PlayFrameMovieSound(*run.entry, m.soundOffset, m.soundSize);
  return false;
}

// The frame clock of one player: when frame `pos` is due, and the unit lateness is counted in.
struct FrameClock {
  int64_t periodMicros;
  int64_t unit;
  int64_t DueMs(int pos) const { return int64_t{pos} * periodMicros / 1000; }
};

// How a play ended.
enum class MovieEnd { Played, Cut, Replaced };

// The playing loop shared by both players. `draw(i)` shows frame i and says whether it could;
// frame pos is due at start + DueMs(pos). Returns how it ended: played out, cut by a click or
// a close, or replaced by a game loaded or a return to the title meanwhile.
template <typename Draw>
MovieEnd PlayFrames(Engine& e, const TFrameMovie& m, const FrameClock& fc, int32_t skippable,
                    Draw draw) {
  const RunState::GameWatch game(e.run);
  Clock& clock = e.platform.clock;
  FramePacer& pacer = e.stage.framePacer;
  // A click ends only a movie that may be cut; a close of the window ends any.
  const WaitCut cut = skippable != 0 ? WaitCut::Abort : WaitCut::Close;
  const uint32_t start = clock.tickCount();
  int64_t dropped = 0;
  int pos = 0;
  while (pos < m.count()) {
    switch (m.kind[pos]) {
      case FrameKind::Whole:
        draw(pos);
        dropped = 0;
        break;
      case FrameKind::Patch:
        if (dropped == 0) draw(pos);  // a patch over a missed picture would be wrong
        break;
      case FrameKind::None:
        // Catching up: the newest whole frame among the dropped ones, unless a patch came later.
        for (int i = pos - 1; dropped != 0 && i >= 0 && i >= pos - dropped; --i) {
          if (m.kind[i] == FrameKind::Patch) break;
          if (m.kind[i] == FrameKind::Whole && draw(i)) break;
        }
        break;
    }
    e.platform.pump.PumpMessages();
    const int64_t t = static_cast<int32_t>(clock.tickCount() - start) - fc.DueMs(pos);
    if (t > fc.unit) {
      dropped = t / fc.unit;
      if (t % fc.unit != 0) pacer.Wait(fc.unit - t % fc.unit, cut);
      pos = static_cast<int>(std::min<int64_t>(pos + dropped + 1, m.count()));
    } else {
      if (t != fc.unit) pacer.Wait(fc.unit - t, cut);
      ++pos;
      dropped = 0;
    }
    if (game.Replaced()) return MovieEnd::Replaced;
    if (e.run.AbortRequest != 0 && skippable != 0) {
      e.script.vars.S(SysVar::MovieCutByClick) = 1;
      return MovieEnd::Cut;
    }
    if (e.run.AbortRequest == AbortByClose) return MovieEnd::Cut;
  }
  return MovieEnd::Played;
}

// Holds the movie's modes for the length of one play; the menus follow the modes both ways.
class MovieModes {
 public:
  explicit MovieModes(RunState& run)
      : menus_{run}, screen_(run), locked_(run.inputLock), running_(run) {
    run.AbortRequest = 0;
    run.UpdateMenuState();
  }

 private:
  // Destroyed after the guards below have put the modes back.
  struct MenuRefresh {
    RunState& run;
    ~MenuRefresh() { run.UpdateMenuState(); }
  } menus_;
  RunState::SystemScreenScope screen_;
  InputLock::Scope locked_;
  RunState::AnimationScope running_;
};

// The smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void StopSoundtrack(Engine& e, bool streamed) {
  if (streamed) {
    e.sound.StopFrameMovieSoundStream();
  } else {
    e.sound.StopFrameMovieSound();
  }
}

}  // namespace

void FrameMovie::PlayFrameMovie(std::string_view arguments, int /*mode*/) {
  Engine& e = engine_;
  const FrameMovieArguments a = ParseFrameMovieArguments(arguments);
  std::optional<MovieRun> run = OpenMovie(e, a.name);
  if (!run) return;
  const int32_t skippable = e.script.expressions.EvaluateExpression(a.skippable);
  const bool streamed = StartSoundtrack(e, *run);
  Bitmap& pb = e.PB.picture();
  {
    MovieModes modes(e.run);
    Rect covered;
    const auto draw = [&](int i) {
      if (!DecodeFrame(*run, i)) return false;
      const TFrameMovie& m = run->movie;
      const bool patch = m.kind[i] == FrameKind::Patch;
      const int px = a.x + (patch ? m.x[i] : 0), py = a.y + (patch ? m.y[i] : 0);
      pb.copyFrom(run->picture, px, py);
      covered = Union(covered, {px, py, run->picture.width(), run->picture.height()});
      e.PB.present();
      return true;
    };
    const FrameClock fc{int64_t{run->movie.period} * 1000, run->movie.period};
    // The screen keeps the movie's last picture, also after a cut: a last whole frame is
    // shown even when it was dropped, and the picture the frames built stays in ScreenImage.
    // A game that replaced this one meanwhile keeps its own screen.
    if (PlayFrames(e, run->movie, fc, skippable, draw) != MovieEnd::Replaced) {
      const int last = run->movie.count() - 1;
      if (run->movie.kind[last] == FrameKind::Whole) draw(last);
      engine_.stage.ScreenImage.copyFrom(pb, covered.x, covered.y, covered.x, covered.y, covered.w,
                                         covered.h);
    }
    StopSoundtrack(e, streamed);
  }
}

void FrameMovie::PlayScaledFrameMovie(std::string_view arguments) {
  Engine& e = engine_;
  const FrameMovieArguments a = ParseFrameMovieArguments(arguments);
  std::optional<MovieRun> run = OpenMovie(e, a.name);
  if (!run) return;
  const TFrameMovie& m = run->movie;
  if (m.width < 2 || m.height < 2 || m.width > TFrameMovie::kMaxScaledWidth ||
      m.height > TFrameMovie::kMaxScaledHeight)
    return;
  const int32_t skippable = e.script.expressions.EvaluateExpression(a.skippable);
  const bool streamed = StartSoundtrack(e, *run);
  {
    MovieModes modes(e.run);
    Bitmap frame(m.width, m.height), enlarged(2 * m.width, 2 * m.height);
    e.settings.AnimQuality = 1;
    // Each frame goes into the screen picture too, so that a repaint during the movie and the
    // text after it show the frame on the screen, not a blank picture.
    Bitmap& screen = engine_.stage.ScreenImage;
    const auto draw = [&](int i) {
      if (!DecodeFrame(*run, i)) return false;
      const bool patch = m.kind[i] == FrameKind::Patch;
      frame.copyFrom(run->picture, patch ? m.x[i] : 0, patch ? m.y[i] : 0);
      ScaleFrameDouble(frame, enlarged);
      screen.copyFrom(enlarged, a.x, a.y);
      e.PB.picture().copyFrom(enlarged, a.x, a.y);
      e.PB.present();
      return true;
    };
    const FrameClock fc{ScaledPeriodMicros(m.period), m.period};
    (void)PlayFrames(e, run->movie, fc, skippable, draw);
    StopSoundtrack(e, streamed);
  }
}

}  // namespace qrl
