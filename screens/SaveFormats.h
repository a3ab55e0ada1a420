#pragma once
// The three save files byte for byte: slot files, the system data with its CRC and the
// recollection playlists. Every integer is little-endian; the int32 blocks sit at unaligned
// offsets, so fields are read and written one by one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"

namespace qrl {

class Engine;

namespace savefmt {

// ---- Slot file "save/saveNN.dat" ----
constexpr size_t kSlotSize = 220738;
// The header: "YYYY/MM/DD hh:mm:ss", two blanks and the game's description, then the comment.
constexpr size_t kHeader = 0, kHeaderSize = 128;
constexpr size_t kDate = 0, kDateSize = 19;
constexpr size_t kDescription = 20, kDescriptionSize = 75;  // from the second blank
constexpr size_t kComment = 96, kCommentSize = 32, kCommentMax = 30;
constexpr size_t kFlagsF = 128;
constexpr size_t kChoiceRecord = 256;  // 1024 bytes
constexpr size_t kVars = 1280;         // V000..V999
constexpr size_t kSysVars = 5280;      // S000..S199
constexpr size_t kReadMarks = 6080;
constexpr size_t kFlagsT = 16320;
constexpr size_t kEngineState = 17570;  // 64 int32
constexpr size_t kBacklog = 17826;      // 200 lines of 70 bytes
constexpr size_t kLineBuffer = 31826;
constexpr size_t kNames = 33874;  // 1024 bytes
constexpr size_t kScriptStrings = 34898;
constexpr size_t kGridChars = 35538;
constexpr size_t kGridColors = 37538;
constexpr size_t kHistText = 39538;
constexpr size_t kHistOverlay = 139538;
constexpr size_t kHistSpriteX = 139738;
constexpr size_t kHistSpriteY = 141738;
constexpr size_t kHistScenes = 143738;
constexpr size_t kHistVoices = 150138;
constexpr size_t kHistNovel = 162938;
constexpr size_t kThumbnail = 163138;
constexpr int kThumbWidth = 160, kThumbHeight = 120;
constexpr size_t kGridRowSize = 100;

// Fields of the engine-state block.
enum StateField {
  kCallDepth = 0,
  kCallStackReturns = 1,  // 1..9
  kMessageWindowShown = 10,
  kTextWaitTicks = 11,
  kCharDelay = 12,
  kWaitKind = 13,
  kScreenMode = 14,
  kTransitionDeferred = 15,
  kTextCursorColumn = 17,
  kTextCursorRow = 18,
  kWideText = 19,
  kTextColorCode = 20,
  kBacklogLineCount = 21,
  kBacklogWritePos = 22,
  kInterpreterEnabled = 23,
  kFetchNextLine = 24,
  kLineStart = 25,
  kResumePosition = 26,
  kScriptLength = 27,
  kLineReadIndex = 28,
  kNovelMode = 29,
  kPageHistoryCount = 30,
  kTextGridEmpty = 32,
};

// Offsets inside the name block: 9 call-stack names of 30 bytes, then the names.
constexpr size_t kNameCallStack = 0, kNameScript = 270, kNameLoadedScript = 300,
                 kNameBackground = 330, kNameSpriteList = 360, kNameOverlay = 420,
                 kNameRecScript = 450, kNameLoopSe = 480, kNameLastVoice = 510, kNameSpeaker = 540;

// ---- "save0.dat" and "kaiso.dat" ----
constexpr size_t kSystemDataSize = 11140;
constexpr size_t kRecollectionSize = 2640;
// The register's start for writing and checking "save0.dat".
constexpr uint32_t kCrcSeed = 0xFFFFFFFF;

// The reflected CRC-32 step (polynomial 0xEDB88320) over `count` bytes, no inversion;
// chain blocks by passing the previous result.
uint32_t UpdateCrc32(const uint8_t* data, size_t count, uint32_t reg);

int32_t ReadI32(const uint8_t* at);
void WriteI32(uint8_t* at, int32_t value);

// The whole slot file of the running game, its header stamped with `now`.
Bytes BuildSlotFile(Engine& engine, const TimeOfDay& now);
// Empty when the slot can be restored; else what is wrong with it (for the log of a test).
std::string CheckSlotFile(Engine& engine, const Bytes& file);
// Restores the blocks of a checked slot file into the engine (the load's data steps).
void RestoreSlotFile(Engine& engine, const Bytes& file);
// Whether the story ran when the slot was saved; the load puts it back after the script is
// reloaded, so it is read apart from the blocks above.
[[nodiscard]] bool StoredInterpreterEnabled(const Bytes& file);

// What the slot list shows of a slot, read from the first kHeaderSize bytes of its file; a
// field past the end of a short file is empty.
struct SlotSummary {
  std::string date;
  std::string description;
  std::string comment;
};
[[nodiscard]] SlotSummary ReadSlotSummary(std::span<const uint8_t> head);
// The rows of the saved text page that hold text, in order; none when the file is short.
[[nodiscard]] std::vector<std::string> ReadSlotPageText(std::span<const uint8_t> file);

}  // namespace savefmt
}  // namespace qrl
