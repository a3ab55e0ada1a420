#pragma once
// TUserSettings: the player's settings, kept in the settings store under the game's key
// (_config MAKER_REG) and section (_config GAME_ID).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

// The values the settings store did not take this run (a full disk, a lock that cannot be
// made): the run goes on with them, and the player is told once.
class UnsavedSettings {
 public:
  std::optional<std::string> Find(std::string_view key, std::string_view section,
                                  std::string_view name) const;
  void Keep(std::string_view key, std::string_view section, std::string_view name,
            std::string_view value);
  // The store took a later value: it holds the player's choice again.
  void Forget(std::string_view key, std::string_view section, std::string_view name);
  // True at the first failure of the run only.
  bool FirstFailure();

 private:
  struct Value {
    std::string key, section, name, value;
    bool Names(std::string_view k, std::string_view s, std::string_view n) const;
  };
  std::vector<Value> values_;
  bool told_ = false;
};

struct TUserSettings {
  std::string CdFolder = "NULL";  // "CDDir" without a trailing separator
  uint8_t CdFolderIsDisc = 0;
  int32_t WindowLeft = 0, WindowTop = 0;
  // [0] master volume (sound engine), [1..4] volumes, [8] DirectSoundGlobal, [9..10] voice classes,
  // [11] music on, [12] effects on, [13..17] effect classes, [18..22] effect levels.
  std::array<int32_t, 23> SoundSettings{};
  int32_t TextDelayOn = 0;
  int32_t GraphicsMode = 0;
  int32_t FullScreenSetting = 0;
  int32_t FullScreenActive = 0;
  int32_t ClearCount = 0;
  int32_t StopSkipAtUnread = 0;
  int32_t BreakOnSelect = 0;
  int32_t MemorySaveMode = 0;
  std::string MessageFontName;
  int32_t AnimQuality = 0;
  int32_t RightClickMode = 0;
  int32_t WheelMode = 0;
  int32_t CtrlShiftSwap = 0;
  int32_t EffectCutOnSkip = 0;
  int32_t UseConfigDialog = 0;
  int32_t VoiceThrough = 0;
  int32_t FontAntialias = 0;
  int32_t FontSizeSetting = 0;
  int32_t FontBold = 0;
  std::array<std::string, 3> PlayerNames;
  int32_t LastSaveSlot = 0;
  struct Color {
    int32_t r = 0, g = 0, b = 0, a = 0;
  } TextBackColor;
  int32_t NovelBackAlpha = 0;
  UnsavedSettings Unsaved;
};

// What start-up knows of the screen when it reads the settings. A width or height of 0 means
// unknown: the window then defaults to (0, 0) and the narrow-screen rule of "SMode" is not applied.
struct ScreenGeometry {
  int screenWidth = 0, screenHeight = 0;
  int windowWidth = 808, windowHeight = 604;
};

// Start-up's reads of the settings store, in the order of the settings table.
// "CDDir" -> CdFolder and CdFolderIsDisc; the disc test reads /proc/self/mounts.
void ReadCdFolderSetting(Engine& engine);
void ReadCdFolderSetting(Engine& engine, std::string_view mountsText);
// Every other value; also sets G0..G9, S006, S050 and S051.
void ReadUserSettings(Engine& engine);
void ReadUserSettings(Engine& engine, const ScreenGeometry& screen);

// True when `folder` (an absolute path) lies on a mounted iso9660 or udf file system, as listed
// in the text of /proc/self/mounts.
[[nodiscard]] bool FolderIsOnDisc(std::string_view folder, std::string_view mountsText);

// The settings writers: one value under the game's key and section (or under `key` and
// `section`). False when the store did not take it; the value is then kept for the rest of the
// run, where the readers below see it, and the player is told once, so a caller has nothing
// more to do.
bool WriteSetting(Engine& engine, std::string_view name, int value);
bool WriteSettingText(Engine& engine, std::string_view name, std::string_view value);
bool WriteSettingAt(Engine& engine, std::string_view key, std::string_view section,
                    std::string_view name, int value);

// Reads of a setting after start-up, which see a value kept this run before the store's.
int ReadSetting(Engine& engine, std::string_view name, int fallback);
int ReadSettingAt(Engine& engine, std::string_view key, std::string_view section,
                  std::string_view name, int fallback);

// Ranges the readers keep values to, so later users can rely on them.
inline constexpr int kMinVolume = -10000, kMaxVolume = 0;  // hundredths of a dB, after scaling
inline constexpr int kMinFontSize = 8, kMaxFontSize = 72;
inline constexpr int kMaxSaveSlot = 99;

}  // namespace qrl
