#pragma once
// Stand-ins for the platform interfaces, for tests, benchmarks and fuzz targets: each
// records what it was asked and answers from what the test set up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/GlyphSource.h"
#include "platform/Shell.h"

namespace qrl {

// Time moves only when a test advances it or the code under test sleeps.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint32_t start = 1000) : ticks_(start) {}
  // Time passes only when a test says so, or by `stepPerRead` at each reading (work that
  // takes time however it is done).
  uint32_t tickCount() override {
    ++reads;
    return ticks_ += stepPerRead;
  }
  void sleep(uint32_t ms) override {
    ticks_ += ms;
    ++sleeps_;
    longest_ = std::max(longest_, ms);
  }
  TimeOfDay now() override { return timeOfDay; }
  int64_t epochSeconds() override { return epoch; }

  void advance(uint32_t ms) { ticks_ += ms; }
  int sleepCalls() const { return sleeps_; }
  uint32_t longestSleep() const { return longest_; }
  uint32_t stepPerRead = 0;
  int reads = 0;
  TimeOfDay timeOfDay{2026, 1, 1, 12, 0, 0, 4};
  int64_t epoch = 1767268800;

 private:
  uint32_t ticks_;
  int sleeps_ = 0;
  uint32_t longest_ = 0;
};

// Tests inject events through the hook, which runs on every pump.
class FakeEventPump final : public EventPump {
 public:
  void PumpMessages() override {
    ++pumps;
    if (hook) hook();
  }
  std::function<void()> hook;
  int pumps = 0;
};

// Answers from a queue; records every dialog shown. With the queue empty it answers
// the first button (Ok or Yes).
class ScriptedDialogs final : public Dialogs {
 public:
  struct Shown {
    std::string text, caption;
    DialogIcon icon;
    DialogButtons buttons;
  };

  DialogResult message(std::string_view text, std::string_view caption, DialogIcon icon,
                       DialogButtons buttons) override {
    shown.push_back({std::string(text), std::string(caption), icon, buttons});
    if (!answers.empty()) {
      const DialogResult r = answers.front();
      answers.pop_front();
      return r;
    }
    return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoCancel
               ? DialogResult::Yes
               : DialogResult::Ok;
  }

  std::deque<DialogResult> answers;
  std::vector<Shown> shown;
};

// Records every request; starts nothing.
class RecordingShell final : public Shell {
 public:
  struct Started {
    std::string program;
    std::vector<std::string> args;
    std::string workFolder;
  };
  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workFolder) override {
    started.push_back({program, args, workFolder});
    return result;
  }
  bool openUrl(std::string_view url) override {
    urls.emplace_back(url);
    return IsWebUrl(url);
  }

  bool result = true;
  std::vector<Started> started;
  std::vector<std::string> urls;
};

// Exact small boxes for tests. A code not listed in glyphs, empty or missing is a solid
// 4x6 box of level 64 whose top stands `ascent` above the baseline, one pixel right of the pen.
class FakeGlyphSource final : public GlyphSource {
 public:
  struct Glyph {
    GlyphMetrics metrics;
    std::vector<uint8_t> levels;  // blackBoxY rows of OutlineRowBytes(blackBoxX)
  };

  int32_t GetGlyphOutline(const FontSpec& font, uint32_t code, GlyphMetrics& metrics,
                          uint8_t* buffer, size_t bufferSize) override {
    lastFont = font;
    metrics = {};
    if (missing.count(code)) return kError;
    if (empty.count(code)) return 0;
    auto it = glyphs.find(code);
    const int width = boxFollowsFont ? font.size / 4 + (font.bold ? 1 : 0) : 4;
    const Glyph glyph = it != glyphs.end() ? it->second : Box(width, 6, 1, ascent);
    metrics = glyph.metrics;
    const auto size = static_cast<int32_t>(glyph.levels.size());
    if (buffer == nullptr || bufferSize == 0) return size;
    if (bufferSize < glyph.levels.size()) return kError;
    std::copy(glyph.levels.begin(), glyph.levels.end(), buffer);
    ++fetches;
    ++fetchesOf[code];
    return size;
  }
  TextMetrics GetTextMetrics(const FontSpec& font) override {
    lastFont = font;
    return {ascent + 6, ascent, 6, 12, 24};
  }

  // A box of w x h at one level, its top-left at (originX, originY).
  static Glyph Box(int w, int h, int originX, int originY, uint8_t level = 64) {
    Glyph g;
    g.metrics = {w, h, originX, originY, w + 2, 0};
    const size_t rowBytes = OutlineRowBytes(w);
    g.levels.assign(rowBytes * static_cast<size_t>(h), 0);
    for (int r = 0; r < h; ++r)
      std::fill_n(g.levels.begin() + static_cast<ptrdiff_t>(rowBytes) * r, w, level);
    return g;
  }

  int ascent = 24;
  // The default box a quarter of the font size wide, one more in bold: a font change shows.
  bool boxFollowsFont = false;
  std::map<uint32_t, Glyph> glyphs;
  std::set<uint32_t> empty{0x20, 0x8140};
  std::set<uint32_t> missing;

  // What the code under test asked for.
  FontSpec lastFont;
  int fetches = 0;  // outlines written into a buffer
  std::map<uint32_t, int> fetchesOf;
};

}  // namespace qrl
