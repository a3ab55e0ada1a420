#pragma once
// Frame-sequence movies: the players, the record read from a movie archive entry, the argument
// text of the commands that play them, and the enlargers of the scaled player.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

class FrameMovie {
 public:
  explicit FrameMovie(Engine& engine) : engine_(engine) {}

  void PlayFrameMovie(std::string_view arguments, int mode);
  void PlayScaledFrameMovie(std::string_view arguments);

 private:
  Engine& engine_;
};

enum class FrameKind : int16_t { Whole = 0, Patch = 1, None = 2 };

struct TFrameMovie {
  static constexpr size_t kHeaderSize = 24;
  // A soundtrack this large or larger is streamed, a smaller one decoded whole.
  static constexpr uint32_t kStreamedSoundSize = 4000000;
  // Longest frame period a record may ask for; more would stall the engine for good.
  static constexpr int32_t kMaxPeriod = 60000;
  // Frame size limits of the scaled player, whose enlarged picture fills the paint box.
  static constexpr int32_t kMaxScaledWidth = 800, kMaxScaledHeight = 600;

  int32_t period = 0;
  int32_t width = 0, height = 0;
  uint32_t soundSize = 0, soundOffset = 0;
  std::vector<FrameKind> kind;
  std::vector<int16_t> x, y;
  std::vector<uint32_t> offset, size;

  int count() const { return static_cast<int>(kind.size()); }
};

// Reads and checks a record against its entry: at least one frame, a period of 1 to kMaxPeriod,
// known frame kinds, and every picture and the soundtrack inside the entry. nullopt otherwise.
[[nodiscard]] std::optional<TFrameMovie> ParseFrameMovie(std::span<const uint8_t> entry);

// "name,x,y,skippable": each field ends at one "," or " "; a missing field repeats the last
// one present. x and y read their leading digits.
struct FrameMovieArguments {
  std::string name;
  int x = 0, y = 0;
  std::string skippable;
};
FrameMovieArguments ParseFrameMovieArguments(std::string_view text);

// The scaled player's frame period in microseconds: 33 and 15 are codes for 30 and 15 frames
// a second, anything else counts milliseconds.
int64_t ScaledPeriodMicros(int32_t code);

// Enlarges a w x h picture to 2w x 2h, or a 640 x 480 picture to 800 x 600 (ScaleFrame640To800).
// The target must have the enlarged size; pictures under 2 x 2 are not enlarged.
void ScaleFrameDouble(const Bitmap& source, Bitmap& target);
void ScaleFrame640To800(const Bitmap& source, Bitmap& target);

}  // namespace qrl
